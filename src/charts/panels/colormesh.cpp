// Colour mesh: a pcolormesh of the last map, with its limits and colour map.
#include "../redraw.h"
#include "args.h"
#include "ops.h"

#include "../../core/convert.h"

#include <string>
#include <tuple>

using namespace pybind11::literals;
using py::handle;

namespace vx::panels {

namespace {

// tt, ff or Z as pcolormesh draws them: numbers of any kind, those
// matplotlib cannot draw as they are (long double; Fractions and other
// numbers in an object array, which args::data makes float64) as the
// float64 they stand for.
py::object meshData(const std::string& where, const char* arg, handle v) {
    py::object a = args::data(where, arg, v);
    py::object dtype = a.attr("dtype");
    if (eq(dtype.attr("kind"), py::str("f")) && gt(dtype.attr("itemsize"), py::int_(8)))
        return a.attr("astype")("float64");
    return a;
}

void meshReDraw(handle self) {
    if (!hasMap(self)) return;
    py::object ax = self.attr("ax");
    ax.attr("clear")();
    if (ne(self.attr("t1"), self.attr("t2"))) ax.attr("set_xlim")(self.attr("t1"), self.attr("t2"));
    if (ne(self.attr("x1"), self.attr("x2"))) ax.attr("set_ylim")(self.attr("x1"), self.attr("x2"));
    const std::string where = "QvColormesh.reDraw";
    ax.attr("pcolormesh")(meshData(where, "tt", self.attr("tt")), meshData(where, "ff", self.attr("ff")),
                          meshData(where, "Z", self.attr("Z")), "cmap"_a = self.attr("cmap"));
    if (eq(self.attr("ylog"), one())) ax.attr("set_yscale")("log");
    vx::charts::redraw(self);
}

void setCmap(Call& c, handle self, handle ss) {
    args::colourMap(c.qualname(), "ss", ss);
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
    const std::string& where = c.qualname();
    plt.attr("pcolormesh")(meshData(where, "tt", self.attr("tt")), meshData(where, "ff", self.attr("ff")),
                           meshData(where, "Z", self.attr("Z")), "cmap"_a = self.attr("cmap"));
    plt.attr("colorbar")();
    plt.attr("show")();
    return none();
}

// The grid of pcolormesh's automatic shading: Z of two dimensions (a masked
// value or None a gap); tt and ff of finite values, no mask, giving one corner grid, either the centres of Z's cells
// (as many columns and rows) or their edges (one more of each).
void meshGrid(const std::string& where, handle tt, handle ff, handle Z) {
    py::object T = args::data(where, "tt", tt), F = args::data(where, "ff", ff);
    args::Dims zs = args::shape(args::data(where, "Z", Z));
    if (zs.size() != 2) wrongArgument(PyExc_ValueError, where, "Z", "a 2-D array", Z);
    py::object np = import("numpy");
    for (auto [n, v, a] : {std::tuple<const char*, handle, handle>{"tt", tt, T}, {"ff", ff, F}})
        if (a.attr("ndim").cast<int>() < 1 || py::isinstance(a, np.attr("ma").attr("MaskedArray")) ||
            !truthy(np.attr("isfinite")(a).attr("all")()))
            wrongArgument(PyExc_ValueError, where, n, "an array of finite values (no mask, no None)", v);
    args::Dims ts = args::shape(T), fs = args::shape(F);
    Py_ssize_t nx = ts.back(), ny = fs.front();
    // a row of times and a column of frequencies stand for the whole grid
    auto spread = [&](const args::Dims& d, py::handle a, bool row) {
        bool line = d.size() != 2 || d[row ? 0 : 1] == 1;
        return line && a.attr("size").cast<Py_ssize_t>() == (row ? nx : ny) ? args::Dims{ny, nx} : d;
    };
    args::Dims gx = spread(ts, T, true), gy = spread(fs, F, false);
    Py_ssize_t rows = zs[0], cols = zs[1];
    bool corners = gx == gy && gx.size() == 2 && ((nx == cols && ny == rows) || (nx == cols + 1 && ny == rows + 1));
    if (!corners)  // TypeError, as matplotlib
        wrongArgument(PyExc_TypeError, where, "tt",
                      ("of Z's " + std::to_string(cols) + " columns (or one more) as ff of its " +
                       std::to_string(rows) + " rows (or one more)")
                          .c_str(),
                      tt);
}

void meshCheck(Call& c, handle, handle tt, handle ff, handle Z) { meshGrid(c.qualname(), tt, ff, Z); }

void meshSet(Call& c, handle self, handle tt, handle ff, handle Z) {
    meshGrid(c.qualname(), tt, ff, Z);
    meshValue3D(self, tt, ff, Z);
}

void cmapCheck(Call& c, handle, handle ss) { args::colourMap(c.qualname(), "ss", ss); }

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
                           c.def("setCmap", setCmap, {"self", vx::P("ss").any()}, SHOW).check("setCmap", cmapCheck);
                       }},
                      {"setInner",
                       [](ClassDef& c) {
                           c.def("setInner", meshInner, {"self", "event"}, inner(c));
                       }},
                      {"setValue3D",
                       [](ClassDef& c) {
                           c.def("setValue3D", meshSet, {"self", P("tt").any(), P("ff").any(), P("Z").any()}, SHOW)
                               .check("setValue3D", meshCheck);
                       }},
                      {"reDraw", [](ClassDef& c) { c.def("reDraw", meshReDraw, {"self"}, SHOW); }}});
}

}  // namespace vx::panels
