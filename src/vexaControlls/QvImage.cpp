// QvImage: one picture stretched over a canvas.  The canvas holds one image
// item, replaced by every picture; a picture is scaled before it is stored.
#include <optional>

#include "standard.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvImage {

namespace {

const char* kTag = "picture";

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle rx,
          handle ry) {
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    k.colours(cb).keepWin();
    self.attr("pilImage") = py::none();
    k.widget(c.g("tk").attr("Canvas")(win, "bg"_a = cb, "highlightthickness"_a = 0)).place();
    k.bind("<Double-1>", "setInner");
    self.attr("ww") = k.g.w;
    self.attr("hh") = k.g.h;
}

// The scaled picture shown centred on a canvas of ww x hh.
void show(handle self, handle pic, const vx::tkcontrols::Photo& p, handle ww, handle hh) {
    self.attr("pilImage") = pic;
    self.attr("img") = p.img;
    py::object ax = self.attr("ax");
    py::int_ two(2);
    py::object x = vx::tkcontrols::floorDiv(ww, two), y = vx::tkcontrols::floorDiv(hh, two);
    ax.attr("delete")(kTag);
    ax.attr("create_image")(x, y, "image"_a = p.img, "tags"_a = kTag);
}

void setValueImage(vx::Call& c, handle self, handle data) {
    py::object pic = vx::tkcontrols::asPicture(c, data);
    py::object ww = self.attr("ww"), hh = self.attr("hh");
    show(self, pic, vx::tkcontrols::scaledPhoto(c, pic, ww, hh, true), ww, hh);
}

void setValueString(vx::Call& c, handle self, handle fname) {
    self.attr("setValueImage")(c.g("Image").attr("open")(fname));
}

void setValueImgArray(vx::Call& c, handle self, handle data) {
    self.attr("setValueImage")(c.g("Image").attr("fromarray")(data));
}

void setInner(vx::Call& c, handle self, handle) {
    py::object pic = self.attr("pilImage");
    if (pic.is_none()) return;
    py::object plt = c.g("plt");
    plt.attr("imshow")(pic);
    plt.attr("show")();
}

py::object getValueImage(handle self) { return self.attr("pilImage"); }

// The canvas is re-placed on every resize; a picture is redrawn at the new
// size, scaled first: a size it cannot take changes nothing.
void resize(vx::Call& c, handle self, handle rx, handle ry) {
    vx::Geom g = vx::scaledGeometry(self, rx, ry);
    py::object pic = self.attr("pilImage");
    std::optional<vx::tkcontrols::Photo> p;
    if (!pic.is_none()) p = vx::tkcontrols::scaledPhoto(c, pic, g.w, g.h, true);
    vx::place(self.attr("ax"), g);
    self.attr("ww") = g.w;
    self.attr("hh") = g.h;
    if (p) show(self, pic, *p, g.w, g.h);
}

// The checks on the calling thread: the picture, decoded and scaled as the
// body would.
template <bool FromArray>
py::object checkImage(vx::Call& c, handle self, handle data) {
    vx::tkcontrols::shownAt(c, "data", vx::tkcontrols::pictureOf(c, "data", data, FromArray), self.attr("ww"),
                            self.attr("hh"), true);
    return py::bool_(true);
}

py::object checkFile(vx::Call& c, handle self, handle fname) {
    py::object pic = vx::tkcontrols::openedPicture(c, "fname", fname);
    if (pic) vx::tkcontrols::shownAt(c, "fname", pic, self.attr("ww"), self.attr("hh"), true);
    return py::bool_(true);
}

}  // namespace

VX_DEFINE(vexaControlls, QvImage) {
    m.cls("QvImage")
        .def("__init__", init, {"self", "win", "x0", "y0", "w", "h", {"cb", "#dddddd"}, {"rx", 1}, {"ry", 1}})
        .def("setInner", setInner, {"self", "event"})
        .def("setValueString", setValueString, {"self", vx::P("fname").any()}, vx::SHOW)
        .check("setValueString", checkFile)
        .def("setValueImgArray", setValueImgArray, {"self", vx::P("data").any()}, vx::SHOW)
        .check("setValueImgArray", checkImage<true>)
        .def("setValueImage", setValueImage, {"self", vx::P("data").any()}, vx::SHOW)
        .check("setValueImage", checkImage<false>)
        .def("getValueImage", getValueImage, {"self"})
        .def("resize", resize, {"self", "rx", "ry"})
        .make();
}

}  // namespace unit_QvImage
