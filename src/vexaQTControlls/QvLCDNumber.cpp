// QvLCDNumber: a flat seven-segment QLCDNumber of L digits; it only displays
// and keeps the value handed in.
#include "../core/convert.h"
#include "controlOps.h"

#include <climits>

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvLCDNumber {

namespace {

// What display() shows: a text as it is, a number of any kind as the plain
// int or float display() takes (no array).  An int beyond Qt's int is shown
// as the float it is, as a large float shows (its digits when they fit, else
// the display's overflow); one beyond a float's range is refused, whatever
// its kind.
py::object shown(const std::string& where, const char* arg, handle v) {
    if (py::isinstance<py::str>(v)) return py::str(v);
    if (!vx::isScalarNumber(v)) vx::wrongArgument(PyExc_TypeError, where, arg, "a number or text (a str)", v);
    vx::checkKind(where, arg, vx::Kind::real, false, v);  // beyond a float's range: refused
    py::object n = vx::needNumber(where, arg, v, [&] { return vx::plainNumber(v); });
    if (!PyLong_Check(n.ptr())) return n;
    int overflow = 0;
    long long i = PyLong_AsLongLongAndOverflow(n.ptr(), &overflow);
    if (i == -1 && PyErr_Occurred()) throw py::error_already_set();
    if (!overflow && i >= INT_MIN && i <= INT_MAX) return n;
    return py::float_(PyLong_AsDouble(n.ptr()));
}

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle L, handle val, handle rx, handle ry) {
    shown("QvLCDNumber", "val", val);
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    k.colours(cb, cf);
    self.attr("value") = val;
    k.widget(k.make("QLCDNumber"));
    k.ax.attr("setDigitCount")(vx::qt::nearestInt(L));
    k.geometry().style(self.attr("Css")());
    k.ax.attr("setSegmentStyle")(c.g("QLCDNumber").attr("Flat"));
    self.attr("setValueSingle")(val);
}

py::object css(handle self) {
    return vx::qt::fill("QLCDNumber{color: #yy; background-color : #xx;}",
                        {{"#xx", self.attr("bg")}, {"#yy", self.attr("fg")}});
}

// Checked on the calling thread before the hand-over: a refused value never
// takes the place of a pending good one.
py::object checkValue(vx::Call& c, handle, handle v) {
    shown(c.qualname(), "v", v);
    return py::bool_(true);
}

// The value kept as handed in; the display shows it as a plain number.
void setValueSingle(vx::Call& c, handle self, handle v) {
    py::object text = shown(c.qualname(), "v", v);
    self.attr("value") = v;
    self.attr("ax").attr("display")(text);
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvLCDNumber) {
    m.cls("QvLCDNumber")
        .def("__init__", init,
             {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("cb", "#000000").text(), vx::P("cf", "#00ffaa").text(), vx::P("L", 8).number(),
              vx::P("val", 10).any(), vx::P("rx", 1).number(), vx::P("ry", 1).number()})
        .def("Css", css, {"self"})
        .def("setStyleSheet", vx::qtcontrols::setStyleSheetAx, {"self", vx::P("txt").text()}, vx::SHOW)
        .def("setValueSingle", setValueSingle, {"self", vx::P("v").any()}, vx::SHOW)
        .check("setValueSingle", checkValue)
        .def("getValueSingle", [](handle self) -> py::object { return self.attr("value"); }, {"self"})
        .def("resize", vx::qtcontrols::resizeAx, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .make();
}

}  // namespace unit_QvLCDNumber
