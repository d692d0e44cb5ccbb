// QvHSlider and QvVSlider: a styled QSlider setting a whole number between
// mlow and mhigh; the vertical one reports its position unchanged.
#include "controlOps.h"
#include "intRange.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvSlider {

namespace {

// Registers a lying and an upright slider through one define(); they differ in the kind given to
// the constructor and in the style method. Setting, checking, reading and change reports go
// straight to the shared position functions, so the value is the slider's own position. The
// constructor hands three colours to initStepped, and the style functions read them back from self
// as cb1, cb2 and cb3.
#define SP10 "          "
// #xx is the groove, #yy the handle and #zz the sub-page. The handle's negative margin lets it
// stand out 5 px on both sides of the 8 px groove, 18 px in all.
const char* kHCss =
    "QSlider::groove:horizontal{ height: 8px; background: #xx;}" SP10
    "QSlider::handle:horizontal{ border-radius: 10px; width: 12px; margin: -5px -1px; background: #yy; }" SP10
    "QSlider::sub-page:horizontal{height: 8px; background: #zz}";
const char* kVCss =
    "QSlider::groove:vertical{ width: 8px; top: 5px; bottom: 5px; background: #xx;}" SP10
    "QSlider::handle:vertical{ border-radius: 10; height:  12; margin: -1px -5px; background: #yy; }" SP10
    "QSlider::sub-page:vertical{background: #zz}";
#undef SP10

const vx::qtcontrols::Stepped kH{"QSlider", false, false, "hsliderCss"};
const vx::qtcontrols::Stepped kV{"QSlider", true, false, "vsliderCss"};

// The two unnamed parameters are dh and dw, accepted to keep the argument order and then dropped.
template <const vx::qtcontrols::Stepped& kind>
void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle cf1, handle, handle, handle mlow, handle mhigh, handle val, handle rx, handle ry) {
    vx::qtcontrols::initStepped(c, self, win, x0, y0, w, h, rx, ry, cb, cf, cf1, mlow, mhigh, val, kind);
}

// Groove cb, sub-page cf1 lying; groove cf1, sub-page cb standing; handle cf.
py::object hCss(handle self) {
    return vx::qt::fill(kHCss, {{"#xx", self.attr("cb1")}, {"#yy", self.attr("cb2")}, {"#zz", self.attr("cb3")}});
}

py::object vCss(handle self) {
    // On an upright QSlider the sub-page lies above the handle while the minimum is at the bottom.
    // Giving it cb and the groove cf1 leaves cf1 visible below the handle, so that part grows with
    // the value as it does in the lying slider.
    return vx::qt::fill(kVCss, {{"#xx", self.attr("cb3")}, {"#yy", self.attr("cb2")}, {"#zz", self.attr("cb1")}});
}

using Init = void (*)(vx::Call&, handle, handle, handle, handle, handle, handle, handle, handle, handle, handle, handle,
                      handle, handle, handle, handle, handle);

void define(vx::Module& m, const char* name, Init ctor, const char* cssName, py::object (*css)(handle)) {
    m.cls(name)
        .def("__init__", ctor,
             {"self",
              "win",
              vx::P("x0").number(),
              vx::P("y0").number(),
              vx::P("w").number(),
              vx::P("h").number(),
              vx::P("cb", "#444444").text(),
              vx::P("cf", "#880000").text(),
              vx::P("cf1", "#008800").text(),
              {"dh", 0},
              {"dw", 0},
              vx::P("mlow", 0).number(),
              vx::P("mhigh", 100).number(),
              vx::P("val", 10).number(),
              vx::P("rx", 1).number(),
              vx::P("ry", 1).number()})
        .def("setValueSingle", vx::qtcontrols::setPosition, {"self", vx::P("v").number()}, vx::SHOW)
        .check("setValueSingle", vx::qtcontrols::checkPosition)
        .def("getValueSingle", vx::qtcontrols::position, {"self"})
        .def("addCallBackSingle", vx::qtcontrols::addCallBack1, {"self", vx::P("fun").any()})
        .def("setStyleSheet", vx::qtcontrols::setStyleSheetAx, {"self", vx::P("txt").text()}, vx::SHOW)
        .def("resize", vx::qtcontrols::resizeAx, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .def(cssName, css, {"self"})
        .def("onChanged", vx::qtcontrols::onChanged, {"self"}, vx::GUARD)
        .make();
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvHSlider) { define(m, "QvHSlider", init<kH>, "hsliderCss", hCss); }

// An upright QSlider already has its maximum at the top, so no reflection is needed as in
// QvVScale.
VX_DEFINE(vexaQTControlls, QvVSlider) { define(m, "QvVSlider", init<kV>, "vsliderCss", vCss); }

}  // namespace unit_QvSlider
