// The line kinds' view and data roads, and QvStem's update in place (chart2d.h).
#include "../charts/redraw.h"
#include "chart2d.h"

#include "../charts/QvPlotBlit.h"
#include "../charts/bars.h"
#include "../charts/logcharts.h"
#include "../charts/ownlook.h"
#include "../charts/view.h"

#include <optional>
#include <string_view>

using namespace pybind11::literals;

namespace vx::chart2d {

namespace {

bool ne(handle a, handle b) { return vx::cmp(a, b, Py_NE); }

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
    if (made.is_none() || ne(made, madeLook(self, ax))) return false;
    py::object np = c.g("np");
    long n = numeric(np, x);
    if (n < 0 || numeric(np, t) != n) return false;
    return vx::own::unchanged(ax, py::make_tuple(line));
}

const Kind kViewKinds[] = {
    {"plot", true, true}, {"semilogx", false, false}, {"semilogy", false, false}, {"loglog", false, false}};

// The view of a line kind, made from all the chart holds: its scales (once
// it shows data); each axis at its stored pair, times the zoom factor for
// QvPlot and on an axis a zoom button or an equal pair of a limit call holds
// (until the next data call), else scaled by matplotlib to every curve.  A
// pair whose factor (a script's) makes it infinite leaves its axis as shown.
void makeView(const Kind& kind, handle self) {
    py::object ax = self.attr("ax");
    if (!vx::isInt(self.attr("x")) || py::len(ax.attr("lines")) > 0) vx::charts::setScales(ax, logT(kind), logX(kind));
    vx::charts::viewFromScratch(ax);
    bool relimmed = false;
    auto relim = [&] {
        if (!relimmed) ax.attr("relim")();  // the data limits of every curve the axes hold
        relimmed = true;
    };
    struct Pair {
        const char *a, *b, *f, *set;
        bool x;
    };
    for (const Pair& p : {Pair{"t1", "t2", "fx", "set_xlim", true}, Pair{"x1", "x2", "fy", "set_ylim", false}}) {
        py::object lo = self.attr(p.a), hi = self.attr(p.b);
        bool held = vx::charts::pairHeld(self, p.x);
        if (!ne(lo, hi) && !held) {
            relim();
            vx::charts::autoscaled(ax, p.x);
            continue;
        }
        if (kind.zoomed || held) {
            py::object f = self.attr(p.f);
            lo = vx::mul(f, lo);
            hi = vx::mul(f, hi);
            if (!finiteLimit(lo) || !finiteLimit(hi)) continue;
        }
        if ((p.x ? logT(kind) : logX(kind)) && (vx::plotargs::ignoredOnLog(lo) || vx::plotargs::ignoredOnLog(hi)))
            relim();
        vx::charts::applyPair(ax, p.set, lo, hi);
    }
}

// The chart shown after its calls: the view made once, then, where the axes
// hold only the curve of the last full redraw, it drawn over the kept
// background (vx::blit; whole where anything else changed), else the
// figure drawn whole.
template <int K>
void shown(handle self) {
    std::optional<vx::charts::ViewMark> m = vx::charts::takeView(self);
    if (!m) return;
    makeView(kViewKinds[K], self);
    py::object ax = self.attr("ax");
    py::object line = vx::getattr(ax, "_vexa_curve", py::none());
    py::list lines = ax.attr("lines");
    if (!m->call || line.is_none() || py::len(lines) != 1 || !py::object(lines[0]).is(line) || !bare(ax, {"lines"})) {
        vx::charts::redraw(self);
        return;
    }
    if (!m->rebuilt) vx::own::freshTicks(ax);
    vx::blit::show(*m->call, self, ax, line, lookOf(self), m->dirty || m->rebuilt);
    if (m->rebuilt) vx::own::keep(ax, py::make_tuple(line));
}

}  // namespace

void show(const Kind& kind, handle self) {
    std::string_view draw = kind.draw;
    void (*f)(handle) = draw == "plot"       ? shown<0>
                        : draw == "semilogx" ? shown<1>
                        : draw == "semilogy" ? shown<2>
                                             : shown<3>;
    vx::drawOnce(self, f);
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
    self.attr("ax").attr(kind.draw)(t, x, self.attr("cf3"));
    self.attr("tt").attr("append")(t);
    self.attr("xx").attr("append")(x);
    show(kind, self);
}

// setValue2D of QvStem on axes that hold only the stems of the last full
// redraw, both limit pairs set and nothing else changed (vx::own): the stem lines,
// their heads and the base line take the new data in place of clearing and
// stemming anew, and only they are drawn again where nothing else changed
// (vx::blit).  False (nothing touched) when
// the full redraw would build anything else, or scale an axis to the data.
bool stemsInPlace(vx::Call& c, handle self, handle t, handle x) {
    py::object ax = self.attr("ax");
    py::object made = vx::getattr(ax, "_vexa_stem", py::none());
    if (made.is_none()) return false;
    py::object box = made[py::int_(0)];
    py::object head = box.attr("markerline"), stems = box.attr("stemlines"), base = box.attr("baseline");
    py::list lines = ax.attr("lines"), colls = ax.attr("collections"), boxes = ax.attr("containers");
    if (py::len(lines) != 2 || !py::object(lines[0]).is(head) || !py::object(lines[1]).is(base)) return false;
    if (py::len(colls) != 1 || !py::object(colls[0]).is(stems)) return false;
    if (py::len(boxes) != 1 || !py::object(boxes[0]).is(box)) return false;
    if (!bare(ax, {"lines", "collections"}) || ne(made[py::int_(1)], madeLook(self, ax))) return false;
    py::object t1 = self.attr("t1"), t2 = self.attr("t2"), x1 = self.attr("x1"), x2 = self.attr("x2");
    if (!ne(t1, t2) || !ne(x1, x2)) return false;
    py::object np = c.g("np");
    long n = numeric(np, x);
    if (n < 0) return false;
    py::object T = finiteData(np, t, n), X = finiteData(np, x, n);
    if (T.is_none() || X.is_none()) return false;
    py::object artists = py::make_tuple(head, stems, base);
    if (!vx::own::unchanged(ax, artists)) return false;

    bool dirty = vx::blit::changed(self.attr("fig"));
    py::object segs = np.attr("zeros")(py::make_tuple(n, 2, 2));
    py::object all = py::slice(py::none(), py::none(), py::none());
    auto at = [&](int i, int j) { return py::make_tuple(all, i, j); };
    segs[at(0, 0)] = T;
    segs[at(1, 0)] = T;
    segs[at(1, 1)] = X;
    ax.attr("set_xlim")(py::make_tuple(t1, t2));
    ax.attr("set_ylim")(py::make_tuple(x1, x2));
    stems.attr("set_segments")(segs);
    head.attr("set_data")(T, X);
    py::list ends;
    ends.append(np.attr("min")(T));
    ends.append(np.attr("max")(T));
    base.attr("set_xdata")(ends);
    ax.attr("relim")();
    if (vx::blit::grid(ax, self.attr("cf2"))) vx::own::keep(ax, artists);
    vx::own::freshTicks(ax);
    vx::blit::showAll(c, self, ax, artists, lookOf(self), dirty);
    return true;
}

}  // namespace vx::chart2d
