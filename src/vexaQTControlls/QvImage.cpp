// QvImage: one QLabel that shows the latest picture stretched over it; the
// label's pixmap is the only record of it.
#include "pixmap.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvImage {

namespace {

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle rx,
          handle ry) {
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    self.attr("bg") = cb;
    k.widget(k.make("QLabel")).geometry();
    k.style(vx::qt::fill("background-color : #xx; color: #ffffff;", {{"#xx", cb}}));
}

// A path that names no readable image shows an empty pixmap.
void setValueString(vx::Call& c, handle self, handle v) {
    vx::qtcontrols::showPixmap(self.attr("ax"), c.g("QPixmap")(v));
}

void setValueImage(vx::Call& c, handle self, handle data) {
    py::object pix = vx::qtcontrols::asPixmap(c, data);
    if (pix) vx::qtcontrols::showPixmap(self.attr("ax"), pix);
}

void setValueImgArray(vx::Call& c, handle self, handle data) {
    vx::qtcontrols::showPixmap(self.attr("ax"), vx::qtcontrols::arrayPixmap(c, data));
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvImage) {
    m.cls("QvImage")
        .def("__init__", init,
             {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("cb", "#dddddd").text(), vx::P("rx", 1).number(), vx::P("ry", 1).number()})
        .def("setValueString", setValueString, {"self", vx::P("v").text()}, vx::SHOW)
        .def("setValueImage", setValueImage, {"self", vx::P("data").any()}, vx::SHOW)
        .check("setValueImage", [](vx::Call& c, handle, handle data) { vx::qtcontrols::checkPixmap(c, data); })
        .def("setValueImgArray", setValueImgArray, {"self", vx::P("data").any()}, vx::SHOW)
        .check("setValueImgArray", [](handle, handle data) { vx::qtcontrols::checkRgbArray(data); })
        .def("setStyleSheet", vx::qtcontrols::setStyleSheetAx, {"self", vx::P("txt").text()}, vx::SHOW)
        .def("resize", vx::qtcontrols::resizeAx, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .make();
}

}  // namespace unit_QvImage
