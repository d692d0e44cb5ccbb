// The monitor's screen: a trace's line taking new points in place (screen.h).
#include "screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "linelook.h"
#include "ops.h"

#include "../../core/ndbuf.h"

using namespace pybind11::literals;

namespace vx::panels::screen {

namespace {

// The least and greatest of n values and, with `all`, the least above 0
// (inf where none), as a pass in order taking each strictly smaller or
// greater value gives them, in one pass of four lanes.  Exact: with `all`,
// every value is finite; without, no value is infinite (NaNs are passed
// over) and there is a number.
struct Scan {
    double lo, hi, pos;
    bool exact;
};

// Of the values equal to the bound m found, the first (a zero's sign).
double firstEqual(const double* p, size_t n, double m) {
    for (size_t i = 0; i < n; ++i)
        if (p[i] == m) return p[i];
    return m;
}

typedef double Lanes __attribute__((vector_size(2 * sizeof(double))));  // one SSE2 register

// One step of scan's lanes over the values v.
template <bool all>
inline void step(Lanes v, Lanes& lo, Lanes& hi, Lanes& pos, Lanes& bad) {
    const Lanes zero = {0, 0};
    lo = v < lo ? v : lo;
    hi = v > hi ? v : hi;
    if constexpr (all) {
        pos = (v > zero) & (v < pos) ? v : pos;
        bad += v * zero;  // 0 for a finite v, NaN otherwise
    }
}

template <bool all>
Scan scan(const double* p, size_t n) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    Lanes lo0 = {inf, inf}, hi0 = -lo0, pos0 = lo0, bad0 = {0, 0};
    Lanes lo1 = lo0, hi1 = hi0, pos1 = pos0, bad1 = bad0;  // a second chain
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        Lanes v0, v1;
        std::memcpy(&v0, p + i, sizeof v0);
        std::memcpy(&v1, p + i + 2, sizeof v1);
        step<all>(v0, lo0, hi0, pos0, bad0);
        step<all>(v1, lo1, hi1, pos1, bad1);
    }
    Scan r{inf, -inf, inf, false};
    double b = 0;
    for (int j = 0; j < 2; ++j) {
        r.lo = std::min({r.lo, lo0[j], lo1[j]});
        r.hi = std::max({r.hi, hi0[j], hi1[j]});
        r.pos = std::min({r.pos, pos0[j], pos1[j]});
        b += bad0[j] + bad1[j];
    }
    for (; i < n; ++i) {
        double v = p[i];
        r.lo = std::min(r.lo, v);
        r.hi = std::max(r.hi, v);
        if (v > 0) r.pos = std::min(r.pos, v);
        b += v * 0.0;
    }
    r.exact = all ? b == 0 : std::isfinite(r.lo) && std::isfinite(r.hi);
    if (r.exact && r.lo == 0) r.lo = firstEqual(p, n, 0.0);
    if (r.exact && r.hi == 0) r.hi = firstEqual(p, n, 0.0);
    return r;
}

// A float64 array of one dimension, no mask: its points are the line's path as given.
bool plainF64(handle np, handle a) {
    if (Py_TYPE(a.ptr()) != reinterpret_cast<PyTypeObject*>(np.attr("ndarray").ptr())) return false;
    return py::len(a.attr("shape")) == 1 && eq(a.attr("dtype"), np.attr("dtype")("float64"));
}

// The data limits of ax take the points (xs, ys) as add_line takes a line's
// path on data coordinates: over the points with both coordinates finite,
// the least and greatest of each and the least above 0 (log scales), given
// by the few points that hold them.
void takeLimits(handle np, handle ax, handle xs, handle ys) {
    F64In x = readF64(xs, np), y = readF64(ys, np);
    if (x.n == 0) return;  // an empty path leaves them
    double inf = std::numeric_limits<double>::infinity();
    double x0 = inf, y0 = inf, x1 = -inf, y1 = -inf, xm = inf, ym = inf;
    Scan sx = scan<true>(x.p, x.n), sy = scan<true>(y.p, y.n);
    if (sx.exact && sy.exact) {  // every point finite: each coordinate on its own
        x0 = sx.lo, x1 = sx.hi, xm = sx.pos;
        y0 = sy.lo, y1 = sy.hi, ym = sy.pos;
    } else {
        for (size_t i = 0; i < x.n; ++i) {
            double u = x.p[i], v = y.p[i];
            if (!std::isfinite(u) || !std::isfinite(v)) continue;
            x0 = std::min(x0, u);
            x1 = std::max(x1, u);
            y0 = std::min(y0, v);
            y1 = std::max(y1, v);
            if (u > 0) xm = std::min(xm, u);
            if (v > 0) ym = std::min(ym, v);
        }
    }
    py::list pts;
    if (x0 > x1) {
        pts.append(py::make_tuple(NAN, NAN));  // no finite point: limits as such a path gives them
    } else {
        pts.append(py::make_tuple(x0, y0));
        pts.append(py::make_tuple(x1, y1));
        if (xm < inf) pts.append(py::make_tuple(xm, y0));
        if (ym < inf) pts.append(py::make_tuple(x0, ym));
    }
    ax.attr("dataLim").attr("update_from_data_xy")(np.attr("array")(pts, "dtype"_a = "float64"),
                                                   ax.attr("ignore_existing_data_limits"), "updatex"_a = true,
                                                   "updatey"_a = true);
    ax.attr("ignore_existing_data_limits") = false;
}

}  // namespace

Finite finiteOf(handle np, handle a) {
    Finite f;
    if (py::isinstance(a, np.attr("ma").attr("MaskedArray"))) {
        py::object v = np.attr("ma").attr("masked_invalid")(a);
        f.any = !eq(v.attr("count")(), py::int_(0));
        if (f.any) {
            f.lo = v.attr("min")();
            f.hi = v.attr("max")();
        }
        return f;
    }
    F64In b = readF64(a, np);  // a plain float64 array: one pass, read in place
    Scan q = scan<false>(b.p, b.n);
    if (q.exact) {
        f.any = true;
        f.lo = np.attr("float64")(q.lo);
        f.hi = np.attr("float64")(q.hi);
        return f;
    }
    double lo = 0, hi = 0;
    for (size_t i = 0; i < b.n; ++i) {
        double v = b.p[i];
        if (!std::isfinite(v)) continue;
        if (!f.any || v < lo) lo = v;
        if (!f.any || v > hi) hi = v;
        f.any = true;
    }
    if (f.any) {
        f.lo = np.attr("float64")(lo);
        f.hi = np.attr("float64")(hi);
    }
    return f;
}

bool drawn(handle ax, handle line) {
    int in = PySequence_Contains(py::object(ax.attr("lines")).ptr(), line.ptr());
    if (in < 0) throw py::error_already_set();
    return in == 1;
}

bool reusable(const Call& call, handle ax, handle old, handle c) {
    py::object Line2D = import("matplotlib.lines").attr("Line2D");
    if (Py_TYPE(old.ptr()) != reinterpret_cast<PyTypeObject*>(Line2D.ptr())) return false;
    if (!PyList_Check(vx::getattr(ax, "_children", none()).ptr()) || !drawn(ax, old)) return false;
    if (truthy(ax.attr("get_autoscalex_on")()) || truthy(ax.attr("get_autoscaley_on")())) return false;
    py::object keys = vx::getattr(vx::getattr(ax, "_get_lines", none()), "_prop_keys", none());
    py::set colourOnly;
    colourOnly.add(py::str("color"));
    if (keys.is_none() || !truthy(keys.attr("issubset")(colourOnly))) return false;
    if (!old.attr("get_transform")().is(ax.attr("transData")) || !old.attr("get_clip_path")().is_none()) return false;
    py::object box = old.attr("get_clip_box")();
    if (box.is_none() || !eq(box.attr("bounds"), ax.attr("bbox").attr("bounds"))) return false;
    py::object ndarray = call.g("np").attr("ndarray");
    return eq(lineLook(old, ndarray), freshLook(ax, c, Line2D, ndarray));
}

void redrawLine(handle np, handle ax, handle line, handle xs, handle ys) {
    py::object label = py::str("_child{}").attr("format")(builtin("len")(ax.attr("_children")));
    line.attr("set_data")(xs, ys);
    line.attr("set_label")(label);
    if (plainF64(np, xs) && plainF64(np, ys) && py::len(xs) == py::len(ys) &&
        eq(ax.attr("name"), py::str("rectilinear"))) {
        py::list children = ax.attr("_children");  // moved with no Python run between
        children.attr("remove")(line);
        children.append(line);
        ax.attr("stale") = true;
        takeLimits(np, ax, xs, ys);
    } else {
        try {
            line.attr("remove")();
            ax.attr("add_line")(line);
        } catch (py::error_already_set&) {
            if (!drawn(ax, line)) ax.attr("add_line")(line);
            throw;
        }
    }
    py::object request = vx::getattr(ax, "_request_autoscale_view", none());
    if (!request.is_none()) {
        request("x");
        request("y");
    }
}

}  // namespace vx::panels::screen
