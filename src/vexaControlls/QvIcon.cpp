// QvIcon (picture button) and QvPhoto (picture label): a picture file on a
// Tk label, always scaled from the picture as read.
#include "standard.h"

using namespace pybind11::literals;

namespace {

py::object lanczos(vx::Args& a) { return a.g("Image").attr("Resampling").attr("LANCZOS"); }

// Scales pilImage to W x H, shows it on ax and places ax.
void showScaled(vx::Args& a, const vx::Geom& g, bool filter) {
    py::handle self = a[0];
    py::object size = py::make_tuple(g.w, g.h);
    py::object scaled = filter ? self.attr("pilImage").attr("resize")(size, lanczos(a))
                               : self.attr("pilImage").attr("resize")(size);
    py::object img = a.g("ImageTk").attr("PhotoImage")("image"_a = scaled);
    self.attr("pilImage1") = scaled;
    self.attr("img") = img;
    self.attr("ax").attr("config")("image"_a = img);
    vx::place(self.attr("ax"), g);
}

py::object iconInit(vx::Args& a) {
    py::handle self = a[0], win = a[1], filename = a[6], val = a[7];
    vx::Geom g = vx::storeGeometry(self, a[2], a[3], a[4], a[5], a[8], a[9]);
    self.attr("v") = val;
    self.attr("data") = filename;
    self.attr("callBack") = py::list();
    self.attr("pilImage") = a.g("Image").attr("open")(filename);
    self.attr("pilImage1") = self.attr("pilImage").attr("resize")(py::make_tuple(g.w, g.h));
    self.attr("img") = a.g("ImageTk").attr("PhotoImage")("image"_a = self.attr("pilImage1"));
    py::object ax = a.g("tk").attr("Label")(win, "image"_a = self.attr("img"));
    self.attr("ax") = ax;
    vx::place(ax, g);
    ax.attr("bind")("<ButtonRelease-1>", self.attr("setInner"));
    return vx::none();
}

py::object iconSetInner(vx::Args& a) {
    py::handle self = a[0];
    vx::fire(self, "callBack", [&] { return py::object(self.attr("v")); });
    return vx::none();
}

py::object iconResize(vx::Args& a) {
    showScaled(a, vx::scaledGeometry(a[0], a[1], a[2]), true);
    return vx::none();
}

// QvPhoto keeps one label; ww, hh are its current size, which a new picture takes.
py::object photoInit(vx::Args& a) {
    py::handle self = a[0], win = a[1];
    vx::Geom g = vx::storeGeometry(self, a[2], a[3], a[4], a[5], a[6], a[7]);
    py::object ax = a.g("tk").attr("Label")(win);
    self.attr("ax") = ax;
    self.attr("win") = win;
    vx::place(ax, g);
    self.attr("ww") = g.w;
    self.attr("hh") = g.h;
    return vx::none();
}

// The file is opened and decoded before anything is stored.
py::object setFile(vx::Args& a) {
    py::handle self = a[0];
    py::object pic = a.g("Image").attr("open")(a[1]);
    py::object scaled = pic.attr("resize")(py::make_tuple(self.attr("ww"), self.attr("hh")));
    py::object img = a.g("ImageTk").attr("PhotoImage")("image"_a = scaled);
    self.attr("pilImage") = pic;
    self.attr("pilImage1") = scaled;
    self.attr("img") = img;
    self.attr("ax").attr("config")("image"_a = img);
    return vx::none();
}

py::object delFile(vx::Args& a) {
    a[0].attr("ax").attr("config")("image"_a = "");
    return vx::none();
}

// Re-places the label; a picture, shown or covered, is shown again at the new size.
py::object photoResize(vx::Args& a) {
    py::handle self = a[0];
    vx::Geom g = vx::scaledGeometry(self, a[1], a[2]);
    self.attr("ww") = g.w;
    self.attr("hh") = g.h;
    if (py::hasattr(self, "pilImage"))
        showScaled(a, g, true);
    else
        vx::place(self.attr("ax"), g);
    return vx::none();
}

}  // namespace

VX_DEFINE(vexaControlls, QvIcon) {
    m.cls("QvIcon")
        .def("__init__", iconInit,
             {"self", "win", "x0", "y0", "w", "h", {"filename", "imgs/a1.png"}, {"val", 103}, {"rx", 1}, {"ry", 1}})
        .def("setInner", iconSetInner, {"self", "event"})
        .def("addCallBackSingle", vxc::addCallBack, {"self", "fun"})
        .def("resize", iconResize, {"self", "rx", "ry"})
        .make();
}

VX_DEFINE(vexaControlls, QvPhoto) {
    m.cls("QvPhoto")
        .def("__init__", photoInit, {"self", "win", "x0", "y0", "w", "h", {"rx", 1}, {"ry", 1}})
        .def("setFile", setFile, {"self", "mfile"}, vx::SHOW)
        .def("delFile", delFile, {"self"})
        .def("resize", photoResize, {"self", "rx", "ry"})
        .make();
}
