// QvHScale and QvVScale: a styled QScrollBar setting a whole number between
// mlow and mhigh.  QvVScale shows its values reflected (v2 + v1 - position),
// so its maximum is at the top.
#include "controlOps.h"
#include "intRange.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvScale {

namespace {

// Registers two scroll bar controls through one define(), which takes the functions in which they
// differ. QvHScale uses the shared position functions as they are; QvVScale reflects the value in
// its setter, check, getter and callback. The reflection is its own inverse, so one formula serves
// both ways, but these four must change together or a caller reads back another value than it set.
// The style functions fill colours kept on self into the templates.
#define SP16 "                "
// #xx is the handle, #yy the trough after it and #zz the trough before it. SP16 is a macro and so
// ignores the namespace, which is why it is undefined after its last use.
const char* kHCss =
    "QScrollBar:horizontal{border:0px solid #FFFFFF;padding-left:20px;padding-right:20px;;}" SP16
    "QScrollBar::handle:horizontal{background:#xx;min-width:15; border:1px solid #999999;}" SP16
    "QScrollBar::sub-line:horizontal{width:20px;subcontrol-position:left;}" SP16
    "QScrollBar::add-line:horizontal{width:20px;subcontrol-position:right;}" SP16
    "QScrollBar::add-page:horizontal{background:#yy;}" SP16 "QScrollBar::sub-page:horizontal{background:#zz;}";
const char* kVCss =
    "QScrollBar:vertical{border:0px solid #FFFFFF;padding-top:20px;padding-bottom:20px;}" SP16
    "QScrollBar::handle:vertical{background:#xx;min-height:15; border:1px solid #999999;}" SP16
    "QScrollBar::sub-line:vertical{height:20px;subcontrol-position:top;}" SP16
    "QScrollBar::add-line:vertical{height:20px;subcontrol-position:bottom;}" SP16
    "QScrollBar::add-page:vertical{background:#yy;}" SP16 "QScrollBar::sub-page:vertical{background:#zz;}";
#undef SP16

const vx::qtcontrols::Stepped kH{"QScrollBar", false, false, "hsliderCss"};
const vx::qtcontrols::Stepped kV{"QScrollBar", true, true, "vsliderCss"};

// kind is a template argument so that both instances keep the plain signature Init.
template <const vx::qtcontrols::Stepped& kind>
void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle mlow, handle mhigh, handle val, handle, handle rx, handle ry) {
    // The fixed grey fills the first of three colour places, so cb becomes the handle colour and
    // cf the third. The unnamed parameter is fsize, which is accepted and dropped.
    vx::qtcontrols::initStepped(c, self, win, x0, y0, w, h, rx, ry, py::str("#aaaaaa"), cb, cf, mlow, mhigh, val, kind);
}

// The trough before the handle shows cf in both: below it in QvVScale.
py::object hCss(handle self) {
    return vx::qt::fill(kHCss, {{"#xx", self.attr("cb2")}, {"#yy", self.attr("cb1")}, {"#zz", self.attr("cb3")}});
}

py::object vCss(handle self) {
    // The pages trade colours against hCss: a scroll bar counts from the top, so the part below
    // the handle stands for the values up to the one shown.
    return vx::qt::fill(kVCss, {{"#xx", self.attr("cb2")}, {"#yy", self.attr("cb3")}, {"#zz", self.attr("cb1")}});
}

// The value shown at the current position.
py::object shown(handle self) {
    // value keeps the raw position, not the number returned: on 0 to 100 a position of 80 stores
    // 80 and returns 20.
    self.attr("value") = vx::qtcontrols::position(self);
    return vx::sub(vx::add(self.attr("v2"), self.attr("v1")), self.attr("value"));
}

void onChangedV(handle self) { vx::fire(self, "callBack1", shown(self)); }

// The position of v on the reflected scale: (mhigh - v) + mlow.
py::object reflected(handle self, handle v) { return vx::add(vx::sub(self.attr("v2"), v), self.attr("v1")); }

// On 10 to 50, setting 15 asks for position 50 - 15 + 10 = 45, which shown() turns back into 60 -
// 45 = 15.
void setValueV(handle self, handle v) { vx::qtcontrols::setPosition(self, reflected(self, v)); }

// Checks the position setValueV would set. A v above mhigh stays outside the range: 120 on 0 to
// 100 becomes -20.
py::object checkV(handle self, handle v) { return vx::qtcontrols::checkPosition(self, reflected(self, v)); }

using Init = void (*)(vx::Call&, handle, handle, handle, handle, handle, handle, handle, handle, handle, handle, handle,
                      handle, handle, handle);

void define(vx::Module& m, const char* name, Init ctor, void (*changed)(handle), void (*set)(handle, handle),
            py::object (*check)(handle, handle), py::object (*get)(handle), const char* cssName,
            py::object (*css)(handle)) {
    m.cls(name)
        .def("__init__", ctor,
             {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("cb", "#004400").text(), vx::P("cf", "#008800").text(), vx::P("mlow", 0).number(),
              vx::P("mhigh", 100).number(), vx::P("val", 10).number(), vx::P("fsize", 0).any(), vx::P("rx", 1).number(),
              vx::P("ry", 1).number()})
        .def("onChanged", changed, {"self"}, vx::GUARD)
        .def("setValueSingle", set, {"self", vx::P("v").number()}, vx::SHOW)
        .check("setValueSingle", check)
        .def("getValueSingle", get, {"self"})
        .def("addCallBackSingle", vx::qtcontrols::addCallBack1, {"self", vx::P("fun").any()})
        .def("setStyleSheet", vx::qtcontrols::setStyleSheetAx, {"self", vx::P("txt").text()}, vx::SHOW)
        .def(cssName, css, {"self"})
        .def("resize", vx::qtcontrols::resizeAx, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .make();
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvHScale) {
    define(m, "QvHScale", init<kH>, vx::qtcontrols::onChanged, vx::qtcontrols::setPosition,
           vx::qtcontrols::checkPosition, vx::qtcontrols::position, "hsliderCss", hCss);
}

VX_DEFINE(vexaQTControlls, QvVScale) {
    define(m, "QvVScale", init<kV>, onChangedV, setValueV, checkV, shown, "vsliderCss", vCss);
}

}  // namespace unit_QvScale
