// QvOptionMenu: a drop-down choice over the items of a comma-separated text.
// The button shows `variable`; v is the position reported, found from the
// shown text (the last equal item wins, none found gives 0).
#include "choice.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvOptionMenu {

namespace {

py::object font(handle fsize) { return vx::tk::fontSpec(fsize, "times new roman"); }

void colour(handle widget, handle cb, handle cf) {
    widget.attr("config")("bg"_a = cb, "fg"_a = cf, "activebackground"_a = cb, "activeforeground"_a = cf);
}

// Measured under Xvfb: a menu of 50000 entries is made and shown in about a
// second (a new menu as a changed one).
constexpr double kMostEntries = 50000;

py::object init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
                handle txt, handle fsize, handle val, handle rx, handle ry) {
    py::list LL = vx::boundedItems(c, txt, kMostEntries);
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    k.colours(cb, cf);
    self.attr("v") = val;
    py::object tk = c.g("tk");
    py::object variable = tk.attr("StringVar")();
    self.attr("variable") = variable;
    self.attr("LL") = LL;
    variable.attr("set")(LL[val]);  // a bad val fails before the widget exists
    k.lists({"callBack", "callBack1"}, false);
    py::list args;
    args.append(win);
    args.append(variable);
    for (handle label : LL) args.append(label);
    py::dict kw("command"_a = self.attr("setInner"));
    k.widget(vx::tkcontrols::callWith(tk.attr("OptionMenu"), py::tuple(args), kw)).place();
    colour(k.ax, cb, cf);
    k.ax.attr("config")("font"_a = font(fsize), "highlightthickness"_a = 0);
    py::object menu = k.ax["menu"];
    colour(menu, cb, cf);
    menu.attr("config")("font"_a = font(fsize));
    return vx::none();
}

py::object setInner(handle self, handle) {
    py::object t = self.attr("variable").attr("get")();
    py::list LL = self.attr("LL");
    size_t k = 0;
    for (size_t i = 0; i < LL.size(); ++i)
        if (vx::eq(LL[i], t)) k = i;
    self.attr("v") = py::int_(k);
    vx::fire(self, "callBack", [&] { return py::object(self.attr("v")); });
    vx::fire(self, "callBack1", [&] { return py::object(self.attr("LL")[py::object(self.attr("v"))]); });
    return vx::none();
}

py::object getValueSingle(handle self) { return self.attr("v"); }

py::object getValueString(handle self) { return self.attr("LL")[py::object(self.attr("v"))]; }

// The new text is split before the menu is touched.  A position that the new
// list does not have becomes 0; nothing is reported.
py::object updateItems(vx::Call& c, handle self, handle txt) {
    py::list LL = vx::boundedItems(c, txt, kMostEntries);
    py::object menu = self.attr("ax")["menu"];
    menu.attr("delete")(0, "end");
    self.attr("LL") = LL;
    self.attr("M") = py::int_(LL.size());
    py::object variable = self.attr("variable");
    py::object setit = c.g("tk").attr("_setit");
    py::object setInner = self.attr("setInner");
    for (handle label : LL) menu.attr("add_command")("label"_a = label, "command"_a = setit(variable, label, setInner));
    py::object v = self.attr("v");
    PyObject* shown = PyObject_GetItem(LL.ptr(), v.ptr());
    if (!shown && PyErr_ExceptionMatches(PyExc_IndexError)) {
        PyErr_Clear();
        self.attr("v") = 0;
        shown = PyObject_GetItem(LL.ptr(), py::int_(0).ptr());
    }
    variable.attr("set")(vx::check(shown));
    return vx::none();
}

}  // namespace

VX_DEFINE(vexaControlls, QvOptionMenu) {
    m.cls("QvOptionMenu")
        .def("__init__", init,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"cb", "#00aacc"},
              {"cf", "#eeee00"},
              vx::P("txt", "A,B,C,D").text(),
              {"fsize", 12},
              vx::P("val", 0).any(),
              {"rx", 1},
              {"ry", 1}})
        .def("setInner", setInner, {"self", vx::P("v").any()})
        .def("getValueSingle", getValueSingle, {"self"})
        .def("addCallBackSingle", vx::tk::addCallBackSingle, {"self", "fun"})
        .def("getValueString", getValueString, {"self"})
        .def("updateItems", updateItems, {"self", vx::P("txt").text()})
        .def("addCallBackString", vx::tk::addCallBackString, {"self", "fun"})
        .def("resize", vx::tk::resize, {"self", "rx", "ry"})
        .make();
}

}  // namespace unit_QvOptionMenu
