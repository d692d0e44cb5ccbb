// QvInfo: a "?" badge; a press opens the information text in a window of
// its own (textWindow runs a nested event loop until the main loop quits).
#include "choice.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvInfo {

namespace {

py::object init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb1, handle cf,
                handle cf1, handle txt, handle rx, handle ry) {
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    self.attr("txt") = txt;
    k.widget(vx::tkcontrols::parentCanvas(c, win)).place();
    py::int_ two(2), four(4);
    k.ax.attr("create_oval")(two, two, vx::sub(k.g.w, four), vx::sub(k.g.h, four), "width"_a = 1, "outline"_a = cf,
                             "fill"_a = cb1);
    k.ax.attr("create_text")(vx::div(k.g.w, two), vx::div(k.g.h, two), "text"_a = "?", "fill"_a = cf1,
                             "font"_a = py::make_tuple("times new roman", 14, "bold"));
    k.bind("<ButtonPress-1>", "mouseDown");
    return vx::none();
}

py::object mouseDown(vx::Call& c, handle self, handle) {
    c.g("textWindow")("信息窗口", 600, 400, self.attr("txt"));
    return vx::none();
}

py::object setValueString(handle self, handle t) {
    self.attr("txt") = t;
    return vx::none();
}

}  // namespace

VX_DEFINE(vexaControlls, QvInfo) {
    m.cls("QvInfo")
        .def("__init__", init,
             {"self", "win", "x0", "y0", "w", "h", "cb1", "cf", "cf1", vx::P("txt").any(), {"rx", 1}, {"ry", 1}})
        .def("mouseDown", mouseDown, {"self", "event"})
        .def("setValueString", setValueString, {"self", vx::P("t").any()})
        .make();
}

}  // namespace unit_QvInfo
