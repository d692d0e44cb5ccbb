// QvMenuBut: a menu button whose drop-down (tear-off line first) holds the
// first fifteen items; entry k reports k.
#include "choice.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvMenuBut {

namespace {

constexpr size_t kMaxEntries = 15;

py::object init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
                handle data, handle items, handle v, handle rx, handle ry) {
    vx::checkItems(c, items);
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    k.colours(cb, cf);
    self.attr("v") = v;
    k.lists({"callBack"}, false);
    py::object tk = c.g("tk");
    k.widget(tk.attr("Menubutton")(win, "bg"_a = cb, "activebackground"_a = cb, "fg"_a = cf, "activeforeground"_a = cf,
                                   "font"_a = "bold", "text"_a = data, "relief"_a = tk.attr("RIDGE")))
        .place();
    py::list labels = vx::boundedItems(c, items);  // items that are no text fail here, the button placed
    py::object menu = tk.attr("Menu")(k.ax, "bg"_a = cb, "fg"_a = cf);
    k.ax.attr("config")("menu"_a = menu);
    // Each entry's command is setInner bound to its own position (a partial
    // of the bound method, which the collector can see through).
    py::object partial = vx::import("functools").attr("partial");
    py::object setInner = self.attr("setInner");
    for (size_t i = 0; i < labels.size() && i < kMaxEntries; ++i)
        menu.attr("add_command")("label"_a = labels[i], "command"_a = partial(setInner, py::int_(i)));
    return vx::none();
}

py::object setInner(handle self, handle v) {
    self.attr("v") = v;
    vx::fire(self, "callBack", [&] { return py::object(self.attr("v")); });
    return vx::none();
}

py::object getValueSingle(handle self) { return self.attr("v"); }

}  // namespace

VX_DEFINE(vexaControlls, QvMenuBut) {
    m.cls("QvMenuBut")
        .def("__init__", init,
             {"self", "win", "x0", "y0", "w", "h", "cb", "cf", "data", "items", "v", {"rx", 1}, {"ry", 1}})
        .kinds("__init__", {vx::P("data").any(), vx::P("items").text(), vx::P("v").any()})
        .def("setInner", setInner, {"self", vx::P("v").any()})
        .def("getValueSingle", getValueSingle, {"self"})
        .def("addCallBackSingle", vx::tk::addCallBackSingle, {"self", "fun"})
        .make();
}

}  // namespace unit_QvMenuBut
