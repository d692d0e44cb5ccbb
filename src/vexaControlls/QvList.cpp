// QvList: an N x M grid of entry cells in a frame; cell (i, j) is entry
// i*M + j of axx, looked up with Python's list indexing.
#include "../core/convert.h"
#include "../shared/grid.h"
#include "choice.h"

using namespace pybind11::literals;
using py::handle;
using vx::mul;

// This file's own names, apart from those of the files built with it.
namespace unit_QvList {

namespace {

// Cells of int(w/M) x int(h/N) from the frame's top left.
struct Cells {
    py::object w, h;
    Cells(const vx::Geom& g, handle N, handle M) : w(vx::pyInt(vx::div(g.w, M))), h(vx::pyInt(vx::div(g.h, N))) {}
    void place(handle e, handle i, handle j) const {
        e.attr("place")("x"_a = mul(j, w), "y"_a = mul(i, h), "width"_a = w, "height"_a = h);
    }
};

// Measured under Xvfb: 30 x 30 cells are made and first shown in about a second.
constexpr long kMaxCells = 1000;

py::object init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
                handle N_, handle M_, handle fsize, handle rx, handle ry) {
    auto [N, M] = vx::checkGrid("QvList", N_, M_, kMaxCells, "cells");
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    self.attr("N") = N;
    self.attr("M") = M;
    k.widget(c.g("tk").attr("Frame")(win, "highlightbackground"_a = cb, "highlightthickness"_a = 1)).place();
    Cells cells(k.g, N, M);
    py::list axx;
    self.attr("axx") = axx;
    py::object entry = c.g("Entry"), center = c.g("CENTER"), font = vx::tk::fontSpec(fsize);
    py::object range = vx::builtin("range");
    for (handle i : range(N))
        for (handle j : range(M)) {
            py::object e = entry(k.ax, "bg"_a = cb, "fg"_a = cf, "font"_a = font, "justify"_a = center);
            cells.place(e, i, j);
            axx.append(e);
        }
    return vx::none();
}

py::object cell(handle self, handle i, handle j) { return self.attr("axx")[vx::add(mul(i, self.attr("M")), j)]; }

// Tk takes any value as text but None (it drops the argument).
py::object setItems(vx::Call& c, handle self, handle i, handle j, handle txt) {
    py::object e = cell(self, i, j);
    if (txt.is_none()) vx::wrongArgument(PyExc_TypeError, c.qualname(), "txt", "a text", txt);
    e.attr("delete")(0, "end");
    e.attr("insert")(0, txt);
    return vx::none();
}

py::object getItems(handle self, handle i, handle j) { return cell(self, i, j).attr("get")(); }

py::object resize(handle self, handle rx, handle ry) {
    vx::Geom g = vx::scaledGeometry(self, rx, ry);
    vx::place(self.attr("ax"), g);
    py::object N = self.attr("N"), M = self.attr("M"), axx = self.attr("axx");
    Cells cells(g, N, M);
    py::object range = vx::builtin("range");
    for (handle i : range(N))
        for (handle j : range(M)) cells.place(axx[vx::add(mul(i, M), j)], i, j);
    return vx::none();
}

}  // namespace

VX_DEFINE(vexaControlls, QvList) {
    m.cls("QvList")
        .def("__init__", init,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"cb", "#eeeeff"},
              {"cf", "#000000"},
              vx::P("N", 3).number(),
              vx::P("M", 4).number(),
              {"fsize", 12},
              {"rx", 1},
              {"ry", 1}})
        .def("setItems", setItems, {"self", vx::P("i").any(), vx::P("j").any(), vx::P("txt").any()})
        .def("getItems", getItems, {"self", vx::P("i").any(), vx::P("j").any()})
        .def("resize", resize, {"self", "rx", "ry"})
        .make();
}

}  // namespace unit_QvList
