// QvLamp: a painted round lamp in the colour of its state 0, 1 or 2; any
// other state shows nothing.
#include "../shared/shared.h"
#include "controlOps.h"
#include "paintedMeters.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvLamp {

namespace {

// The lamp is as high as it is wide: the height argument has no name here and only w goes to
// paintedSquare. The attributes stored below are what paintEvent reads on each repaint, so their
// names must match on both sides.
void init(vx::Call& c, handle self, handle parent, handle x0, handle y0, handle w, handle, handle cb, handle cb1,
          handle cb2, handle cf, handle lw, handle val, handle rx, handle ry) {
    // The result is dropped; the call stands first so that a val it refuses stops init before the
    // widget is set up.
    vx::lampState(val);
    vx::qt::Control::paintedSquare(c, self, parent, x0, y0, w, rx, ry);
    self.attr("cb") = cb;
    self.attr("cb1") = cb1;
    self.attr("cb2") = cb2;
    self.attr("cf") = cf;
    self.attr("lw") = lw;
    self.attr("v") = val;
}

void paintEvent(vx::Call& c, handle self, handle event) {
    vx::meters::Paint pt(c, self, event);
    pt.pen(self.attr("cf"), self.attr("lw"));
    // The place in this array is the state: 0 fills with cb, 1 with cb1, 2 with cb2.
    static const char* const fills[3] = {"cb", "cb1", "cb2"};
    int state = vx::lampState(self.attr("v"));
    // Must come before the array is indexed; a negative state leaves the lamp undrawn.
    if (state < 0) return;
    pt.brush(self.attr(fills[state]));
    // The margin of 5 makes room for the outline, which lies half outside the ellipse: the default
    // lw of 10 reaches 5 pixels out, just to the edge. A widget 100 wide gets an ellipse of 90 x
    // 90.
    pt.p.attr("drawEllipse")(5, 5, pt.W - 10, pt.H - 10);
}

}  // namespace

// QWidget has to be the base class, since Qt calls paintEvent only as an override on a widget.
VX_DEFINE(vexaQTControlls, QvLamp) {
    m.cls("QvLamp", py::make_tuple(m.dict["QWidget"]))
        .widget({"self"})
        .def("__init__", init,
             {"self", "parent", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").any(),
              vx::P("cb", "#00aa00").any(), vx::P("cb1", "#cccc00").any(), vx::P("cb2", "#cc0000").any(),
              vx::P("cf", "#888888").any(), vx::P("lw", 10).number(), vx::P("val", 0).any(), vx::P("rx", 1).number(),
              vx::P("ry", 1).number()})
        .def("paintEvent", paintEvent, {"self", "event"}, vx::GUARD)
        .def("setValueSingle", vx::meters::setValueRepaint, {"self", vx::P("v").any()}, vx::SHOW)
        .check("setValueSingle", vx::checkLampState)
        .def("resize", vx::meters::resizeSquare, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .make();
}

}  // namespace unit_QvLamp
