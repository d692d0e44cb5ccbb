// Waterfall: spectra as filled outlines, one collection per frame.
#include "ops.h"
#include "waterfallframes.h"

#include "../../core/convert.h"
#include "../../core/ndbuf.h"
#include "../../shared/membudget.h"

#include <algorithm>
#include "../../kernels/waterfall.h"
#include "args.h"

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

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

// The map a first frame whose call is not yet run makes (rows, columns),
// kept on the control by that call's check, so that the frames queued
// behind it are checked against it on their own thread.
constexpr const char* kPromised = "_pendingMap";

// What an addFrame call does, read and checked before anything changes: the
// first frame makes the map from its M and ff; a later one writes into the
// map there is, or, on the calling thread (promised), the one a pending
// first frame makes.  M is a whole number: at least 1 on the first frame,
// and the column d = 0 writes (M - 1) lies in the map.
struct Frame {
    bool first;
    py::object M, rows, cols, Amp;
};
Frame readFrame(Call& c, handle self, handle M_, handle ff, handle Amp0, handle d, bool promised) {
    const std::string& where = c.qualname();
    Frame f;
    f.Amp = spectrum(c, Amp0);
    f.M = toSize(M_, where + ": M");
    // the promise is read before MM: a first frame that runs meanwhile
    // leaves a map as large as it promised
    py::object kept = promised && redefining(self) > 0 ? vx::getattr(self, kPromised, none()) : py::object(none());
    f.first = eq(self.attr("MM"), py::int_(0)) && kept.is_none();
    if (f.first) {
        if (lt(f.M, one()))
            raise(PyExc_IndexError,
                  where + ": M must be at least 1 (the frames the map keeps), not " + std::string(pyStr(f.M)));
        checkFrames(where, sizeValue(f.M), lengthOf(ff));
        f.rows = builtin("len")(ff);
        f.cols = f.M;
    } else {
        py::tuple shape = kept.is_none() ? py::tuple(c.g("np").attr("shape")(self.attr("Sxx"))) : py::tuple(kept);
        f.rows = shape[0];
        f.cols = shape[1];
    }
    py::object shape = c.g("np").attr("shape")(f.Amp);
    if (!eq(shape, py::make_tuple(f.rows)))
        raise(PyExc_ValueError, where + ": a spectrum Amp of shape " + std::string(pyStr(shape)) + " for a map of " +
                                    std::string(pyStr(f.rows)) + " frequencies");
    if (eq(d, py::int_(0)) && (lt(f.M, one()) || gt(f.M, f.cols)))
        raise(PyExc_IndexError, where + ": M must be 1 to " + std::string(pyStr(f.cols)) + " (the map keeps " +
                                    std::string(pyStr(f.cols)) + " frames), not " + std::string(pyStr(f.M)));
    return f;
}

void addFrame(Call& c, handle self, handle M_, handle ff, handle Amp0, handle d) {
    py::object np = c.g("np");
    Frame f = readFrame(c, self, M_, ff, Amp0, d, false);
    py::object tt, ffs, S;
    if (f.first) {
        tt = np.attr("arange")(f.M);
        ffs = py::reinterpret_borrow<py::object>(ff);
        S = np.attr("zeros")(py::make_tuple(f.rows, f.M));
    } else {
        tt = self.attr("tt");
        ffs = self.attr("ff");
        S = self.attr("Sxx");
    }
    bool newest = eq(d, py::int_(0));
    if (newest || eq(d, py::int_(1))) {
        py::object rolled = np.attr("roll")(S, newest ? -1 : 1, "axis"_a = 1);
        py::object col = newest ? sub(f.M, one()) : py::object(py::int_(0));
        py::object all = check(PySlice_New(nullptr, nullptr, nullptr));
        rolled[py::make_tuple(all, col)] = f.Amp;
        S = rolled;
    }
    if (f.first) {
        self.attr("MM") = f.M;
        self.attr("tt") = tt;
        self.attr("ff") = ffs;
        if (vx::hasattr(self, kPromised)) py::delattr(self, kPromised);
    }
    self.attr("Sxx") = S;
    self.attr("setValue3D")(tt, ffs, S);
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
// The smallest and largest of the n values at p that are no NaN (a gap;
// finite: no infinity either); false, lo and hi left, when there is none.
bool extremes(const double* p, size_t n, bool finite, double& lo, double& hi) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    double a = inf, b = -inf;
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        double v = p[i];
        bool in = finite ? std::isfinite(v) : !std::isnan(v);
        any |= in;
        a = in && v < a ? v : a;
        b = in && v > b ? v : b;
    }
    if (any) {
        lo = a;
        hi = b;
    }
    return any;
}

// heights: zmin, zmax read too (what a redraw draws; a check needs them not).
Map readMap(Call& c, handle self, handle tt, handle ff, handle Z, bool heights = false) {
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
    F64In tv = readF64(c, T);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    double lo = 0;
    m.fmax = m.tmax = nan;
    extremes(m.fv.p, m.fv.n, false, lo, m.fmax);
    extremes(tv.p, tv.n, false, lo, m.tmax);
    // the heights from the finite values: an infinity (a silent bin's -inf
    // in dB) is a gap, as a masked value, and the kernel leaves it out
    if (heights) extremes(m.zv.p, m.zv.n, true, m.zmin, m.zmax);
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
// from the map as it stands or as a pending first frame makes it; for a
// first frame also the frequencies as setValue3D reads them, and then the
// map it makes is kept as promised until it ran.  Nothing the size of the
// map is made.
void addFrameCheck(Call& c, handle self, handle M_, handle ff, handle Amp0, handle d) {
    Frame f = readFrame(c, self, M_, ff, Amp0, d, true);
    if (!f.first) return;
    readMap(c, self, c.g("np").attr("arange")(1), ff, f.Amp.attr("reshape")(-1, 1));
    self.attr(kPromised) = py::make_tuple(f.rows, f.cols);
}

void waterfallValue3D(Call& c, handle self, handle tt, handle ff, handle Z) {
    readMap(c, self, tt, ff, Z);
    meshValue3D(self, tt, ff, Z);
}

// The data limits take the outlines' bounds; the chart is drawn.
void finishDraw(handle self, handle ax, const kern::WaterfallPolygons& out) {
    if (out.xlo <= out.xhi)
        ax.attr("update_datalim")(py::make_tuple(py::make_tuple(out.xlo, out.ylo), py::make_tuple(out.xhi, out.yhi)));
    drawFrames(self);
}

// Before any map (none stored, none on its way) reDraw has nothing to draw.
void reDrawCheck(Call& c, handle self) {
    if (!hasMap(self) && redefining(self) == 0)
        raise(PyExc_AttributeError, c.qualname() + ": no map to draw yet; give one with setValue3D or addFrame");
}

void redrawFrames(Call& c, handle self) {
    py::object np = c.g("np");
    Map map = readMap(c, self, self.attr("tt"), self.attr("ff"), self.attr("Z"), true);
    size_t N = map.N;
    const Shape& s = map.s;
    double fmax = map.fmax, tmax = map.tmax, zmin = map.zmin, zmax = map.zmax;
    double fscale = toDouble(self.attr("fscale"));
    const F64In &fv = map.fv, &zv = map.zv;

    py::object ax = self.attr("ax");
    if (ne(self.attr("flow"), self.attr("fhigh")))
        setLimits(ax, 'x', self.attr("flow"), mul(self.attr("fhigh"), self.attr("fscale")));
    else
        setLimits(ax, 'x', py::int_(0), py::float_(fmax * fscale));
    setLimits(ax, 'y', py::int_(0), py::float_(tmax));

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

    py::object Poly = import("matplotlib.collections").attr("PolyCollection");
    py::object face = self.attr("cb2"), edge = self.attr("cf2");
    size_t frames = out.frame.size() - 1;
    // frame i's outlines, views of verts (set_verts copies them)
    auto outlinesOf = [&](size_t i) {
        py::list polys;
        for (size_t p = out.frame[i]; p < out.frame[i + 1]; ++p)
            polys.append(
                verts[check(PySlice_New(py::int_(out.poly[p]).ptr(), py::int_(out.poly[p + 1]).ptr(), nullptr))]);
        return polys;
    };
    py::object ccc = self.attr("ccc");
    if (frames == N && framesReusable(c, self, ax, ccc, N, Poly, face, edge)) {
        for (size_t i = 0; i < N; ++i) {
            py::object coll = ccc[py::int_(i)];
            if (!intoPaths(coll, buf.p, out, i)) coll.attr("set_verts")(outlinesOf(i));
        }
        finishDraw(self, ax, out);
        return;
    }
    if (N > py::len(ccc)) {
        ccc = np.attr("concatenate")(py::make_tuple(ccc, np.attr("empty")(N - py::len(ccc), "dtype"_a = "object")));
        self.attr("ccc") = ccc;
    }
    for (handle i : builtin("range")(self.attr("cccM"))) ccc[i].attr("remove")();
    self.attr("cccM") = 0;

    py::list zero;
    zero.append(0);
    py::object all = check(PySlice_New(nullptr, nullptr, nullptr));
    // cccM counts the collections on the axes, also when a frame fails or a
    // stop request cut the pass short.
    size_t made = 0;
    try {
        for (; made < frames; ++made) {
            py::object coll = Poly(outlinesOf(made), "facecolor"_a = face, "edgecolor"_a = edge);
            coll.attr("sticky_edges").attr("y")[all] = zero;
            frameDrawing(c, coll);
            ax.attr("add_collection")(coll, "autolim"_a = false);
            ccc[py::int_(made)] = coll;
        }
    } catch (...) {
        self.attr("cccM") = made;
        throw;
    }
    self.attr("cccM") = made;
    finishDraw(self, ax, out);
}

void waterfallReDraw(Call& c, handle self) {
    framesChanging(c, self);
    try {
        redrawFrames(c, self);
    } catch (...) {
        framesFailed(self);
        throw;
    }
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
              c.def("addFrame", addFrame, {"self", vx::P("M").index(1), "ff", vx::P("Amp").any(), vx::P("d").any()},
                    ADD | REDEFINES)
                  .check("addFrame", addFrameCheck);
          }},
         {"setValue3D",
          [](ClassDef& c) {
              c.def("setValue3D", waterfallValue3D, {"self", P("tt").any(), P("ff").any(), P("Z").any()},
                    SHOW | REDEFINES)
                  .check("setValue3D", waterfallCheck);
          }},
         {"reDraw", [](ClassDef& c) {
              c.def("reDraw", waterfallReDraw, {"self"}, nogil(kNoGilSize, SHOW)).check("reDraw", reDrawCheck);
          }}});
}

}  // namespace vx::panels
