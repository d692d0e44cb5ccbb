// QvKnob: a notched QDial setting a whole number between mlow and mhigh;
// every change of its position reports to callBack1.
#include "controlOps.h"
#include "intRange.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvKnob {

namespace {

// The order of steps matters here: the list callBack1 and the range and starting position are in
// place before valueChanged is connected, so building the knob reports nothing and the first real
// change finds its list. The parameters without a name (cf, cf1, txt and fsize in the table below)
// are accepted and have no effect.
void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle, handle,
          handle, handle mlow, handle mhigh, handle val, handle, handle rx, handle ry) {
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    self.attr("bg") = cb;
    k.lists({"callBack1"});
    k.widget(k.make("QDial")).geometry();
    k.ax.attr("setNotchesVisible")(true);
    vx::qtcontrols::setRangeValue(k.ax, mlow, mhigh, val);
    // cb takes the place of #xx, so the default gives QDial{background-color: #004466;}.
    k.style(vx::qt::fill("QDial{background-color: #xx;}", {{"#xx", cb}}));
    // Qt calls only what is connected when a signal is sent; moved above setRangeValue, this line
    // would let the starting value reach onChanged.
    k.connect("valueChanged", "onChanged");
}

}  // namespace

// The argument table must keep the order of init's handles, the unnamed ones included, as they are
// matched by place.
VX_DEFINE(vexaQTControlls, QvKnob) {
    m.cls("QvKnob")
        .def("__init__", init,
             {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("cb", "#004466").text(), vx::P("cf", "#004466").text(), vx::P("cf1", "#004466").any(),
              vx::P("txt", "").any(), vx::P("mlow", 0).number(), vx::P("mhigh", 100).number(),
              vx::P("val", 10).number(), vx::P("fsize", 0).any(), vx::P("rx", 1).number(), vx::P("ry", 1).number()})
        .def("setValueSingle", vx::qtcontrols::setPosition, {"self", vx::P("v").number()}, vx::SHOW)
        .check("setValueSingle", vx::qtcontrols::checkPosition)
        .def("getValueSingle", vx::qtcontrols::position, {"self"})
        .def("addCallBackSingle", vx::qtcontrols::addCallBack1, {"self", vx::P("fun").any()})
        .def("setStyleSheet", vx::qtcontrols::setStyleSheetAx, {"self", vx::P("txt").text()}, vx::SHOW)
        .def("resize", vx::qtcontrols::resizeAx, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .def("onChanged", vx::qtcontrols::onChanged, {"self"}, vx::GUARD)
        .make();
}

}  // namespace unit_QvKnob
