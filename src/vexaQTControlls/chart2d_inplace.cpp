// The line charts' and QvStem's updates in place of a full redraw (chart2d.h).
#include "../charts/redraw.h"
#include "chart2d.h"

#include "../charts/QvPlotBlit.h"
#include "../charts/ownlook.h"
#include "../charts/view.h"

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

// setValue2D of the line kinds on axes that hold only the curve the last full
// redraw made, with the same title, colours, scales and look (vx::own): the
// curve's data and the limits are set in place of clearing and plotting anew,
// and only the curve is drawn when nothing else changed.  False (nothing
// touched) when the full redraw would build anything else.
bool movedInPlace(vx::Call& c, const Kind& kind, handle self, handle t, handle x) {
    std::string draw = kind.draw;
    if (draw == "stem" || draw == "bar") return false;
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
    if (!vx::own::unchanged(ax, py::make_tuple(line))) return false;

    bool dirty = vx::blit::changed(self.attr("fig"));
    ax.attr("set_autoscalex_on")(true);
    ax.attr("set_autoscaley_on")(true);
    line.attr("set_data")(t, x);
    ax.attr("relim")();
    vx::charts::freshView(ax);  // no finite data: the empty range, as the full redraw
    ax.attr("autoscale_view")();
    // the pairs last, as the full redraw applies them after the curve: an end
    // a log axis ignores (at or below 0) follows the new data
    applyLimits(kind, self, ax);
    if (vx::blit::grid(ax, self.attr("cf2"))) vx::own::keep(ax, py::make_tuple(line));
    vx::own::freshTicks(ax);
    vx::blit::show(c, self, ax, line, lookOf(self), dirty);
    if (kind.traces) {
        self.attr("tt") = py::list();
        self.attr("xx") = py::list();
    }
    return true;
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
