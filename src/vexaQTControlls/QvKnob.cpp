// QvKnob: a notched QDial setting a whole number between mlow and mhigh;
// every change of its position reports to callBack1.
#include "controlOps.h"
#include "intRange.h"

using py::handle;

namespace {

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle, handle,
          handle, handle mlow, handle mhigh, handle val, handle, handle rx, handle ry) {
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    self.attr("bg") = cb;
    k.lists({"callBack1"});
    k.widget(k.make("QDial")).geometry();
    k.ax.attr("setNotchesVisible")(true);
    vx::qtcontrols::setRangeValue(k.ax, mlow, mhigh, val);
    k.style(vx::qt::fill("QDial{background-color: #xx;}", {{"#xx", cb}}));
    k.connect("valueChanged", "onChanged");
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvKnob) {
    m.cls("QvKnob")
        .def("__init__", init,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"cb", "#004466"},
              {"cf", "#004466"},
              {"cf1", "#004466"},
              {"txt", ""},
              {"mlow", 0},
              {"mhigh", 100},
              {"val", 10},
              {"fsize", 0},
              {"rx", 1},
              {"ry", 1}})
        .def("setValueSingle", vx::qtcontrols::setPosition, {"self", "v"}, vx::SHOW)
        .def("getValueSingle", vx::qtcontrols::position, {"self"})
        .def("addCallBackSingle", vx::qtcontrols::addCallBack1, {"self", "fun"})
        .def("setStyleSheet", vx::qtcontrols::setStyleSheetAx, {"self", "txt"}, vx::SHOW)
        .def("resize", vx::qtcontrols::resizeAx, {"self", "rx", "ry"}, vx::SHOW)
        .def("onChanged", vx::qtcontrols::onChanged, {"self"}, vx::GUARD)
        .make();
}
