// QvButton: a push button that reports its constant value on every release.
#include "standard.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvButton {

namespace {

// Builds a Tk button that reports a stored value to its callbacks. init keeps the value in self.v,
// prepares the callBack list, then creates the button and binds its release to setInner, which
// fires that list. The binding comes last, when the state setInner uses is in place.
py::object init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
                handle txt, handle fsize, handle val, handle rx, handle ry) {
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    k.colours(cb, cf);
    self.attr("v") = val;
    self.attr("data") = txt;
    k.lists({"callBack"}, false);
    k.widget(c.g("tk").attr("Button")(win, "bg"_a = cb, "fg"_a = cf, "text"_a = txt));
    k.font(fsize).place().bind("<ButtonRelease-1>", "setInner");
    return vx::none();
}

py::object setInner(handle self, handle) {
    // Reads self.v at the time of the event, so a value assigned after construction is the one
    // reported.
    vx::fire(self, "callBack", [&] { return py::object(self.attr("v")); });
    return vx::none();
}

}  // namespace

// Without a val argument the button reports 101.
VX_DEFINE(vexaControlls, QvButton) {
    m.cls("QvButton")
        .def("__init__", init,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"cb", "#00aacc"},
              {"cf", "#eeee00"},
              vx::P("txt", "Button").any(),
              {"fsize", 12},
              vx::P("val", 101).any(),
              {"rx", 1},
              {"ry", 1}})
        .def("setInner", setInner, {"self", "event"})
        .def("addCallBackSingle", vx::tk::addCallBackSingle, {"self", "fun"})
        .def("resize", vx::tk::resize, {"self", "rx", "ry"})
        .make();
}

}  // namespace unit_QvButton
