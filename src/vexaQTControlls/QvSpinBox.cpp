// QvSpinBox: a centred QSpinBox; the value, the limits and the step reach it
// as nearest ints (a step at least 1), every change reports to callBack1.
#include "controlOps.h"
#include "intRange.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvSpinBox {

namespace {

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle val, handle step, handle mlow, handle mhigh, handle fsize, handle rx, handle ry) {
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    self.attr("bg") = cb;
    k.lists({"callBack1"});
    k.widget(k.make("QSpinBox")).geometry();
    vx::qtcontrols::setRangeValue(k.ax, mlow, mhigh, val);
    k.ax.attr("setSingleStep")(vx::qt::intStep(step));
    k.ax.attr("setAlignment")(c.g("Qt").attr("AlignCenter"));
    k.font(fsize);
    k.style(vx::qt::fill("QSpinBox{ background-color : #xx; color: #yy; }", {{"#xx", cb}, {"#yy", cf}}));
    k.connect("valueChanged", "onChanged");
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvSpinBox) {
    m.cls("QvSpinBox")
        .def("__init__", init,
             {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("cb", "#ccffcc").text(), vx::P("cf", "#000000").text(), vx::P("val", 2).number(),
              vx::P("step", 0.5).number(), vx::P("mlow", 0).number(), vx::P("mhigh", 10).number(),
              vx::P("fsize", 11).number(), vx::P("rx", 1).number(), vx::P("ry", 1).number()})
        .def("onChanged", vx::qtcontrols::onChanged, {"self"}, vx::GUARD)
        .def("setValueSingle", vx::qtcontrols::setPosition, {"self", vx::P("v").number()}, vx::SHOW)
        .check("setValueSingle", vx::qtcontrols::checkPosition)
        .def("getValueSingle", vx::qtcontrols::position, {"self"})
        .def("addCallBackSingle", vx::qtcontrols::addCallBack1, {"self", vx::P("fun").any()})
        .def("setStyleSheet", vx::qtcontrols::setStyleSheetAx, {"self", vx::P("txt").text()}, vx::SHOW)
        .def("resize", vx::qtcontrols::resizeAx, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .make();
}

}  // namespace unit_QvSpinBox
