// Colour mesh: a pcolormesh of the last map, with its limits and colour map.
#include "../redraw.h"
#include "ops.h"

using namespace pybind11::literals;
using py::handle;

namespace vx::panels {

namespace {

void meshReDraw(handle self) {
    if (!hasMap(self)) return;
    py::object ax = self.attr("ax");
    ax.attr("clear")();
    if (ne(self.attr("t1"), self.attr("t2"))) ax.attr("set_xlim")(self.attr("t1"), self.attr("t2"));
    if (ne(self.attr("x1"), self.attr("x2"))) ax.attr("set_ylim")(self.attr("x1"), self.attr("x2"));
    ax.attr("pcolormesh")(self.attr("tt"), self.attr("ff"), self.attr("Z"), "cmap"_a = self.attr("cmap"));
    if (eq(self.attr("ylog"), one())) ax.attr("set_yscale")("log");
    vx::charts::redraw(self);
}

void setCmap(handle self, handle ss) {
    self.attr("cmap") = ss;
    self.attr("reDraw")();
}

template <bool X>
void meshLimit(handle self, handle a, handle b) {
    self.attr(X ? "t1" : "x1") = a;
    self.attr(X ? "t2" : "x2") = b;
    self.attr("ax").attr(X ? "set_xlim" : "set_ylim")(a, b);
    vx::charts::redraw(self);
}

py::object meshInner(Call& c, handle self, handle event) {
    if (!doubleClick(event)) return py::int_(0);
    if (!hasMap(self)) return none();
    py::object plt = c.g("plt");
    plt.attr("pcolormesh")(self.attr("tt"), self.attr("ff"), self.attr("Z"), "cmap"_a = self.attr("cmap"));
    plt.attr("colorbar")();
    plt.attr("show")();
    return none();
}

}  // namespace

void meshValue3D(handle self, handle tt, handle ff, handle Z) {
    self.attr("tt") = tt;
    self.attr("ff") = ff;
    self.attr("Z") = Z;
    self.attr("reDraw")();
}

ClassDef& colormesh(ClassDef& k, Names names) {
    return defineAll(k, names, "colour-mesh",
                     {{"setXlim",
                       [](ClassDef& c) {
                           c.def("setXlim", meshLimit<true>, {"self", "tt1", "tt2"}, SHOW);
                       }},
                      {"setYlim",
                       [](ClassDef& c) {
                           c.def("setYlim", meshLimit<false>, {"self", "xx1", "xx2"}, SHOW);
                       }},
                      {"setCmap",
                       [](ClassDef& c) {
                           c.def("setCmap", setCmap, {"self", vx::P("ss").any()}, SHOW);
                       }},
                      {"setInner",
                       [](ClassDef& c) {
                           c.def("setInner", meshInner, {"self", "event"}, inner(c));
                       }},
                      {"setValue3D",
                       [](ClassDef& c) {
                           c.def("setValue3D", meshValue3D, {"self", "tt", "ff", "Z"}, SHOW);
                       }},
                      {"reDraw", [](ClassDef& c) { c.def("reDraw", meshReDraw, {"self"}, SHOW); }}});
}

}  // namespace vx::panels
