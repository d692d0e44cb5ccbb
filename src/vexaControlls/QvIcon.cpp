// QvIcon: a picture button; the picture file on a Tk label, always scaled
// from the picture as read.
#include "standard.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvIcon {

namespace {

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle filename, handle val,
          handle rx, handle ry) {
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    self.attr("v") = val;
    self.attr("data") = filename;
    k.lists({"callBack"}, false);
    py::object pic = c.g("Image").attr("open")(filename);
    self.attr("pilImage") = pic;
    vx::tkcontrols::Photo p = vx::tkcontrols::scaledPhoto(c, pic, k.g.w, k.g.h, false);
    self.attr("pilImage1") = p.scaled;
    self.attr("img") = p.img;
    k.widget(c.g("tk").attr("Label")(win, "image"_a = p.img)).place().bind("<ButtonRelease-1>", "setInner");
}

void setInner(handle self, handle) {
    vx::fire(self, "callBack", [&] { return py::object(self.attr("v")); });
}

void resize(vx::Call& c, handle self, handle rx, handle ry) {
    vx::tkcontrols::showScaled(c, self, vx::scaledGeometry(self, rx, ry));
}

}  // namespace

VX_DEFINE(vexaControlls, QvIcon) {
    m.cls("QvIcon")
        .def("__init__", init,
             {"self", "win", "x0", "y0", "w", "h", {"filename", "imgs/a1.png"}, {"val", 103}, {"rx", 1}, {"ry", 1}})
        .kinds("__init__", {vx::P("filename").any(), vx::P("val").any()})
        .def("setInner", setInner, {"self", "event"})
        .def("addCallBackSingle", vx::tk::addCallBackSingle, {"self", "fun"})
        .def("resize", resize, {"self", "rx", "ry"})
        .make();
}

}  // namespace unit_QvIcon
