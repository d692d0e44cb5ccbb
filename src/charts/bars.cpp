// Bars updated in place (bars.h).
#include "bars.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "QvPlotBlit.h"
#include "logcharts.h"
#include "ownlook.h"
#include "plotargs.h"
#include "redraw.h"
#include "view.h"

using namespace pybind11::literals;
using py::handle;

namespace vx::charts {

bool bareAxes(handle ax, std::initializer_list<std::string_view> held) {
    for (std::string_view k : {"lines", "texts", "patches", "collections", "images", "tables", "artists", "child_axes"})
        if (std::find(held.begin(), held.end(), k) == held.end() && py::len(ax.attr(std::string(k).c_str())) != 0)
            return false;
    if (!ax.attr("get_legend")().is_none()) return false;
    if (!eq(ax.attr("get_xlabel")(), py::str("")) || !eq(ax.attr("get_ylabel")(), py::str(""))) return false;
    for (const char* loc : {"left", "right"})
        if (!eq(ax.attr("get_title")("loc"_a = loc), py::str(""))) return false;
    return true;
}

long numericLength(handle np, handle v) {
    if (plotargs::masked(v)) return -1;  // drawn with its gaps by the full redraw
    py::object a = np.attr("asarray")(v);
    if (py::cast<long>(a.attr("ndim")) != 1) return -1;
    std::string k = py::cast<std::string>(a.attr("dtype").attr("kind"));
    if (k != "f" && k != "i" && k != "u") return -1;
    long n = py::cast<long>(a.attr("size"));
    return n > 0 ? n : -1;
}

namespace bars {

namespace {

constexpr const char* kKept = "_vexa_bar";

// The heights bar() gives its rectangles for the values X: at least int64,
// and each value plus 0 (so -0.0 becomes 0.0), as its unit conversion makes them.
py::object barHeights(handle np, handle X) {
    py::object d = np.attr("promote_types")(X.attr("dtype"), np.attr("int64"));
    return np.attr("add")(X.attr("astype")(d), 0);
}

// The data limits bar() leaves, taken from every corner of every rectangle
// (none has zero width): along x as the last full redraw left them (`xs`:
// lowest, highest, smallest positive), along y from 0 and the heights H.
void barLimits(handle np, handle ax, handle xs, handle H) {
    py::object y = H.attr("astype")(np.attr("float64"));
    py::object lo = np.attr("minimum")(y.attr("min")(), 0.0), hi = np.attr("maximum")(y.attr("max")(), 0.0);
    py::object pos = np.attr("where")(np.attr("greater")(y, 0.0), y, np.attr("inf")).attr("min")();
    py::object xpos = xs[py::int_(2)];
    if (!truthy(np.attr("isfinite")(xpos))) xpos = xs[py::int_(0)];
    if (!truthy(np.attr("isfinite")(pos))) pos = lo;
    py::list corners;
    corners.append(py::make_tuple(xs[py::int_(0)], lo));
    corners.append(py::make_tuple(xs[py::int_(1)], hi));
    corners.append(py::make_tuple(xpos, pos));
    ax.attr("ignore_existing_data_limits") = true;
    ax.attr("update_datalim")(np.attr("array")(corners, "dtype"_a = np.attr("float64")));
}

// rect.set_height(h) for each rectangle and height, its work done here: the
// height and the staleness set on each, and each stale callback told once
// (they all tell the same axes).
void setHeights(handle rects, handle H) {
    static PyObject* const height = PyUnicode_InternFromString("_height");
    static PyObject* const stale = PyUnicode_InternFromString("_stale");
    static PyObject* const animated = PyUnicode_InternFromString("_animated");
    static PyObject* const callback = PyUnicode_InternFromString("stale_callback");
    py::object told = py::none();
    py::iterator r = py::iter(rects);
    for (handle h : H) {
        py::object rect = py::reinterpret_borrow<py::object>(*r);
        ++r;
        if (PyObject_GenericSetAttr(rect.ptr(), height, h.ptr()) < 0 ||
            PyObject_GenericSetAttr(rect.ptr(), stale, Py_True) < 0)
            throw py::error_already_set();
        if (truthy(rect.attr(animated))) continue;  // not drawn with the figure: nothing told
        py::object tell = rect.attr(callback);
        if (tell.is_none() || tell.is(told)) continue;
        tell(rect, true);
        told = tell;
    }
}

}  // namespace

void record(const Call& c, handle ax, handle box, handle t, handle look) {
    py::object lim = ax.attr("dataLim"), xs = py::none();
    py::object np = c.g("np");
    bool finite = truthy(np.attr("isfinite")(box.attr("datavalues")).attr("all")());
    if (finite && py::len(box) && truthy(box[py::int_(0)].attr("get_width")())) {
        py::list ends = lim.attr("intervalx").attr("tolist")();
        ends.append(lim.attr("minposx"));
        xs = ends;
    }
    ax.attr(kKept) = py::make_tuple(box, look, np.attr("array")(t), xs);
}

void forget(handle ax) { ax.attr(kKept) = py::none(); }

namespace {

// The kept bars (container, look, positions, x limits) while the axes hold
// only them, else None.
py::object ownBars(handle ax) {
    py::object made = vx::getattr(ax, kKept, py::none());
    if (made.is_none()) return made;
    py::object box = made[py::int_(0)];
    py::list boxes = ax.attr("containers");
    if (py::len(boxes) != 1 || !py::object(boxes[0]).is(box)) return py::none();
    // the axes' artists are the rectangles, in order (every list of the axes
    // is a view of these: each of them read once, not once a list)
    if (!eq(py::list(ax.attr("_children")), box.attr("patches"))) return py::none();
    if (!bareAxes(ax, {"lines", "texts", "patches", "collections", "images", "tables", "artists"})) return py::none();
    return made;
}

// Whether the figure shows only what the chart itself set: unchanged since
// it was drawn, or since the first of the chart's calls still to be shown
// (which changed it themselves), or made anew by one of them.
bool figureOwn(handle self) {
    std::optional<ViewMark> m = viewMarked(self);
    if (m) return m->rebuilt || !m->dirty;
    return !blit::changed(self.attr("fig"));
}

}  // namespace

bool movable(const Call& c, handle self, handle t, handle x, handle look) {
    py::object ax = self.attr("ax");
    py::object made = ownBars(ax);
    if (made.is_none() || !eq(made[py::int_(1)], look) || !figureOwn(self)) return false;
    py::object np = c.g("np"), at = made[py::int_(2)];
    long n = static_cast<long>(py::len(made[py::int_(0)].attr("patches")));
    if (numericLength(np, x) != n || numericLength(np, t) != n) return false;
    py::object T = np.attr("asarray")(t), X = np.attr("asarray")(x);
    if (!eq(T.attr("dtype"), at.attr("dtype")) || !truthy(np.attr("array_equal")(T, at))) return false;
    if (!truthy(np.attr("isfinite")(X).attr("all")()) || !truthy(np.attr("isfinite")(T).attr("all")())) return false;
    return !made[py::int_(3)].is_none() && own::unchanged(ax, made[py::int_(0)].attr("patches"));
}

void move(const Call& c, handle self, handle x) {
    py::object ax = self.attr("ax"), np = c.g("np");
    py::object made = ax.attr(kKept);
    py::object box = made[py::int_(0)], rects = box.attr("patches");
    py::object H = barHeights(np, np.attr("asarray")(x));
    setHeights(rects, H);
    box.attr("datavalues") = H;
    barLimits(np, ax, made[py::int_(3)], H);
    if (blit::grid(ax, self.attr("cf2"))) own::keep(ax, rects);
}

namespace {

// The view of a bar chart, made from its pairs and holds (show).
void makeView(handle self, bool factors) {
    py::object ax = self.attr("ax");
    viewFromScratch(ax);
    struct Pair {
        const char *a, *b, *f, *set;
        bool x;
    };
    for (const Pair& p : {Pair{"t1", "t2", "fx", "set_xlim", true}, Pair{"x1", "x2", "fy", "set_ylim", false}}) {
        py::object lo = self.attr(p.a), hi = self.attr(p.b);
        bool held = pairHeld(self, p.x);
        if (!vx::cmp(lo, hi, Py_NE) && !held) {
            autoscaled(ax, p.x);
            continue;
        }
        if (factors && held) {
            py::object f = self.attr(p.f);
            lo = vx::mul(f, lo);
            hi = vx::mul(f, hi);
            if (!finiteLimit(lo) || !finiteLimit(hi)) continue;  // a script's factor: the axis as shown
        }
        applyPair(ax, p.set, lo, hi);
    }
}

// Whether the view will turn an axis from scaling itself to a pair or back
// (the pairs' state is part of the look an update in place needs kept).
bool turnsScaling(handle self, handle ax) {
    for (bool x : {true, false}) {
        bool scaled = !vx::cmp(self.attr(x ? "t1" : "x1"), self.attr(x ? "t2" : "x2"), Py_NE) && !pairHeld(self, x);
        if (scaled != truthy(ax.attr(x ? "get_autoscalex_on" : "get_autoscaley_on")())) return true;
    }
    return false;
}

// The view after the chart's calls, made once; bars made anew, or as their
// chart left them, kept so under it for the next call's update in place.
template <bool Factors>
void viewed(handle self) {
    std::optional<ViewMark> m = viewMarked(self);
    if (!m) return;
    py::object ax = self.attr("ax");
    py::object made = ownBars(ax);
    bool rekeep = !m->remade && !made.is_none() && turnsScaling(self, ax) &&
                  own::unchanged(ax, made[py::int_(0)].attr("patches"));
    makeView(self, Factors);
    viewMade(self);
    if (made.is_none()) return;
    if (!m->remade && m->call) own::freshTicks(ax);  // ticks as a plain redraw's
    if (m->remade || rekeep) own::keep(ax, made[py::int_(0)].attr("patches"));
}

template <bool Factors>
void shown(handle self) {
    std::optional<ViewMark> m = takeView(self);
    if (!m) return;
    py::object ax = self.attr("ax");
    py::object made = ownBars(ax);
    if (!m->call || made.is_none()) {
        redraw(self);
    } else {
        blit::showAll(*m->call, self, ax, made[py::int_(0)].attr("patches"), made[py::int_(1)], m->dirty || m->rebuilt);
    }
}

}  // namespace

void show(handle self, bool factors) {
    if (factors)
        charts::show<viewed<true>, shown<true>>(self);
    else
        charts::show<viewed<false>, shown<false>>(self);
}

}  // namespace bars

bool finiteLimit(handle v) {
    PyObject* f = PyNumber_Float(v.ptr());
    if (!f) {
        vx::dropException();
        return true;
    }
    double d = PyFloat_AS_DOUBLE(f);
    Py_DECREF(f);
    return std::isfinite(d);
}

}  // namespace vx::charts
