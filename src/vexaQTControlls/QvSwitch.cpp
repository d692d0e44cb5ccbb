// QvSwitch: a painted on/off switch; every press flips it and reports
// 1 - state (0 when it turns on).
#include "controlOps.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvSwitch {

namespace {

void init(vx::Call& c, handle self, handle parent, handle x0, handle y0, handle w, handle h, handle cb1, handle cb,
          handle cf, handle rx, handle ry) {
    vx::qt::Control::painted(c, self, parent, x0, y0, w, h, rx, ry);
    self.attr("state") = false;
    self.attr("cf1") = cb1;
    self.attr("cf2") = cb;
    self.attr("cf3") = cf;
    self.attr("callBack") = py::list();
}

void mousePressEvent(vx::Call& c, handle self, handle event) {
    c.g("QWidget").attr("mousePressEvent")(self, event);
    self.attr("state") = py::bool_(!vx::truthy(self.attr("state")));
    self.attr("update")();
    vx::fire(self, "callBack", [&] { return vx::sub(py::int_(1), self.attr("state")); });
}

// Track: a rounded rectangle of the whole widget; knob: a circle of diameter
// H - 4, at x 3 when off and W - H when on.
void paintEvent(vx::Call& c, handle self, handle event) {
    c.g("QWidget").attr("paintEvent")(self, event);
    py::object p = vx::qt::painter(c, self);
    try {
        long W = py::cast<long>(self.attr("width")());
        long H = py::cast<long>(self.attr("height")());
        p.attr("setPen")(c.g("Qt").attr("NoPen"));
        bool on = vx::truthy(self.attr("state"));
        py::object QColor = c.g("QColor");
        py::object brush = c.g("QBrush")(QColor(self.attr(on ? "cf1" : "cf2")));
        long X = on ? W - H - 4 + 4 : 3;
        p.attr("setBrush")(brush);
        p.attr("drawRoundedRect")(0, 0, W, H, H / 2, H / 2);
        brush.attr("setColor")(QColor(self.attr("cf3")));
        p.attr("setBrush")(brush);
        long k = H - 4;
        if (k > 0) p.attr("drawRoundedRect")(X, 2, k, k, k / 2, k / 2);
    } catch (...) {
        p.attr("end")();
        throw;
    }
    p.attr("end")();
}

void resize(handle self, handle rx, handle ry) { vx::qt::setGeometry(self, vx::scaledGeometry(self, rx, ry)); }

}  // namespace

VX_DEFINE(vexaQTControlls, QvSwitch) {
    m.cls("QvSwitch", py::make_tuple(m.dict["QWidget"]))
        .widget({"self"})
        .def("__init__", init,
             {"self", "parent", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("cb1", "#cccccc").any(), vx::P("cb", "#aaaaaa").any(), vx::P("cf", "#00aa00").any(),
              vx::P("rx", 1).number(), vx::P("ry", 1).number()})
        .def("mousePressEvent", mousePressEvent, {"self", vx::P("event").any()}, vx::GUARD)
        .def("paintEvent", paintEvent, {"self", "event"}, vx::GUARD)
        .def("addCallBackSingle", vx::qtcontrols::addCallBack, {"self", vx::P("fun").any()})
        .def("resize", resize, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .make();
}

}  // namespace unit_QvSwitch
