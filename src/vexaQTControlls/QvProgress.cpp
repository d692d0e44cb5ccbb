// QvProgress: a QProgressBar from 0 to 100 with a template style sheet; it
// only displays.  A value of any number kind shows at the nearest whole
// number, as on the other Qt value controls.
#include "../core/convert.h"
#include "controlOps.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvProgress {

namespace {

const char* kCss =
    "QProgressBar {border: 2px solid grey; border-radius:5px; background-color: #xx; color: #zz; "
    "text-align:center; font-size:==px}            QProgressBar::chunk {background-color: #yy;}";

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle d, handle, handle val, handle rx, handle ry) {
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    self.attr("cb1") = cb;
    self.attr("cb2") = cf;
    self.attr("cb3") = "#ffffff";
    self.attr("fsize") = 12;
    self.attr("value") = val;
    k.widget(k.make("QProgressBar"));
    py::object Qt = c.g("Qt");
    k.ax.attr("setOrientation")(Qt.attr(vx::eq(d, py::int_(0)) ? "Horizontal" : "Vertical"));
    k.geometry();
    k.ax.attr("setRange")(0, 100);
    k.ax.attr("setValue")(vx::qt::nearestInt(val));
    k.style(self.attr("CSS")());
}

py::object css(handle self) {
    return vx::qt::fill(kCss, {{"#xx", self.attr("cb1")},
                               {"#yy", self.attr("cb2")},
                               {"#zz", self.attr("cb3")},
                               {"==", vx::pyStr(self.attr("fsize"))}});
}

// A value outside 0 to 100, which the bar ignores, is a no-op: checked on the
// calling thread, it replaces no pending call and stores nothing.
py::object inRange(handle, handle v) {
    py::object n = vx::qt::nearestInt(v);
    return py::bool_(vx::ge(n, py::int_(0)) && vx::le(n, py::int_(100)));
}

void setValueSingle(handle self, handle v) {
    py::object n = vx::qt::nearestInt(v);
    self.attr("ax").attr("setValue")(n);
    self.attr("value") = v;
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvProgress) {
    m.cls("QvProgress")
        .def("__init__", init,
             {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("cb", "#aaaaaa").text(), vx::P("cf", "#00aa00").text(), vx::P("d", 0).number(),
              vx::P("dt", 0).any(), vx::P("val", 50).number(), vx::P("rx", 1).number(), vx::P("ry", 1).number()})
        .def("CSS", css, {"self"})
        .def("setStyleSheet", vx::qtcontrols::setStyleSheetAx, {"self", vx::P("txt").text()}, vx::SHOW)
        .def("setValueSingle", setValueSingle, {"self", vx::P("v").number()}, vx::SHOW)
        .check("setValueSingle", inRange)
        .def("getValueSingle", [](handle self) -> py::object { return self.attr("ax").attr("value")(); }, {"self"})
        .def(
            "setVSPosition", [](handle self, handle v) { self.attr("setValueSingle")(v); },
            {"self", vx::P("v").number()}, vx::SHOW)
        .check("setVSPosition", inRange)
        .def("resize", vx::qtcontrols::resizeAx, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .make();
}

}  // namespace unit_QvProgress
