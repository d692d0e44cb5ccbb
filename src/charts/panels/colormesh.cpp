// Colour mesh: a pcolormesh of the last map, with its limits and colour map.
#include "../logcharts.h"
#include "../mapdraw.h"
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

py::object toArray(const py::object& np, const std::vector<double>& v, size_t from, size_t to) {
    py::list l;
    for (size_t k = from; k < to; ++k) l.append(v[k]);
    return np.attr("array")(l, "dtype"_a = "float64");
}

// The grid a map is drawn on.  A map of one column (or one row), a single
// segment, is drawn on the edges of its span (charts::cellEdges).  On a log
// frequency axis only the rows of cells wholly above 0 Hz: a spectrogram's
// 0 Hz row cannot stand on it and would stretch the axis far below and above
// the band.  When some row reaches 0 or below and the rest is one run, that
// run is drawn, on its edges, and the automatic y range spans it: from the
// first positive row's lower edge to the top row's upper edge.  Otherwise
// (and for a grid that varies both ways) the map as it was given.
struct MapGrid {
    py::object tt, ff, Z;
    double lo = 0, hi = 0;
    bool trimmed = false;  // rows left out: lo .. hi is the y range
};

MapGrid mapGrid(const py::object& T, const py::object& F, const py::object& Z, bool log) {
    MapGrid r{T, F, Z};
    py::object np = import("numpy");
    args::Dims zs = args::shape(Z);
    if (zs.size() != 2) return r;
    const size_t rows = size_t(zs[0]), cols = size_t(zs[1]);
    py::object f = gridLine(np, F, false), t = gridLine(np, T, true);
    if (f.is_none() || t.is_none()) return r;
    F64In fv = readF64(f, np), tv = readF64(t, np);
    std::vector<double> ey = charts::cellEdges(fv.p, fv.n, rows), ex = charts::cellEdges(tv.p, tv.n, cols);
    if (ey.empty() || ex.empty()) return r;
    size_t first = 0, last = rows - 1;
    if (log) {
        size_t kept = 0;
        first = rows;
        for (size_t k = 0; k < rows; ++k)
            if (std::min(ey[k], ey[k + 1]) > 0) {
                first = std::min(first, k);
                last = k;
                ++kept;
            }
        if (kept == 0 || last - first + 1 != kept) first = 0, last = rows - 1;
    }
    r.trimmed = last - first + 1 != rows;
    if (!r.trimmed && rows != 1 && cols != 1) return r;
    r.tt = toArray(np, ex, 0, ex.size());
    r.ff = toArray(np, ey, first, last + 2);
    if (r.trimmed) r.Z = Z[py::slice(py::int_(first), py::int_(last + 1), none())];
    r.lo = std::min(ey[first], ey[last + 1]);
    r.hi = std::max(ey[first], ey[last + 1]);
    return r;
}

// What a drawing of self depends on beyond its map, with the axes' limits
// after it: a later drawing may reuse its mesh while all of it is the same.
py::object drawnState(handle self, handle ax) {
    return py::make_tuple(self.attr("t1"), self.attr("t2"), self.attr("x1"), self.attr("x2"), self.attr("ylog"),
                          self.attr("cmap"), ax.attr("get_xlim")(), ax.attr("get_ylim")());
}

void meshReDraw(handle self) {
    if (!hasMap(self)) return;
    py::object ax = self.attr("ax");
    const std::string where = "QvColormesh.reDraw";
    py::object T = meshData(where, "tt", self.attr("tt")), F = meshData(where, "ff", self.attr("ff"));
    py::object Z = meshData(where, "Z", self.attr("Z"));
    bool log = eq(self.attr("ylog"), one());
    MapGrid grid = mapGrid(T, F, Z, log);
    py::object mesh = charts::renewMesh(ax, grid.tt, grid.ff, grid.Z, drawnState(self, ax), none());
    if (mesh.is_none()) {  // the plain way: a new axes content
        ax.attr("clear")();
        mesh = ax.attr("pcolormesh")(grid.tt, grid.ff, grid.Z, "cmap"_a = self.attr("cmap"));
        charts::peakMesh(mesh);
        if (log) ax.attr("set_yscale")("log");
    }
    // the pairs after the mesh and the scale: a limit a log axis ignores follows the data
    if (ne(self.attr("t1"), self.attr("t2"))) charts::applyPair(ax, "set_xlim", self.attr("t1"), self.attr("t2"));
    if (ne(self.attr("x1"), self.attr("x2")))
        charts::applyPair(ax, "set_ylim", self.attr("x1"), self.attr("x2"));
    else if (grid.trimmed)
        ax.attr("set_ylim")(grid.lo, grid.hi);
    charts::labelsInside(ax.attr("figure"));
    mesh.attr("_vxState") = drawnState(self, ax);
    vx::charts::redraw(self);
}

void setCmap(Call& c, handle self, handle ss) {
    args::colourMap(c.qualname(), "ss", ss);
    self.attr("cmap") = ss;
    self.attr("reDraw")();
}

// A pair with equal ends makes the axis automatic at once: the map is
// drawn again on its own range (before any map the axes stay as they are).
template <bool X>
void meshLimit(handle self, handle a, handle b) {
    self.attr(X ? "t1" : "x1") = a;
    self.attr(X ? "t2" : "x2") = b;
    if (eq(a, b)) {
        self.attr("reDraw")();
        return;
    }
    charts::applyPair(self.attr("ax"), X ? "set_xlim" : "set_ylim", a, b);
    vx::charts::redraw(self);
}

// A pair the axis cannot show (a log one: label) is refused before it is stored.
void xLimitCheck(Call& c, handle, handle a, handle b) {
    if (!eq(a, b)) charts::checkShownPair(c.qualname(), "tt1", a, "tt2", b);
}

void yLimitCheck(Call& c, handle self, handle a, handle b) {
    if (eq(a, b)) return;
    if (eq(self.attr("ylog"), one()))
        charts::checkLogPair(c.qualname(), self.attr("ax"), false, true, "xx1", a, "xx2", b);
    else
        charts::checkShownPair(c.qualname(), "xx1", a, "xx2", b);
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
    return defineAll(
        k, names, "colour-mesh",
        {{"setXlim",
          [](ClassDef& c) {
              c.def("setXlim", meshLimit<true>, {"self", "tt1", "tt2"}, SHOW).check("setXlim", xLimitCheck);
          }},
         {"setYlim",
          [](ClassDef& c) {
              c.def("setYlim", meshLimit<false>, {"self", "xx1", "xx2"}, SHOW).check("setYlim", yLimitCheck);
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
