// QvPhoto: a picture label.  It keeps one label; ww, hh are its current
// size, which a new picture takes.
#include "standard.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvPhoto {

namespace {

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle rx, handle ry) {
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    k.widget(c.g("tk").attr("Label")(win)).keepWin().place();
    self.attr("ww") = k.g.w;
    self.attr("hh") = k.g.h;
}

// The file is opened and decoded before anything is stored.
void setFile(vx::Call& c, handle self, handle mfile) {
    py::object pic = c.g("Image").attr("open")(mfile);
    vx::tkcontrols::Photo p = vx::tkcontrols::scaledPhoto(c, pic, self.attr("ww"), self.attr("hh"), false);
    self.attr("pilImage") = pic;
    self.attr("pilImage1") = p.scaled;
    self.attr("img") = p.img;
    self.attr("ax").attr("config")("image"_a = p.img);
}

void delFile(handle self) { self.attr("ax").attr("config")("image"_a = ""); }

// Re-places the label; a picture, shown or covered, is shown again at the new
// size.  The picture is scaled first: a size it cannot take changes nothing.
void resize(vx::Call& c, handle self, handle rx, handle ry) {
    vx::Geom g = vx::scaledGeometry(self, rx, ry);
    py::object ax = self.attr("ax");
    if (vx::hasattr(self, "pilImage")) {
        vx::tkcontrols::Photo p = vx::tkcontrols::scaledPhoto(c, self.attr("pilImage"), g.w, g.h, true);
        vx::place(ax, g);
        self.attr("pilImage1") = p.scaled;
        self.attr("img") = p.img;
        ax.attr("config")("image"_a = p.img);
    } else {
        vx::place(ax, g);
    }
    self.attr("ww") = g.w;
    self.attr("hh") = g.h;
}

// The check on the calling thread: the file, decoded and scaled as the body would.
py::object checkFile(vx::Call& c, handle self, handle mfile) {
    py::object pic = vx::tkcontrols::openedPicture(c, "mfile", mfile);
    if (pic) vx::tkcontrols::shownAt(c, "mfile", pic, self.attr("ww"), self.attr("hh"), false);
    return py::bool_(true);
}

}  // namespace

VX_DEFINE(vexaControlls, QvPhoto) {
    m.cls("QvPhoto")
        .def("__init__", init, {"self", "win", "x0", "y0", "w", "h", {"rx", 1}, {"ry", 1}})
        .def("setFile", setFile, {"self", vx::P("mfile").any()}, vx::SHOW)
        .check("setFile", checkFile)
        .def("delFile", delFile, {"self"}, vx::SHOW)
        .def("resize", resize, {"self", "rx", "ry"})
        .make();
}

}  // namespace unit_QvPhoto
