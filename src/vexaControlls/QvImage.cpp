// QvImage: one picture stretched over a canvas.  The canvas holds one image
// item, replaced by every picture; a picture is scaled before it is stored.
#include "standard.h"

using namespace pybind11::literals;

namespace {

const char* kTag = "picture";

py::object init(vx::Args& a) {
    py::handle self = a[0], win = a[1], cb = a[6];
    vx::Geom g = vx::storeGeometry(self, a[2], a[3], a[4], a[5], a[7], a[8]);
    self.attr("bg") = cb;
    self.attr("win") = win;
    self.attr("pilImage") = py::none();
    py::object ax = a.g("tk").attr("Canvas")(win, "bg"_a = cb, "highlightthickness"_a = 0);
    self.attr("ax") = ax;
    vx::place(ax, g);
    ax.attr("bind")("<Double-1>", self.attr("setInner"));
    self.attr("ww") = g.w;
    self.attr("hh") = g.h;
    return vx::none();
}

py::object setValueImage(vx::Args& a) {
    py::handle self = a[0];
    py::object pic = vxc::asPicture(a.call(), a[1]);
    py::object ww = self.attr("ww"), hh = self.attr("hh");
    py::object scaled =
        pic.attr("resize")(py::make_tuple(ww, hh), a.g("Image").attr("Resampling").attr("LANCZOS"));
    py::object img = a.g("ImageTk").attr("PhotoImage")("image"_a = scaled);
    self.attr("pilImage") = pic;
    self.attr("img") = img;
    py::object ax = self.attr("ax");
    py::int_ two(2);
    py::object x = py::reinterpret_steal<py::object>(PyNumber_FloorDivide(ww.ptr(), two.ptr()));
    py::object y = py::reinterpret_steal<py::object>(PyNumber_FloorDivide(hh.ptr(), two.ptr()));
    if (!x || !y) throw py::error_already_set();
    ax.attr("delete")(kTag);
    ax.attr("create_image")(x, y, "image"_a = img, "tags"_a = kTag);
    return vx::none();
}

py::object setValueString(vx::Args& a) {
    a[0].attr("setValueImage")(a.g("Image").attr("open")(a[1]));
    return vx::none();
}

py::object setValueImgArray(vx::Args& a) {
    a[0].attr("setValueImage")(a.g("Image").attr("fromarray")(a[1]));
    return vx::none();
}

py::object setInner(vx::Args& a) {
    py::object pic = a[0].attr("pilImage");
    if (pic.is_none()) return vx::none();
    py::object plt = a.g("plt");
    plt.attr("imshow")(pic);
    plt.attr("show")();
    return vx::none();
}

// The canvas is re-placed on every resize; a picture is redrawn at the new size.
py::object resize(vx::Args& a) {
    py::handle self = a[0];
    vx::Geom g = vx::scaledGeometry(self, a[1], a[2]);
    vx::place(self.attr("ax"), g);
    self.attr("ww") = g.w;
    self.attr("hh") = g.h;
    py::object pic = self.attr("pilImage");
    if (!pic.is_none()) self.attr("setValueImage")(pic);
    return vx::none();
}

}  // namespace

VX_DEFINE(vexaControlls, QvImage) {
    m.cls("QvImage")
        .def("__init__", init, {"self", "win", "x0", "y0", "w", "h", {"cb", "#dddddd"}, {"rx", 1}, {"ry", 1}})
        .def("setInner", setInner, {"self", "event"})
        .def("setValueString", setValueString, {"self", "fname"}, vx::SHOW)
        .def("setValueImgArray", setValueImgArray, {"self", "data"}, vx::SHOW)
        .def("setValueImage", setValueImage, {"self", "data"}, vx::SHOW)
        .def("getValueImage", [](vx::Args& a) -> py::object { return a[0].attr("pilImage"); }, {"self"})
        .def("resize", resize, {"self", "rx", "ry"})
        .make();
}
