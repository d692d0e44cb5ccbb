// QvGButton: a canvas button with a rounded vertical gradient face and a
// centred caption; every release reports v.
#include "choice.h"

using namespace pybind11::literals;
using py::handle;
using vx::sub;

// This file's own names, apart from those of the files built with it.
namespace unit_QvGButton {

namespace {

// Gradient into the box (1, 1, w - 2, h - 2), then the caption on top.  The
// radius is clamped to the drawn height - 1, and a drawn height of 0 or less
// draws no gradient, so no size makes the drawing fail.
void drawFace(const vx::Call& c, handle self, handle w, handle h) {
    py::object ax = self.attr("ax");
    py::int_ one(1), two(2);
    py::object dw = sub(w, two), dh = sub(h, two);
    py::object r = self.attr("r");
    if (vx::gt(r, sub(dh, one))) r = sub(dh, one);
    py::object lines = py::list();
    if (vx::gt(dh, py::int_(0)))
        lines = c.g("drawGradientRoundRect")(ax, one, one, dw, dh, self.attr("cb1"), self.attr("cb2"), r, one);
    self.attr("axx") = lines;
    self.attr("tt") = ax.attr("create_text")(vx::div(w, two), vx::div(h, two), "text"_a = self.attr("txt"),
                                             "fill"_a = self.attr("cf"),
                                             "font"_a = vx::tk::fontSpec(self.attr("fsize"), "times new roman"));
}

py::object init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb1, handle cb2,
                handle cf, handle R, handle txt, handle fsize, handle val, handle rx, handle ry) {
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    self.attr("v") = val;
    self.attr("txt") = txt;
    self.attr("cf") = cf;
    self.attr("cb1") = cb1;
    self.attr("cb2") = cb2;
    self.attr("r") = R;
    self.attr("fsize") = fsize;
    k.widget(vx::tkcontrols::parentCanvas(c, win)).place();
    k.lists({"callBack"}, false);
    k.bind("<ButtonRelease-1>", "mouseUp");
    drawFace(c, self, k.g.w, k.g.h);
    return vx::none();
}

py::object mouseUp(handle self, handle) {
    vx::fire(self, "callBack", [&] { return py::object(self.attr("v")); });
    return vx::none();
}

py::object resize(vx::Call& c, handle self, handle rx, handle ry) {
    vx::Geom g = vx::scaledGeometry(self, rx, ry);
    py::object ax = self.attr("ax");
    vx::place(ax, g);
    ax.attr("delete")(self.attr("tt"));
    for (handle id : self.attr("axx")) ax.attr("delete")(id);
    drawFace(c, self, g.w, g.h);
    return vx::none();
}

}  // namespace

VX_DEFINE(vexaControlls, QvGButton) {
    m.cls("QvGButton")
        .def("__init__", init,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"cb1", "#00aacc"},
              {"cb2", "#eeee00"},
              {"cf", "#000000"},
              vx::P("R", 10).number(),
              vx::P("txt", "GButton").any(),
              {"fsize", 12},
              vx::P("val", 102).any(),
              {"rx", 1},
              {"ry", 1}})
        .def("mouseUp", mouseUp, {"self", "event"})
        .def("addCallBackSingle", vx::tk::addCallBackSingle, {"self", "fun"})
        .def("resize", resize, {"self", "rx", "ry"})
        .make();
}

}  // namespace unit_QvGButton
