// QvGKnob: a painted 270-degree knob (gradient disc, 7 long and 19 short
// ticks, a value dot).  Dragging the dot sets v; each release reports v to
// callBack.  Drawing and dragging follow the widget's current size.
#include <cmath>

#include "controlOps.h"
#include "paintedMeters.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvGKnob {

namespace {

void init(vx::Call& c, handle self, handle parent, handle x0, handle y0, handle w, handle, handle cb, handle cb1,
          handle cf, handle cf1, handle, handle mlow, handle mhigh, handle val, handle, handle rx, handle ry) {
    vx::qt::Control::paintedSquare(c, self, parent, x0, y0, w, rx, ry);
    self.attr("cb") = cb;
    self.attr("cb1") = cb1;
    self.attr("cf") = cf;
    self.attr("cf1") = cf1;
    self.attr("v") = val;
    self.attr("vmin") = mlow;
    self.attr("vmax") = mhigh;
    self.attr("state") = false;
    self.attr("callBack") = py::list();
}

// Lines from the centre to radius r at every step degrees from -135 to 135.
void ticks(const vx::meters::Paint& pt, double cx, double cy, double r, long n, double step) {
    for (long i = 0; i < n; ++i) {
        double phi = step * static_cast<double>(i) - 135;
        double dx = r * std::sin(phi * vx::meters::kRad), dy = r * std::cos(phi * vx::meters::kRad);
        pt.p.attr("drawLine")(static_cast<long>(cx), static_cast<long>(cy), static_cast<long>(cx - dx),
                              static_cast<long>(cy - dy));
    }
}

void paintEvent(vx::Call& c, handle self, handle event) {
    vx::meters::Paint pt(c, self, event);
    double W = static_cast<double>(pt.W), cx = W / 2, cy = static_cast<double>(pt.H) / 2;
    pt.pen(self.attr("cf"), 2);
    ticks(pt, cx, cy, W / 2, 7, 45);
    pt.pen(self.attr("cf"), 1);
    ticks(pt, cx, cy, (W - 6) / 2, 19, 15);
    pt.p.attr("setPen")(c.g("Qt").attr("NoPen"));
    py::object grad = c.g("QLinearGradient")(10, 10, pt.W - 20, pt.W - 20);
    grad.attr("setColorAt")(0.0, pt.colour(self.attr("cb")));
    grad.attr("setColorAt")(1.0, pt.colour(self.attr("cb1")));
    pt.p.attr("setBrush")(pt.QBrush(grad));
    pt.p.attr("drawEllipse")(8, 8, pt.W - 16, pt.W - 16);
    pt.brush(self.attr("cf1"));
    double v, lo, hi;
    if (!vx::meters::span(self.attr("v"), self.attr("vmin"), self.attr("vmax"), v, lo, hi)) return;
    double a = 270 * (v - lo) / (hi - lo), r = (W - 42) / 2;
    long x, y;
    if (vx::meters::pixel(cx - r * std::sin((135 - a) * vx::meters::kRad), x) &&
        vx::meters::pixel(cy - r * std::cos((135 - a) * vx::meters::kRad), y))
        pt.p.attr("drawEllipse")(x - 6, y - 6, 12, 12);
}

// As on Tk: a value whose dot angle is no finite number is refused before it
// is stored, and on the calling thread, where it never takes a pending
// value's place (the scale is set once, with the control).
py::object checkAngle(vx::Call& c, handle self, handle v) {
    double d, lo, hi;
    if (vx::meters::span(v, self.attr("vmin"), self.attr("vmax"), d, lo, hi) &&
        !std::isfinite(270 * (d - lo) / (hi - lo)))
        vx::raise(PyExc_ValueError,
                  c.qualname() + ": v " + std::string(vx::pyStr(v)) + " gives no pointer angle on the scale " +
                      std::string(vx::pyStr(self.attr("vmin"))) + " .. " + std::string(vx::pyStr(self.attr("vmax"))));
    return py::bool_(true);
}

void setValueSingle(vx::Call& c, handle self, handle v) {
    checkAngle(c, self, v);
    vx::meters::setValueRepaint(self, v);
}

void mousePressEvent(handle self, handle) { self.attr("state") = true; }

// The angle from the lower left (0) clockwise to the lower right (270); the
// gap below the centre changes nothing.
void mouseMoveEvent(handle self, handle e) {
    if (!vx::truthy(self.attr("state"))) return;
    double x = vx::toDouble(e.attr("x")(), vx::Text::refuse), y = vx::toDouble(e.attr("y")(), vx::Text::refuse);
    double dx = static_cast<double>(py::cast<long>(self.attr("width")())) / 2 - x;
    double dy = static_cast<double>(py::cast<long>(self.attr("height")())) / 2 - y;
    double a = 45 + vx::meters::kDeg * std::atan2(dy, dx);
    if (a < 0) a += 360;
    if (a > 270) return;
    py::object lo = self.attr("vmin");
    self.attr("v") = vx::add(vx::mul(py::float_(a / 270), vx::sub(self.attr("vmax"), lo)), lo);
    self.attr("repaint")();
}

void mouseReleaseEvent(handle self, handle) {
    self.attr("state") = false;
    vx::fire(self, "callBack", [&] { return py::object(self.attr("v")); });
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvGKnob) {
    m.cls("QvGKnob", py::make_tuple(m.dict["QWidget"]))
        .widget({"self"})
        .def("__init__", init,
             {"self", "parent", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").any(),
              vx::P("cb", "#00aadd").any(), vx::P("cb1", "#004466").any(), vx::P("cf", "#000000").any(),
              vx::P("cf1", "#ee0000").any(), vx::P("txt", "").any(), vx::P("mlow", 0).number(),
              vx::P("mhigh", 100).number(), vx::P("val", 10).number(), vx::P("fsize", 12).any(),
              vx::P("rx", 1).number(), vx::P("ry", 1).number()})
        .def("setValueSingle", setValueSingle, {"self", vx::P("v").number()}, vx::SHOW)
        .check("setValueSingle", checkAngle)
        .def("addCallBackSingle", vx::qtcontrols::addCallBack, {"self", vx::P("fun").any()})
        .def("resize", vx::meters::resizeSquare, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .def("paintEvent", paintEvent, {"self", "event"}, vx::GUARD)
        .def("mousePressEvent", mousePressEvent, {"self", vx::P("event").any()}, vx::GUARD)
        .def("mouseMoveEvent", mouseMoveEvent, {"self", vx::P("e").any()}, vx::GUARD)
        .def("mouseReleaseEvent", mouseReleaseEvent, {"self", vx::P("e").any()}, vx::GUARD)
        .make();
}

}  // namespace unit_QvGKnob
