// QvPlot: data operations and limits.
#include "../charts/QvPlotBlit.h"
#include "../charts/logcharts.h"
#include "../charts/ownlook.h"
#include "../charts/panels/args.h"
#include "../charts/plotargs.h"
#include "../charts/redraw.h"
#include "../charts/view.h"
#include "../core/convert.h"
#include "../core/ndbuf.h"
#include "QvPlot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

using namespace pybind11::literals;

namespace vx::plot {

using vx::add, vx::mul, vx::sub;
using vx::plotargs::Draw;

namespace {

// Whether the chart's scale code (xscale, yscale) makes that axis log; the
// siblings without one have none.
bool logAt(handle self, const char* scale) { return vx::eq(vx::getattr(self, scale, py::int_(0)), py::int_(1)); }

// (min, max) of the values a, or None when it has none.
py::object rangeOf(handle np, handle a) {
    if (py::cast<long>(a.attr("size")) == 0) return py::none();
    return py::make_tuple(np.attr("min")(a), np.attr("max")(a));
}

py::object colour(handle self, handle c) {
    return c.is_none() ? py::object(self.attr("cf3")) : py::reinterpret_borrow<py::object>(c);
}

// Agg crashes on a line whose width in pixels overflows: a wider one is refused.
void checkWidth(const char* where, handle lw) {
    if (!lw.is_none() && vx::toDouble(lw) > 1e6)
        vx::wrongArgument(PyExc_ValueError, where, "lw", "a line width of at most 1e6 points", lw);
}

py::object plotCurve(handle self, handle t, handle x, handle c, handle lw) {
    py::object ax = self.attr("ax");
    if (lw.is_none()) return ax.attr("plot")(t, x, colour(self, c));
    return ax.attr("plot")(t, x, colour(self, c), "linewidth"_a = lw);
}

void gridOn(handle self) {
    self.attr("ax").attr("grid")("color"_a = self.attr("cf2"), "linestyle"_a = "-.", "linewidth"_a = 0.5);
}

// t = arange(len(x)) * dx
py::object abscissa(const vx::Call& call, handle dx, handle x) { return vx::charts::abscissa(call, dx, x); }

// The chart redrawn, the added curves forgotten.
void drawnAlone(handle self) {
    vx::charts::redraw(self);
    self.attr("tt") = py::list();
    self.attr("xx") = py::list();
}

// A curve of plain float64 vectors (t, x) of one length: lo and hi take in
// the least and greatest value of its axis (t: ofT, else x) at the points
// plot() draws (both coordinates finite), in one pass.  False, nothing
// taken, for any other curve.
bool plainRange(handle np, handle t, handle x, bool ofT, double& lo, double& hi) {
    auto plain = [&](handle a) {
        return Py_TYPE(a.ptr()) == reinterpret_cast<PyTypeObject*>(np.attr("ndarray").ptr()) &&
               py::len(a.attr("shape")) == 1 && eq(a.attr("dtype"), np.attr("dtype")("float64"));
    };
    if (!plain(t) || !plain(x) || py::len(t) != py::len(x)) return false;
    vx::F64In T = vx::readF64(t, np), X = vx::readF64(x, np);
    const double* v = ofT ? T.p : X.p;
    for (size_t i = 0; i < T.n; ++i) {
        if (!std::isfinite(T.p[i]) || !std::isfinite(X.p[i])) continue;
        lo = std::min(lo, v[i]);
        hi = std::max(hi, v[i]);
    }
    return true;
}

// The automatic limits of an axis (t: ofT, else x) over the points plot()
// draws of the curves (t, x) in ts, xs (both coordinates finite, none
// masked): their range, widened by a tenth of the magnitude on each side
// when flat so it never turns over; None without such points.
py::object autoRangeOf(handle np, const std::vector<py::object>& ts, const std::vector<py::object>& xs, bool ofT) {
    py::list parts;
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;  // of the plain curves, read in place
    for (size_t i = 0; i < ts.size(); ++i)
        if (!plainRange(np, ts[i], xs[i], ofT, lo, hi)) parts.append(vx::plotargs::drawn(ts[i], xs[i], ofT));
    if (lo <= hi) parts.append(np.attr("array")(py::make_tuple(lo, hi)));
    if (py::len(parts) == 0) return py::none();  // no point drawn
    py::object r = rangeOf(np, np.attr("concatenate")(parts));
    if (r.is_none()) return r;
    py::object m = r[py::int_(0)], M = r[py::int_(1)];
    if (ne(m, M)) return r;
    py::object abs = vx::builtin("abs");
    py::float_ k(0.1);
    return py::make_tuple(sub(m, mul(k, abs(m))), add(M, mul(k, abs(M))));
}

py::object autoRange(handle np, handle t, handle x, bool ofT) {
    // every point drawn (plain arrays of one shape, all finite): the range of the axis's own values
    if (!vx::plotargs::masked(t) && !vx::plotargs::masked(x) && vx::hasattr(t, "dtype") && vx::hasattr(x, "dtype") &&
        eq(t.attr("shape"), x.attr("shape")) && vx::truthy(np.attr("isfinite")(t).attr("all")()) &&
        vx::truthy(np.attr("isfinite")(x).attr("all")())) {
        py::object r = rangeOf(np, ofT ? t : x);
        if (r.is_none() || ne(r[py::int_(0)], r[py::int_(1)])) return r;
    }
    return autoRangeOf(np, {py::reinterpret_borrow<py::object>(t)}, {py::reinterpret_borrow<py::object>(x)}, ofT);
}

long count(handle seq) { return long(py::len(seq)); }

}  // namespace

void relimCurves(handle self, handle ax) {
    py::list cross;  // the crosshair's lines shown
    for (const char* name : {"line2", "line3"}) {
        py::object lines = vx::getattr(self, name, py::int_(0));
        if (vx::isInt(lines)) continue;
        for (py::handle l : lines)
            if (vx::truthy(l.attr("get_visible")())) cross.append(l);
    }
    if (py::len(cross) == 0) {
        ax.attr("relim")();
        return;
    }
    for (py::handle l : cross) l.attr("set_visible")(false);
    try {
        ax.attr("relim")("visible_only"_a = true);
    } catch (...) {
        for (py::handle l : cross) l.attr("set_visible")(true);
        throw;
    }
    for (py::handle l : cross) l.attr("set_visible")(true);
}

namespace {

// The curves the chart shows: its own (unless the no-data form) and every
// added one.
void curves(handle self, std::vector<py::object>& ts, std::vector<py::object>& xs) {
    if (!vx::isInt(self.attr("x"))) {
        ts.push_back(self.attr("t"));
        xs.push_back(self.attr("x"));
    }
    py::object tt = self.attr("tt"), xx = self.attr("xx");
    for (size_t i = 0, n = std::min(py::len(tt), py::len(xx)); i < n; ++i) {
        ts.push_back(tt[py::int_(i)]);
        xs.push_back(xx[py::int_(i)]);
    }
}

// The view, made from all the chart holds: the scales of xscale and yscale;
// each axis at its stored pair (an end its log axis ignores following every
// curve; an equal one a limit call set as given), else at the range of the points all curves draw (widened when
// flat), else, with no such point, scaled by matplotlib as a new axes.
void makeView(handle self) {
    py::object ax = self.attr("ax"), np = vx::import("numpy");
    bool logT = logAt(self, "xscale"), logX = logAt(self, "yscale");
    std::vector<py::object> ts, xs;
    curves(self, ts, xs);
    if (!ts.empty()) vx::charts::setScales(ax, logT, logX);  // axes with no data yet stay as made
    vx::charts::viewFromScratch(ax);
    bool relimmed = false;
    auto relim = [&] {
        if (!relimmed) relimCurves(self, ax);
        relimmed = true;
    };
    for (bool X : {false, true}) {
        py::object lo = self.attr(X ? "t1" : "x1"), hi = self.attr(X ? "t2" : "x2");
        const char* setter = X ? "set_xlim" : "set_ylim";
        if (!ne(lo, hi) && !vx::charts::pairHeld(self, X)) {
            py::object r = ts.empty()       ? py::object(py::none())
                           : ts.size() == 1 ? autoRange(np, ts[0], xs[0], X)
                                            : autoRangeOf(np, ts, xs, X);
            if (r.is_none()) {
                relim();
                vx::charts::autoscaled(ax, X);
                continue;
            }
            lo = r[py::int_(0)];
            hi = r[py::int_(1)];
        }
        // an end a log axis ignores follows the data limits
        if ((X ? logT : logX) && (vx::plotargs::ignoredOnLog(lo) || vx::plotargs::ignoredOnLog(hi))) relim();
        vx::charts::applyPair(ax, setter, lo, hi);
    }
}

// The chart's own curve, while the axes hold only it; else None.
py::object ownCurve(handle self, handle ax) {
    py::object ccc = self.attr("ccc");
    py::list children = ax.attr("_children");
    if (ccc.is_none() || count(children) != 1 || !py::object(children[0]).is(ccc)) return py::none();
    return ccc;
}

// The view after the chart's calls, made once from all it holds; the look
// of axes made anew kept for the next call's update in place.
void viewed(handle self) {
    std::optional<vx::charts::ViewMark> m = vx::charts::viewMarked(self);
    if (!m) return;
    makeView(self);
    vx::charts::viewMade(self);
    py::object ax = self.attr("ax"), ccc = ownCurve(self, ax);
    if (m->call && !ccc.is_none()) {  // axes made anew: their look kept; else ticks as a plain redraw's
        if (m->remade)
            vx::own::keep(ax, py::make_tuple(ccc));
        else
            vx::own::freshTicks(ax);
    }
}

// The chart's pixels after its calls: where the axes hold only the chart's
// own curve, that curve drawn over the kept background (vx::blit; whole
// where anything else changed), else the figure drawn whole.
void shown(handle self) {
    std::optional<vx::charts::ViewMark> m = vx::charts::takeView(self);
    if (!m) return;
    py::object ax = self.attr("ax"), ccc = ownCurve(self, ax);
    if (!m->call || ccc.is_none()) {
        vx::charts::redraw(self);
        return;
    }
    py::object look = py::make_tuple(py::getattr(ccc, "_vexa_style"), self.attr("cf2"));
    vx::blit::show(*m->call, self, ax, ccc, look, m->dirty || m->rebuilt);
}

// One limit pair stored and the chart shown at it (its view made again); a
// pair its log axis (scale 1) cannot label is refused before.
void setLimits(const vx::Call& call, handle self, const char* lo, const char* hi, const char* setter, handle v1,
               handle v2) {
    bool x = setter[4] == 'x';
    vx::charts::checkLogPair(call.qualname(), self.attr("ax"), x, logAt(self, x ? "xscale" : "yscale"),
                             x ? "tt1" : "xx1", v1, x ? "tt2" : "xx2", v2);
    vx::charts::markView(call, self, false);
    vx::charts::holdPair(self, x, vx::eq(v1, v2));
    self.attr(lo) = v1;
    self.attr(hi) = v2;
    vx::plotargs::pairStored(self, x, v1, v2);
    vx::charts::show<viewed, shown>(self);
}

// Whether the axes show no data yet: no curve drawn, none set.  The first
// curve added then makes the axes as setValue2D would (axesAnew).
bool noData(handle self) {
    py::object ax = self.attr("ax");
    return vx::isInt(self.attr("x")) && count(ax.attr("lines")) == 0 && count(ax.attr("collections")) == 0;
}

// The axes as setValue2D makes them before its curve: cleared, the grid.
void axesAnew(handle self) {
    vx::charts::clearAxes(self.attr("ax"));
    gridOn(self);
}

// What the curve was plotted with; set on the curve by the full redraw, an
// in-place update needs it unchanged.
py::object styleOf(handle c, handle lw) { return py::make_tuple(c, lw); }

// Whether setValue2D may put (t, x) into the drawn curve in place of a clear
// and a new plot: the axes hold only that plain curve, in the same style,
// with what the last full redraw kept (vx::own); nothing is touched.
bool reusable(const vx::Call& call, handle self, handle t, handle x, handle c, handle lw) {
    py::object ccc = self.attr("ccc");
    if (ccc.is_none()) return false;
    if (vx::plotargs::masked(t) || vx::plotargs::masked(x)) return false;
    py::object ax = self.attr("ax");
    py::object lines = ax.attr("lines");
    if (count(lines) != 1 || !py::object(lines[py::int_(0)]).is(ccc)) return false;
    for (const char* kind : {"texts", "patches", "collections", "images", "tables", "artists"})
        if (count(ax.attr(kind)) != 0) return false;
    if (!ax.attr("get_legend")().is_none()) return false;
    py::str empty("");
    for (const char* loc : {"left", "center", "right"})
        if (ne(ax.attr("get_title")(loc), empty)) return false;
    if (ne(ax.attr("get_xlabel")(), empty) || ne(ax.attr("get_ylabel")(), empty)) return false;
    py::str linear("linear"), log("log");
    if (ne(ax.attr("get_xscale")(), logAt(self, "xscale") ? log : linear) ||
        ne(ax.attr("get_yscale")(), logAt(self, "yscale") ? log : linear))
        return false;
    if (ne(styleOf(colour(self, c), lw), vx::getattr(ccc, "_vexa_style", py::none()))) return false;
    py::object np = call.g("np");
    if (py::cast<long>(np.attr("ndim")(t)) != 1 || py::cast<long>(np.attr("ndim")(x)) != 1) return false;
    long n = count(x);
    if (n == 0 || count(t) != n) return false;
    return vx::own::unchanged(ax, py::make_tuple(ccc));
}

}  // namespace

void setValue2D(vx::Call& call, handle self, handle t0, handle x0, handle c, handle lw) {
    checkWidth("QvPlot.setValue2D", lw);
    auto [t, x] = vx::plotargs::curve(call.qualname(), t0, x0, Draw::lines);
    vx::plotargs::logAxes(call.qualname(), self, t, x, logAt(self, "xscale"), logAt(self, "yscale"));
    self.attr("t") = t;
    self.attr("x") = x;
    if (vx::isInt(x)) return;
    self.attr("add") = 0;
    bool reuse = reusable(call, self, t, x, c, lw);
    vx::charts::markView(call, self, !reuse, reuse);
    vx::charts::releasePairs(self);
    self.attr("tt") = py::list();
    self.attr("xx") = py::list();
    py::object ax = self.attr("ax");
    if (reuse) {  // the new data into the drawn curve
        py::object ccc = self.attr("ccc");
        ccc.attr("set_data")(t, x);
        if (vx::blit::grid(ax, self.attr("cf2"))) vx::own::keep(ax, py::make_tuple(ccc));
    } else {
        axesAnew(self);
        py::object ccc = plotCurve(self, t, x, c, lw)[py::int_(0)];
        ccc.attr("_vexa_style") = styleOf(colour(self, c), lw);
        self.attr("ccc") = ccc;
    }
    vx::charts::show<viewed, shown>(self);
}

void setValue2D_old(vx::Call& call, handle self, handle t0, handle x0) {
    auto [t, x] = vx::plotargs::curve(call.qualname(), t0, x0, Draw::lines);
    self.attr("t") = t;
    self.attr("x") = x;
    if (vx::isInt(x)) return;
    py::object ax = self.attr("ax");
    vx::charts::clearAxes(ax);
    py::object x1 = self.attr("x1"), x2 = self.attr("x2"), t1 = self.attr("t1"), t2 = self.attr("t2");
    if (ne(t1, t2)) ax.attr("set_xlim")(py::make_tuple(t1, t2));
    if (ne(x1, x2)) ax.attr("set_ylim")(py::make_tuple(x1, x2));
    ax.attr("plot")(t, x, self.attr("cf3"));
    gridOn(self);
    drawnAlone(self);
}

namespace {

// (t, x) of an added curve as plot() takes them, its log axes able to show
// it with every curve shown.
vx::plotargs::Data addedCurve(const vx::Call& call, handle self, handle t, handle x, handle pairs = handle()) {
    vx::plotargs::Data d = vx::plotargs::curve(call.qualname(), t, x, Draw::lines, vx::plotargs::IntX::value);
    vx::plotargs::addedLogAxes(call.qualname(), self, d.t, d.x, logAt(self, "xscale"), logAt(self, "yscale"), pairs);
    return d;
}

// The added curve plotted by plot(t, x) and kept; on axes with no data yet,
// made first as setValue2D makes them.
template <class Plot>
void addCurve(const vx::Call& call, handle self, handle t, handle x, Plot plot) {
    bool first = noData(self);
    vx::charts::markView(call, self, first);
    vx::charts::releasePairs(self);
    if (first) axesAnew(self);
    plot();
    self.attr("tt").attr("append")(t);
    self.attr("xx").attr("append")(x);
    vx::charts::show<viewed, shown>(self);
}

}  // namespace

void addValue2D(vx::Call& call, handle self, handle t0, handle x0, handle c, handle lw) {
    checkWidth("QvPlot.addValue2D", lw);
    vx::plotargs::Data d = addedCurve(call, self, t0, x0);
    addCurve(call, self, d.t, d.x, [&] { plotCurve(self, d.t, d.x, c, lw); });
    self.attr("add") = 1;
}

void addValue2D1(vx::Call& call, handle self, handle t0, handle x0, handle c) {
    vx::plotargs::Data d = addedCurve(call, self, t0, x0);
    addCurve(call, self, d.t, d.x, [&] { self.attr("ax").attr("plot")(d.t, d.x, c); });
}

void setValue2DX(vx::Call& call, handle self, handle dx, handle x, handle c, handle lw) {
    self.attr("setValue2D")(abscissa(call, dx, x), x, c, lw);
}

void addValue2DX(vx::Call& call, handle self, handle dx, handle x, handle c, handle lw) {
    self.attr("addValue2D")(abscissa(call, dx, x), x, c, lw);
}

void addValue2DX1(vx::Call& call, handle self, handle dx, handle x, handle c) {
    self.attr("addValue2D1")(abscissa(call, dx, x), x, c);
}

void setValue2DXFast(vx::Call& c, handle self, handle dx, handle x) { self.attr("setValue2D")(abscissa(c, dx, x), x); }

namespace {

// A curve's own colour: None (cf3) or a line format plot takes.
void checkLook(const std::string& where, handle c, handle lw) {
    checkWidth(where.c_str(), lw);
    if (!c.is_none()) vx::panels::args::lineFormat(where, "c", c);
}

}  // namespace

py::object checkSet(vx::Call& call, handle self, handle t, handle x, handle c, handle lw) {
    checkLook(call.qualname(), c, lw);
    return vx::plotargs::pair(call.qualname(), self, t, x, Draw::lines, logAt(self, "xscale"), logAt(self, "yscale"));
}

py::object checkSetX(vx::Call& call, handle self, handle dx, handle x, handle c, handle lw) {
    checkLook(call.qualname(), c, lw);
    return vx::plotargs::steps(call.qualname(), self, dx, x, Draw::lines, logAt(self, "xscale"), logAt(self, "yscale"));
}

py::object checkAdd(vx::Call& call, handle self, handle t, handle x, handle c, handle lw) {
    checkLook(call.qualname(), c, lw);
    addedCurve(call, self, t, x, vx::plotargs::pairsFound(self));
    return py::bool_(true);
}

py::object checkAddX(vx::Call& call, handle self, handle dx, handle x, handle c, handle lw) {
    checkLook(call.qualname(), c, lw);
    vx::plotargs::addedSteps(call.qualname(), dx, x, Draw::lines);
    addedCurve(call, self, abscissa(call, dx, x), x, vx::plotargs::pairsFound(self));
    return py::bool_(true);
}

py::object checkAdd1(vx::Call& call, handle self, handle t, handle x, handle c) {
    return checkAdd(call, self, t, x, c, py::none());
}

py::object checkAddX1(vx::Call& call, handle self, handle dx, handle x, handle c) {
    return checkAddX(call, self, dx, x, c, py::none());
}

py::object checkOld(vx::Call& call, handle self, handle t, handle x) {
    return vx::plotargs::pair(call.qualname(), self, t, x, Draw::lines);
}

py::object checkPair(vx::Call& call, handle self, handle t, handle x) {
    return vx::plotargs::pair(call.qualname(), self, t, x, Draw::lines, logAt(self, "xscale"), logAt(self, "yscale"));
}

py::object checkSteps(vx::Call& call, handle self, handle dx, handle x) {
    return vx::plotargs::steps(call.qualname(), self, dx, x, Draw::lines, logAt(self, "xscale"), logAt(self, "yscale"));
}

void setXlim(vx::Call& call, handle self, handle tt1, handle tt2) {
    setLimits(call, self, "t1", "t2", "set_xlim", tt1, tt2);
}

void setYlim(vx::Call& call, handle self, handle xx1, handle xx2) {
    setLimits(call, self, "x1", "x2", "set_ylim", xx1, xx2);
}

template <bool X>
py::object checkLim(vx::Call& call, handle self, handle v1, handle v2) {
    vx::charts::checkLogPair(call.qualname(), self.attr("ax"), X, logAt(self, X ? "xscale" : "yscale"),
                             X ? "tt1" : "xx1", v1, X ? "tt2" : "xx2", v2);
    vx::plotargs::pairChecked(self, X, v1, v2);
    return py::bool_(true);
}
template py::object checkLim<true>(vx::Call&, handle, handle, handle);
template py::object checkLim<false>(vx::Call&, handle, handle, handle);

}  // namespace vx::plot
