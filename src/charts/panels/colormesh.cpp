// Colour mesh: a pcolormesh of the last map, with its limits and colour map.
#include "../redraw.h"
#include "args.h"
#include "ops.h"

#include "../../core/convert.h"
#include "../../core/ndbuf.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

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

// One axis of the grid as a line: a vector, or a grid whose rows (row) or
// whose columns (not row) all agree; None for a grid that varies both ways or
// values that are not plain numbers.
py::object gridLine(const py::object& np, const py::object& a, bool row) {
    if (!py::str("biuf").attr("__contains__")(a.attr("dtype").attr("kind")).cast<bool>()) return none();
    int nd = a.attr("ndim").cast<int>();
    if (nd == 1) return a;
    if (nd != 2) return none();
    py::object all = py::slice(none(), none(), none());
    py::object head = py::slice(0, 1, 1);
    py::object first = row ? a[py::make_tuple(head, all)] : a[py::make_tuple(all, head)];
    return truthy(np.attr("all")(np.attr("equal")(a, first))) ? np.attr("ravel")(first) : none();
}

// The n + 1 edges of n cells from a line of n centres (half-way between
// them, the ends as far out as the next half-step: matplotlib's automatic
// shading) or of n + 1 edges; empty when neither.
std::vector<double> cellEdges(const py::object& np, const py::object& line, size_t n) {
    F64In v = readF64(line, np);
    std::vector<double> e;
    if (v.n == n + 1) return std::vector<double>(v.p, v.p + v.n);
    if (v.n != n || n < 2) return e;
    e.push_back(v.p[0] - (v.p[1] - v.p[0]) / 2);
    for (size_t k = 1; k < n; ++k) e.push_back((v.p[k - 1] + v.p[k]) / 2);
    e.push_back(v.p[n - 1] + (v.p[n - 1] - v.p[n - 2]) / 2);
    return e;
}

py::object toArray(const py::object& np, const std::vector<double>& v, size_t from, size_t to) {
    py::list l;
    for (size_t k = from; k < to; ++k) l.append(v[k]);
    return np.attr("array")(l, "dtype"_a = "float64");
}

// On a log frequency axis the rows of cells wholly above 0 Hz: a spectrogram's
// 0 Hz row cannot stand on it and would stretch the axis far below and above
// the band.  When some row reaches 0 or below and the rest is one run, that
// run is drawn, on its edges, and the automatic y range spans it: from the
// first positive row's lower edge to the top row's upper edge.
struct PositiveRows {
    py::object tt, ff, Z;
    double lo = 0, hi = 0;
    bool ok = false;
};

PositiveRows positiveRows(const py::object& T, const py::object& F, const py::object& Z) {
    PositiveRows r;
    py::object np = import("numpy");
    args::Dims zs = args::shape(Z);
    if (zs.size() != 2) return r;
    const size_t rows = size_t(zs[0]), cols = size_t(zs[1]);
    py::object f = gridLine(np, F, false), t = gridLine(np, T, true);
    if (f.is_none() || t.is_none()) return r;
    std::vector<double> ey = cellEdges(np, f, rows), ex = cellEdges(np, t, cols);
    if (ey.empty() || ex.empty()) return r;
    size_t first = rows, last = 0, kept = 0;
    for (size_t k = 0; k < rows; ++k)
        if (std::min(ey[k], ey[k + 1]) > 0) {
            first = std::min(first, k);
            last = k;
            ++kept;
        }
    if (kept == 0 || kept == rows || last - first + 1 != kept) return r;
    r.tt = toArray(np, ex, 0, ex.size());
    r.ff = toArray(np, ey, first, last + 2);
    r.Z = Z[py::slice(py::int_(first), py::int_(last + 1), none())];
    r.lo = std::min(ey[first], ey[last + 1]);
    r.hi = std::max(ey[first], ey[last + 1]);
    r.ok = true;
    return r;
}

void meshReDraw(handle self) {
    if (!hasMap(self)) return;
    py::object ax = self.attr("ax");
    ax.attr("clear")();
    if (ne(self.attr("t1"), self.attr("t2"))) ax.attr("set_xlim")(self.attr("t1"), self.attr("t2"));
    bool ownY = ne(self.attr("x1"), self.attr("x2"));
    if (ownY) ax.attr("set_ylim")(self.attr("x1"), self.attr("x2"));
    const std::string where = "QvColormesh.reDraw";
    py::object T = meshData(where, "tt", self.attr("tt")), F = meshData(where, "ff", self.attr("ff"));
    py::object Z = meshData(where, "Z", self.attr("Z"));
    bool log = eq(self.attr("ylog"), one());
    PositiveRows pos = log ? positiveRows(T, F, Z) : PositiveRows();
    if (pos.ok)
        ax.attr("pcolormesh")(pos.tt, pos.ff, pos.Z, "cmap"_a = self.attr("cmap"));
    else
        ax.attr("pcolormesh")(T, F, Z, "cmap"_a = self.attr("cmap"));
    if (log) ax.attr("set_yscale")("log");
    if (pos.ok && !ownY) ax.attr("set_ylim")(pos.lo, pos.hi);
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
