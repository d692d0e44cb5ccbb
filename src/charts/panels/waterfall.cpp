// Waterfall: spectra as filled outlines, one collection per frame.
#include "../redraw.h"
#include "ops.h"

#include "../../core/convert.h"
#include "../../core/ndbuf.h"
#include "../../shared/membudget.h"

#include <algorithm>
#include "../../kernels/waterfall.h"
#include "args.h"

#include <cmath>
#include <limits>
#include <tuple>

using namespace pybind11::literals;
using py::handle;

namespace vx::panels {

namespace {

// Measured under Xvfb (Tk) and offscreen (Qt): a frame costs about as much
// as 1000 frequencies, and 700 frames of 64 frequencies are drawn in about a
// second.  The map keeps room for 8192 frames and grows past them, so the
// bound is set above that: frames x (1000 + frequencies) at most 10^7 (9000
// frames of 64 frequencies: 8-15 s; 1900 of 4096).
constexpr double kFrameCost = 1000;
constexpr double kMaxWork = 1e7;

// Refuses (ValueError) a map of frames x freqs beyond the bound, before
// anything is made or stored.
void checkFrames(const std::string& what, double frames, double freqs) {
    frames = std::max(frames, 0.0);
    freqs = std::max(freqs, 0.0);
    checkBound(what + ": " + std::to_string(static_cast<long long>(frames)) + " frames of " +
                   std::to_string(static_cast<long long>(freqs)) + " frequencies",
               frames * (kFrameCost + freqs), kMaxWork, frames * freqs * 8 * 3, "about 15 seconds");
}

// len(x) as a double, or -1 when x has no length.
double lengthOf(handle x) {
    Py_ssize_t n = PyObject_Length(x.ptr());
    if (n >= 0) return double(n);
    dropException();
    return -1;
}

// A spectrum as the map keeps it: a masked value or None a gap (NaN).
py::object spectrum(Call& c, handle Amp) { return args::gapsAsNaN(c.qualname(), "Amp", Amp); }

void addFrame(Call& c, handle self, handle M_, handle ff, handle Amp0, handle d) {
    py::object np = c.g("np");
    py::object Amp = spectrum(c, Amp0);
    bool first = eq(self.attr("MM"), py::int_(0));
    py::object tt, f, S, M = py::reinterpret_borrow<py::object>(M_);
    if (first) {
        M = toSize(M_, c.qualname() + ": M");
        checkFrames(c.qualname(), sizeValue(M), lengthOf(ff));
        tt = np.attr("arange")(M);
        f = py::reinterpret_borrow<py::object>(ff);
        S = np.attr("zeros")(py::make_tuple(builtin("len")(ff), M));
    } else {
        tt = self.attr("tt");
        f = self.attr("ff");
        S = self.attr("Sxx");
    }
    py::object rows = np.attr("shape")(S)[py::int_(0)];
    py::object shape = np.attr("shape")(Amp);
    if (!eq(shape, py::make_tuple(rows))) {
        raise(PyExc_ValueError, std::string("addFrame: a spectrum of shape ") + std::string(pyStr(shape)) +
                                    " for a map of " + std::string(pyStr(rows)) + " frequencies");
    }
    bool newest = eq(d, py::int_(0));
    if (newest || eq(d, py::int_(1))) {
        py::object rolled = np.attr("roll")(S, newest ? -1 : 1, "axis"_a = 1);
        py::object col = newest ? sub(M, one()) : py::object(py::int_(0));
        py::object all = check(PySlice_New(nullptr, nullptr, nullptr));
        rolled[py::make_tuple(all, col)] = Amp;  // numpy's IndexError before anything is kept
        S = rolled;
    }
    if (first) {
        self.attr("MM") = M;
        self.attr("tt") = tt;
        self.attr("ff") = f;
    }
    self.attr("Sxx") = S;
    self.attr("setValue3D")(tt, f, S);
}

// The shape of a map: F rows and `cols` columns, at least n of them, F the
// number of frequencies.  Checked before anything is stored or drawn.
struct Shape {
    size_t F, cols;
};
Shape mapShape(const std::string& where, handle np, handle Z, size_t nf, size_t n) {
    py::tuple shape = np.attr("shape")(Z);
    if (py::len(shape) != 2)
        raise(PyExc_IndexError, where + ": Z must have two dimensions, not " + std::to_string(py::len(shape)));
    Shape s{py::cast<size_t>(shape[0]), py::cast<size_t>(shape[1])};
    if (s.F != nf)
        raise(PyExc_ValueError,
              where + ": Z must have " + std::to_string(nf) + " rows (one per frequency), not " + std::to_string(s.F));
    if (s.cols < n)
        raise(PyExc_IndexError, where + ": Z must have at least " + std::to_string(n) +
                                    " columns (one per frame), not " + std::to_string(s.cols));
    return s;
}

// A map as reDraw reads it, checked before anything is stored or drawn.
struct Map {
    size_t N;
    Shape s;
    F64In fv, zv;
    double fmax, tmax, zmin, zmax;
};
// The largest (or smallest) value of a that is no NaN (a gap), or fallback
// for none.
double filledEnd(handle np, handle a, bool largest, double fallback) {
    py::object f = np.attr("ma").attr("masked_where")(np.attr("isnan")(a), a);
    if (eq(f.attr("count")(), py::int_(0))) return fallback;
    return toDouble(f.attr(largest ? "max" : "min")());
}

Map readMap(Call& c, handle self, handle tt, handle ff, handle Z) {
    const std::string& where = c.qualname();
    checkFrames(where, lengthOf(tt), lengthOf(ff));
    py::object np = c.g("np");
    // a masked value or None is a gap (NaN), which the outline pass leaves out
    auto [T, F, Zv] = waterfallData(where, tt, ff, Z);
    for (auto [n, v, a] : {std::tuple<const char*, handle, handle>{"tt", tt, T}, {"ff", ff, F}})
        if (a.attr("ndim").cast<int>() < 1 || a.attr("size").cast<Py_ssize_t>() < 1)
            wrongArgument(PyExc_ValueError, where, n, "an array of at least one value", v);
    Map m{py::len(tt), {}, readF64(c, F), {}, 0, 0, 0, 0};
    m.s = mapShape(where, np, Zv, m.fv.n, m.N);
    m.zv = readF64(c, Zv);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    m.fmax = filledEnd(np, F, true, nan);
    m.tmax = filledEnd(np, T, true, nan);
    m.zmin = filledEnd(np, Zv, false, 0);
    m.zmax = filledEnd(np, Zv, true, 0);
    // The axes' limits: the largest time always, the largest frequency unless flow, fhigh set them.
    if (!std::isfinite(m.tmax)) wrongArgument(PyExc_ValueError, where, "tt", "an array of finite times", tt);
    if (!ne(self.attr("flow"), self.attr("fhigh")) && !std::isfinite(m.fmax * toDouble(self.attr("fscale"))))
        wrongArgument(PyExc_ValueError, where, "ff", "an array of finite frequencies", ff);
    if (m.tmax == 0) m.tmax = 1;             // one frame at time 0: the y range 0..1
    if (!std::isfinite(m.fmax)) m.fmax = 0;  // frequencies of gaps only within set limits
    return m;
}

void waterfallCheck(Call& c, handle self, handle tt, handle ff, handle Z) { readMap(c, self, tt, ff, Z); }

// The check of addFrame on the calling thread: what its body refuses, read
// from the map as it stands (the first frame's M and ff make the map): the
// size, the spectrum's length, the column M names and, for the first frame,
// the frequencies as setValue3D reads them.  Nothing the size of the map is
// made.
void addFrameCheck(Call& c, handle self, handle M_, handle ff, handle Amp0, handle d) {
    py::object np = c.g("np");
    py::object Amp = spectrum(c, Amp0);
    bool first = eq(self.attr("MM"), py::int_(0));
    py::object M = py::reinterpret_borrow<py::object>(M_), rows, cols;
    if (first) {
        M = toSize(M_, c.qualname() + ": M");
        checkFrames(c.qualname(), sizeValue(M), lengthOf(ff));
        rows = builtin("len")(ff);
        cols = M;
    } else {
        py::object shape = np.attr("shape")(self.attr("Sxx"));
        rows = shape[py::int_(0)];
        cols = shape[py::int_(1)];
    }
    py::object shape = np.attr("shape")(Amp);
    if (!eq(shape, py::make_tuple(rows)))
        raise(PyExc_ValueError, std::string("addFrame: a spectrum of shape ") + std::string(pyStr(shape)) +
                                    " for a map of " + std::string(pyStr(rows)) + " frequencies");
    bool newest = eq(d, py::int_(0));
    if (newest || eq(d, py::int_(1))) {  // the column, on an empty map of as many columns
        py::object all = check(PySlice_New(nullptr, nullptr, nullptr));
        py::object col = newest ? sub(M, one()) : py::object(py::int_(0));
        py::object empty = np.attr("empty")(py::make_tuple(0, cols));
        check(PyObject_GetItem(empty.ptr(), py::make_tuple(all, col).ptr()));
    }
    if (first) readMap(c, self, np.attr("arange")(1), ff, Amp.attr("reshape")(-1, 1));
}

void waterfallValue3D(Call& c, handle self, handle tt, handle ff, handle Z) {
    readMap(c, self, tt, ff, Z);
    meshValue3D(self, tt, ff, Z);
}

void waterfallReDraw(Call& c, handle self) {
    py::object np = c.g("np");
    Map map = readMap(c, self, self.attr("tt"), self.attr("ff"), self.attr("Z"));
    size_t N = map.N;
    const Shape& s = map.s;
    double fmax = map.fmax, tmax = map.tmax, zmin = map.zmin, zmax = map.zmax;
    double fscale = toDouble(self.attr("fscale"));
    const F64In &fv = map.fv, &zv = map.zv;

    py::object ax = self.attr("ax");
    if (ne(self.attr("flow"), self.attr("fhigh")))
        ax.attr("set_xlim")(self.attr("flow"), mul(self.attr("fhigh"), self.attr("fscale")));
    else
        ax.attr("set_xlim")(0, fmax * fscale);
    ax.attr("set_ylim")(0, tmax);

    double span = zmax - zmin;
    if (span == 0) span = 1;  // a flat map lies on its baselines
    kern::WaterfallMap m{fv.p,
                         zv.p,
                         s.F,
                         s.cols,
                         N,
                         fscale * toDouble(self.attr("xDist")) * fmax / double(N),
                         tmax * (1 - toDouble(self.attr("yDist"))) / double(N),
                         toDouble(self.attr("zDist")) * tmax / span,
                         zmin};
    kern::WaterfallPolygons out;
    F64Out buf = newF64(c, py::make_tuple(kern::waterfallCapacity(s.F, N), 2), "empty");
    c.kernel(s.F * N, [&] { kern::waterfallPolygons(m, buf.p, out); });
    py::object verts = buf.array();

    py::object ccc = self.attr("ccc");
    if (N > py::len(ccc)) {
        ccc = np.attr("concatenate")(py::make_tuple(ccc, np.attr("empty")(N - py::len(ccc), "dtype"_a = "object")));
        self.attr("ccc") = ccc;
    }
    for (handle i : builtin("range")(self.attr("cccM"))) ccc[i].attr("remove")();
    self.attr("cccM") = 0;

    py::object Poly = import("matplotlib.collections").attr("PolyCollection");
    py::object face = self.attr("cb2"), edge = self.attr("cf2");
    py::list zero;
    zero.append(0);
    py::object all = check(PySlice_New(nullptr, nullptr, nullptr));
    // cccM counts the collections on the axes, also when a frame fails or a
    // stop request cut the pass short.
    size_t made = 0;
    try {
        for (; made + 1 < out.frame.size(); ++made) {
            py::list polys;
            for (size_t p = out.frame[made]; p < out.frame[made + 1]; ++p) {
                py::object part =
                    check(PySlice_New(py::int_(out.poly[p]).ptr(), py::int_(out.poly[p + 1]).ptr(), nullptr));
                polys.append(verts[part]);
            }
            py::object coll = Poly(polys, "facecolor"_a = face, "edgecolor"_a = edge);
            coll.attr("sticky_edges").attr("y")[all] = zero;
            ax.attr("add_collection")(coll, "autolim"_a = false);
            ccc[py::int_(made)] = coll;
        }
    } catch (...) {
        self.attr("cccM") = made;
        throw;
    }
    self.attr("cccM") = made;
    if (out.xlo <= out.xhi)
        ax.attr("update_datalim")(py::make_tuple(py::make_tuple(out.xlo, out.ylo), py::make_tuple(out.xhi, out.yhi)));
    vx::charts::redraw(self);
}

}  // namespace

WaterfallData waterfallData(const std::string& where, handle tt, handle ff, handle Z) {
    return {args::gapsAsNaN(where, "tt", tt), args::gapsAsNaN(where, "ff", ff), args::gapsAsNaN(where, "Z", Z)};
}

WaterfallData waterfallData(const std::string& where, handle self) {
    return waterfallData(where, self.attr("tt"), self.attr("ff"), self.attr("Z"));
}

ClassDef& waterfall(ClassDef& k, Names names) {
    return defineAll(
        k, names, "waterfall",
        {{"addFrame",
          [](ClassDef& c) {
              c.def("addFrame", addFrame, {"self", vx::P("M").any(), "ff", vx::P("Amp").any(), vx::P("d").any()}, ADD)
                  .check("addFrame", addFrameCheck);
          }},
         {"setValue3D",
          [](ClassDef& c) {
              c.def("setValue3D", waterfallValue3D, {"self", P("tt").any(), P("ff").any(), P("Z").any()}, SHOW)
                  .check("setValue3D", waterfallCheck);
          }},
         {"reDraw", [](ClassDef& c) { c.def("reDraw", waterfallReDraw, {"self"}, nogil(kNoGilSize, SHOW)); }}});
}

}  // namespace vx::panels
