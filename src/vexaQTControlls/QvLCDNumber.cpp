// QvLCDNumber: a flat seven-segment QLCDNumber of L digits; it only displays
// and keeps the value handed in.
#include "controlOps.h"

using py::handle;

namespace {

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle L, handle val, handle rx, handle ry) {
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

void setValueSingle(handle self, handle v) {
    self.attr("value") = v;
    self.attr("ax").attr("display")(v);
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvLCDNumber) {
    m.cls("QvLCDNumber")
        .def("__init__", init,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"cb", "#000000"},
              {"cf", "#00ffaa"},
              {"L", 8},
              {"val", 10},
              {"rx", 1},
              {"ry", 1}})
        .def("Css", css, {"self"})
        .def("setStyleSheet", vx::qtcontrols::setStyleSheetAx, {"self", "txt"}, vx::SHOW)
        .def("setValueSingle", setValueSingle, {"self", "v"}, vx::SHOW)
        .def("getValueSingle", [](handle self) -> py::object { return self.attr("value"); }, {"self"})
        .def("resize", vx::qtcontrols::resizeAx, {"self", "rx", "ry"}, vx::SHOW)
        .make();
}
