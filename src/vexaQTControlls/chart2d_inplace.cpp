// The line kinds' view and data roads, and QvStem's update in place (chart2d.h).
#include "../charts/redraw.h"
#include "chart2d.h"

#include "../charts/QvPlotBlit.h"
#include "../charts/bars.h"
#include "../charts/logcharts.h"
#include "../charts/ownlook.h"
#include "../charts/view.h"

#include <cmath>
#include <optional>
#include <string_view>

using namespace pybind11::literals;

namespace vx::chart2d {

namespace {

bool differs(handle a, handle b) { return vx::cmp(a, b, Py_NE); }

// A 1-D numeric sequence with only finite items, as plot() keeps it; None otherwise.
py::object finiteData(handle np, handle v, long n) {
    if (numeric(np, v) != n) return py::none();
    py::object a = np.attr("atleast_1d")(v);
    if (!vx::truthy(np.attr("isfinite")(a).attr("all")())) return py::none();
    return a;
}

}  // namespace

bool lineKind(const Kind& kind) {
    std::string_view draw = kind.draw;
    return draw != "stem" && draw != "bar";
}

namespace {

// Whether setValue2D of a line kind may put (t, x) into the curve the last
// full redraw made, in place of clearing and plotting anew: the axes hold
// only it, with the same title, colours, scales and look (vx::own), and the
// data are one curve.  Nothing is touched.
bool reusable(vx::Call& c, handle self, handle t, handle x) {
    py::object ax = self.attr("ax");
    py::object line = vx::getattr(ax, "_vexa_curve", py::none());
    if (line.is_none()) return false;
    py::list lines = ax.attr("lines");
    if (py::len(lines) != 1 || !py::object(lines[0]).is(line) || !bare(ax, {"lines"})) return false;
    py::object made = vx::getattr(line, "_vexa_made", py::none());
    if (made.is_none() || differs(made, madeLook(self, ax))) return false;
    py::object np = c.g("np");
    long n = numeric(np, x);
    if (n < 0 || numeric(np, t) != n) return false;
    return vx::own::unchanged(ax, py::make_tuple(line));
}

const Kind kViewKinds[] = {{"plot", true, true},
                           {"semilogx", false, false},
                           {"semilogy", false, false},
                           {"loglog", false, false},
                           {"stem", false, false}};

// The stems of the last full redraw (heads, stem lines, base line) while
// the axes hold only them, with what made them; else None.
py::object ownStems(handle self, handle ax) {
    py::object made = vx::getattr(ax, "_vexa_stem", py::none());
    if (made.is_none()) return py::none();
    py::object box = made[py::int_(0)];
    py::object head = box.attr("markerline"), stems = box.attr("stemlines"), base = box.attr("baseline");
    py::list lines = ax.attr("lines"), colls = ax.attr("collections"), boxes = ax.attr("containers");
    if (py::len(lines) != 2 || !py::object(lines[0]).is(head) || !py::object(lines[1]).is(base)) return py::none();
    if (py::len(colls) != 1 || !py::object(colls[0]).is(stems)) return py::none();
    if (py::len(boxes) != 1 || !py::object(boxes[0]).is(box)) return py::none();
    if (!bare(ax, {"lines", "collections"}) || differs(made[py::int_(1)], madeLook(self, ax))) return py::none();
    return py::make_tuple(head, stems, base);
}

// The curve of the last full redraw of a line kind, while the axes hold
// only it; else None.
py::object ownLine(handle ax) {
    py::object line = vx::getattr(ax, "_vexa_curve", py::none());
    py::list lines = ax.attr("lines");
    if (line.is_none() || py::len(lines) != 1 || !py::object(lines[0]).is(line) || !bare(ax, {"lines"}))
        return py::none();
    return line;
}

// Whether an axis's view (lo, hi) ascends and its data has a finite end:
// matplotlib then scales it to the data as it would a new axes' view.
bool ascendsOverData(handle view, handle data) {
    double lo = py::float_(view[py::int_(0)]), hi = py::float_(view[py::int_(1)]);
    if (!(lo <= hi)) return false;
    for (int i = 0; i < 2; ++i)
        if (std::isfinite(static_cast<double>(py::float_(data[py::int_(i)])))) return true;
    return false;
}

// The view of a line kind, made from all the chart holds: its scales (once
// it shows data); each axis at its stored pair, times the zoom factor for
// QvPlot and on an axis a zoom button or an equal pair of a limit call holds
// (until the next data call), else scaled by matplotlib to every curve.  A
// pair whose factor (a script's) makes it infinite leaves its axis as shown.
void makeView(const Kind& kind, handle self) {
    py::object ax = self.attr("ax");
    if (!vx::isInt(self.attr("x")) || py::len(ax.attr("lines")) > 0) vx::charts::setScales(ax, logT(kind), logX(kind));
    vx::charts::viewFromScratch(ax);
    ax.attr("relim")();  // the data limits of every curve the axes hold (the stems': their heads and base)
    if (!lineKind(kind)) vx::charts::stemLimits(ax);  // the base 0 where a NaN time leaves the base line out
    struct Pair {
        const char *a, *b, *f, *set;
        bool x;
    };
    bool scaled[2] = {false, false};  // x, y
    for (const Pair& p : {Pair{"t1", "t2", "fx", "set_xlim", true}, Pair{"x1", "x2", "fy", "set_ylim", false}}) {
        py::object lo = self.attr(p.a), hi = self.attr(p.b);
        bool held = vx::charts::pairHeld(self, p.x);
        if (!differs(lo, hi) && !held) {
            scaled[p.x ? 0 : 1] = true;
            continue;
        }
        if (kind.zoomed || held) {
            py::object f = self.attr(p.f);
            lo = vx::mul(f, lo);
            hi = vx::mul(f, hi);
            if (!finiteLimit(lo) || !finiteLimit(hi)) continue;
        }
        vx::charts::applyPair(ax, p.set, lo, hi);
    }
    // the axes with no pair scaled by matplotlib to the data, as from a new
    // axes' view (no turn of an earlier pair stays), in one scaling as plain
    // relim and autoscale_view
    if (!scaled[0] && !scaled[1]) return;
    py::object view = ax.attr("viewLim"), data = ax.attr("dataLim");
    for (bool X : {true, false}) {
        if (!scaled[X ? 0 : 1]) continue;
        ax.attr(X ? "set_autoscalex_on" : "set_autoscaley_on")(true);
        const char* interval = X ? "intervalx" : "intervaly";
        if (ascendsOverData(view.attr(interval), data.attr(interval))) continue;
        view.attr(interval) = py::make_tuple(0.0, 1.0);
    }
    ax.attr("autoscale_view")("scalex"_a = scaled[0], "scaley"_a = scaled[1]);
}

// The view after the chart's calls, made once; then its pixels: where the
// axes hold only the curve of the last full redraw, it drawn over the kept
// background (vx::blit; whole where anything else changed), else the
// figure drawn whole.
template <int K>
void viewed(handle self) {
    std::optional<vx::charts::ViewMark> m = vx::charts::viewMarked(self);
    if (!m) return;
    const Kind& kind = kViewKinds[K];
    makeView(kind, self);
    vx::charts::viewMade(self);
    py::object ax = self.attr("ax");
    bool stem = !lineKind(kind);
    py::object own = stem ? ownStems(self, ax) : ownLine(ax);
    if (m->call && !own.is_none()) {  // axes made anew: their look kept; else ticks as a plain redraw's
        if (m->remade)
            vx::own::keep(ax, stem ? own : py::object(py::make_tuple(own)));
        else
            vx::own::freshTicks(ax);
    }
}

template <int K>
void shown(handle self) {
    std::optional<vx::charts::ViewMark> m = vx::charts::takeView(self);
    if (!m) return;
    const Kind& kind = kViewKinds[K];
    py::object ax = self.attr("ax");
    bool stem = !lineKind(kind);
    py::object own = stem ? ownStems(self, ax) : ownLine(ax);
    if (!m->call || own.is_none()) {
        vx::charts::redraw(self);
        return;
    }
    if (stem)
        vx::blit::showAll(*m->call, self, ax, own, lookOf(self), m->dirty || m->rebuilt);
    else
        vx::blit::show(*m->call, self, ax, own, lookOf(self), m->dirty || m->rebuilt);
}

}  // namespace

void show(const Kind& kind, handle self) {
    std::string_view draw = kind.draw;
    if (draw == "bar") {
        vx::charts::bars::show(self, true);
        return;
    }
    void (*f)(handle) = draw == "plot"       ? vx::charts::show<viewed<0>, shown<0>>
                        : draw == "semilogx" ? vx::charts::show<viewed<1>, shown<1>>
                        : draw == "semilogy" ? vx::charts::show<viewed<2>, shown<2>>
                        : draw == "loglog"   ? vx::charts::show<viewed<3>, shown<3>>
                                             : vx::charts::show<viewed<4>, shown<4>>;
    f(self);
}

void setLine(vx::Call& c, const Kind& kind, handle self, handle t, handle x) {
    py::object ax = self.attr("ax");
    bool reuse = reusable(c, self, t, x);
    vx::charts::markView(c, self, !reuse);
    vx::charts::releasePairs(self);
    if (kind.traces) {
        self.attr("tt") = py::list();
        self.attr("xx") = py::list();
    }
    if (reuse) {
        py::object line = ax.attr("_vexa_curve");
        line.attr("set_data")(t, x);
        if (vx::blit::grid(ax, self.attr("cf2"))) vx::own::keep(ax, py::make_tuple(line));
    } else {
        ax.attr("_vexa_stem") = py::none();
        vx::charts::bars::forget(ax);
        vx::charts::clearAxes(ax);
        ax.attr("set_title")(self.attr("title"), "color"_a = self.attr("cf1"));
        py::object made = ax.attr(kind.draw)(t, x, self.attr("cf3"));
        ax.attr("grid")("color"_a = self.attr("cf2"), "linestyle"_a = "-.", "linewidth"_a = 0.5);
        // the one curve a later setValue2D may move in place, with what made it
        ax.attr("_vexa_curve") = py::none();
        if (py::len(made) == 1) {
            py::object line = made[py::int_(0)];
            line.attr("_vexa_made") = madeLook(self, ax);
            ax.attr("_vexa_curve") = line;
        }
    }
    show(kind, self);
}

void addLine(vx::Call& c, const Kind& kind, handle self, handle t, handle x) {
    vx::charts::markView(c, self, false);
    vx::charts::releasePairs(self);
    self.attr("ax").attr(kind.draw)(t, x, self.attr("cf3"));
    self.attr("tt").attr("append")(t);
    self.attr("xx").attr("append")(x);
    show(kind, self);
}

namespace {

// The stems' new data (T, X: n finite values each) put into the drawn stems.
void stemsMoved(handle np, handle artists, handle T, handle X, long n) {
    py::object segs = np.attr("zeros")(py::make_tuple(n, 2, 2));
    py::object all = py::slice(py::none(), py::none(), py::none());
    auto at = [&](int i, int j) { return py::make_tuple(all, i, j); };
    segs[at(0, 0)] = T;
    segs[at(1, 0)] = T;
    segs[at(1, 1)] = X;
    artists[py::int_(1)].attr("set_segments")(segs);
    artists[py::int_(0)].attr("set_data")(T, X);
    py::list ends;
    ends.append(np.attr("min")(T));
    ends.append(np.attr("max")(T));
    artists[py::int_(2)].attr("set_xdata")(ends);
}

}  // namespace

void setStems(vx::Call& c, const Kind& kind, handle self, handle t, handle x) {
    py::object ax = self.attr("ax"), np = c.g("np");
    // the data go into the stems of the last full redraw while the axes hold
    // only them, nothing else changed (vx::own), the data finite (the view,
    // made from the heads and the base line, scales to them as to new stems)
    py::object artists = ownStems(self, ax), T, X;
    long n = numeric(np, x);
    bool reuse = !artists.is_none() && n >= 0;
    if (reuse) {
        T = finiteData(np, t, n);
        X = finiteData(np, x, n);
        reuse = !T.is_none() && !X.is_none() && vx::own::unchanged(ax, artists);
    }
    vx::charts::markView(c, self, !reuse);
    vx::charts::releasePairs(self);
    if (reuse) {
        stemsMoved(np, artists, T, X, n);
        if (vx::blit::grid(ax, self.attr("cf2"))) vx::own::keep(ax, artists);
    } else {
        ax.attr("_vexa_stem") = py::none();
        vx::charts::bars::forget(ax);
        vx::charts::clearAxes(ax);
        ax.attr("set_title")(self.attr("title"), "color"_a = self.attr("cf1"));
        py::object cf3 = self.attr("cf3");
        py::object box = ax.attr("stem")(t, x, "linefmt"_a = cf3, "markerfmt"_a = " ", "basefmt"_a = py::none());
        ax.attr("_vexa_stem") = py::make_tuple(box, madeLook(self, ax));
        ax.attr("grid")("color"_a = self.attr("cf2"), "linestyle"_a = "-.", "linewidth"_a = 0.5);
        ax.attr("_vexa_curve") = py::none();
    }
    show(kind, self);
}

}  // namespace vx::chart2d
