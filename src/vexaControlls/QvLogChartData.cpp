// The stem and log charts: data operations and limits.
#include "../charts/QvPlotBlit.h"
#include "../charts/logcharts.h"
#include "../charts/ownlook.h"
#include "../charts/plotargs.h"
#include "../charts/redraw.h"
#include "../charts/view.h"
#include "QvLogChart.h"
#include "QvPlot.h"

#include <optional>

using namespace pybind11::literals;

namespace vx::logchart {

namespace {

// The curve drawn in cf3 with the chart's draw call; the stems without
// markers.
py::object drawCurve(Chart k, handle self, handle t, handle x) {
    py::object ax = self.attr("ax");
    if (k == STEM) return ax.attr("stem")(t, x, self.attr("cf3"), "markerfmt"_a = " ", "basefmt"_a = py::none());
    return ax.attr(drawCall(k))(t, x, self.attr("cf3"));
}

// (t, x) as the chart's draw call takes them and its log axes can show them,
// checked before anything changes.
vx::plotargs::Data checkCurve(const vx::Call& c, Chart k, handle self, handle t, handle x,
                              vx::plotargs::IntX ix = vx::plotargs::IntX::noData) {
    using vx::plotargs::Draw;
    vx::plotargs::Data d = vx::plotargs::curve(c.qualname(), t, x, k == STEM ? Draw::stems : Draw::lines, ix);
    vx::plotargs::logAxes(c.qualname(), self, d.t, d.x, logScale(k, self, true), logScale(k, self, false));
    return d;
}

// An added curve (t, x) as the chart's draw call takes it (an int x is one
// value), its log axes able to show it with every curve shown.
vx::plotargs::Data addedCurve(const vx::Call& c, Chart k, handle self, handle t, handle x) {
    using vx::plotargs::Draw;
    vx::plotargs::Data d =
        vx::plotargs::curve(c.qualname(), t, x, k == STEM ? Draw::stems : Draw::lines, vx::plotargs::IntX::value);
    vx::plotargs::addedLogAxes(c.qualname(), self, d.t, d.x, logScale(k, self, true), logScale(k, self, false));
    return d;
}

// What a curve was drawn with; the update in place needs it unchanged.
py::object styleOf(Chart k, handle self) { return py::make_tuple(py::str(drawCall(k)), self.attr("cf3")); }

long count(handle seq) { return long(py::len(seq)); }

// The artists of the chart's own curve on ax: its line, or the stem chart's
// markers, stems and base line; None when ax holds anything else (another
// curve, a crosshair, a text, a legend, a title or label) or the curve was
// drawn in another style.
py::object ownCurve(Chart k, handle self, handle ax) {
    py::list lines = ax.attr("lines");
    long nLines = k == STEM ? 2 : 1, nColl = k == STEM ? 1 : 0, nCont = k == STEM ? 1 : 0;
    if (count(lines) != nLines || count(ax.attr("collections")) != nColl || count(ax.attr("containers")) != nCont)
        return py::none();
    for (const char* kind : {"texts", "patches", "images", "tables", "artists", "child_axes"})
        if (count(ax.attr(kind)) != 0) return py::none();
    if (!ax.attr("get_legend")().is_none()) return py::none();
    py::str empty("");
    for (const char* loc : {"left", "center", "right"})
        if (vx::plot::ne(ax.attr("get_title")(loc), empty)) return py::none();
    if (vx::plot::ne(ax.attr("get_xlabel")(), empty) || vx::plot::ne(ax.attr("get_ylabel")(), empty)) return py::none();
    py::object artists;
    if (k == STEM) {
        py::object c = ax.attr("containers")[py::int_(0)];
        artists = py::make_tuple(c.attr("markerline"), c.attr("stemlines"), c.attr("baseline"));
        if (!py::object(lines[py::int_(0)]).is(artists[py::int_(0)]) ||
            !py::object(lines[py::int_(1)]).is(artists[py::int_(2)]) ||
            !py::object(ax.attr("collections")[py::int_(0)]).is(artists[py::int_(1)]))
            return py::none();
    } else {
        artists = py::make_tuple(lines[py::int_(0)]);
    }
    if (vx::plot::ne(styleOf(k, self), vx::getattr(artists[py::int_(0)], "_vexa_style", py::none()))) return py::none();
    for (bool x : {true, false})
        if (vx::plot::ne(ax.attr(x ? "get_xscale" : "get_yscale")(), py::str(logScale(k, self, x) ? "log" : "linear")))
            return py::none();
    return artists;
}

// An x limit as setXlim stores it: one at or below 0 as its mark.
py::object stored(handle v, double mark) {
    return vx::le(v, py::int_(0)) ? py::object(py::float_(mark)) : py::reinterpret_borrow<py::object>(v);
}

// The stored pairs on ax, as the plain redraw applies them after its curve:
// on a log axis an end at or below 0 (or the x setter's stand-in for one)
// is ignored and follows the data; an equal pair the stem chart's limit call
// set is applied as given until the next data call.
void applyPairs(Chart k, handle self, handle ax) {
    double lo = k == STEM ? 0 : vx::plotargs::kLogMarkLo, hi = k == STEM ? 0 : vx::plotargs::kLogMarkHi;
    if (vx::plot::ne(self.attr("t1"), self.attr("t2")) || vx::charts::pairHeld(self, true)) {
        // the log charts' x pair as their setter stores it, whatever road stored it (the strip's reset,
        // the constructor): a limit at or below 0 is its stand-in, on QvSemilogY's linear axis too
        py::object t1 = self.attr("t1"), t2 = self.attr("t2");
        if (k != STEM) {
            t1 = stored(t1, lo);
            t2 = stored(t2, hi);
        }
        vx::charts::applyPair(ax, "set_xlim", t1, t2, lo, hi);
    }
    if (vx::plot::ne(self.attr("x1"), self.attr("x2")) || vx::charts::pairHeld(self, false))
        vx::charts::applyPair(ax, "set_ylim", self.attr("x1"), self.attr("x2"));
}

// The view, made from all the chart holds: its scales, each axis at its
// stored pair, else scaled by matplotlib to every curve the axes hold.
void makeView(Chart k, handle self) {
    py::object ax = self.attr("ax");
    // axes with no data yet stay as made (linear)
    if (!vx::isInt(self.attr("x")) || py::len(self.attr("tt")) > 0)
        vx::charts::setScales(ax, logScale(k, self, true), logScale(k, self, false));
    vx::charts::viewFromScratch(ax);
    vx::plot::relimCurves(self, ax);            // the markers and the base line hold every end of the stems
    if (k == STEM) vx::charts::stemLimits(ax);  // the base 0 where a NaN time leaves the base line out
    bool scaled[2];                             // x, y: no pair set, scaled to the data
    for (bool X : {true, false})
        scaled[X ? 0 : 1] =
            !vx::plot::ne(self.attr(X ? "t1" : "x1"), self.attr(X ? "t2" : "x2")) && !vx::charts::pairHeld(self, X);
    vx::charts::autoscaled(ax, scaled[0], scaled[1]);
    applyPairs(k, self, ax);
}

// The view after the chart's calls, made once; then its pixels: where the
// axes hold only the chart's own curve, it drawn over the kept background
// (vx::blit; whole where anything else changed), else the figure whole.
template <Chart K>
void viewed(handle self) {
    std::optional<vx::charts::ViewMark> m = vx::charts::viewMarked(self);
    if (!m || !vx::charts::viewPending(self)) return;  // made already for the calls since the last marking
    makeView(K, self);
    vx::charts::viewMade(self);
    py::object ax = self.attr("ax");
    py::object own = ownCurve(K, self, ax);
    if (m->call && !own.is_none()) {  // axes made anew: their look kept; else ticks as a plain redraw's
        if (m->remade)
            vx::own::keep(ax, own);
        else
            vx::own::freshTicks(ax);
    }
}

template <Chart K>
void shown(handle self) {
    std::optional<vx::charts::ViewMark> m = vx::charts::takeView(self);
    if (!m) return;
    py::object ax = self.attr("ax");
    py::object own = ownCurve(K, self, ax);
    if (own.is_none() || !m->call) {
        vx::charts::redraw(self);
        return;
    }
    vx::blit::showAll(*m->call, self, ax, own, py::make_tuple(styleOf(K, self), self.attr("cf2")),
                      m->dirty || m->rebuilt);
}

// The view made where a call marked it and it was not made since, the mark
// left for the next showing: QvLoglog's setValue2DFast draws nothing itself.
void viewed(handle self) {
    if (!vx::charts::viewPending(self)) return;
    makeView(LOGLOG, self);
    vx::charts::viewMade(self);
}

void show(Chart k, handle self) {
    switch (k) {
        case STEM: vx::charts::show<viewed<STEM>, shown<STEM>>(self); break;
        case SEMILOGX: vx::charts::show<viewed<SEMILOGX>, shown<SEMILOGX>>(self); break;
        case SEMILOGY: vx::charts::show<viewed<SEMILOGY>, shown<SEMILOGY>>(self); break;
        default: vx::charts::show<viewed<LOGLOG>, shown<LOGLOG>>(self);
    }
}

// The new data (t, x: plain, finite) put into the chart's own drawn
// artists.
void moved(const vx::Call& c, Chart k, handle artists, handle t, handle x) {
    artists[py::int_(0)].attr("set_data")(t, x);
    if (k != STEM) return;
    py::object np = c.g("np");
    py::object zero = np.attr("zeros_like")(x);
    py::object lo = np.attr("column_stack")(py::make_tuple(t, zero)),
               hi = np.attr("column_stack")(py::make_tuple(t, x));
    artists[py::int_(1)].attr("set_segments")(np.attr("stack")(py::make_tuple(lo, hi), 1));
    artists[py::int_(2)].attr("set_data")(py::make_tuple(np.attr("min")(t), np.attr("max")(t)), py::make_tuple(0, 0));
}

// The axes made anew, as a new axes with the chart's scales.
void axesAnew(Chart k, handle self) {
    py::object ax = self.attr("ax");
    vx::charts::clearAxes(ax);
    vx::charts::setScales(ax, logScale(k, self, true), logScale(k, self, false));
}

// The log charts' pairs stored again as their setters store them (an x limit
// at or below 0 as its mark), as a redraw of the axes stores them.
void pairsRestored(handle self) {
    if (vx::plot::ne(self.attr("t1"), self.attr("t2"))) {
        py::object a = stored(self.attr("t1"), vx::plotargs::kLogMarkLo),
                   b = stored(self.attr("t2"), vx::plotargs::kLogMarkHi);
        self.attr("t1") = a;
        self.attr("t2") = b;
        vx::plotargs::pairStored(self, true, a, b);
    }
    if (vx::plot::ne(self.attr("x1"), self.attr("x2")))
        vx::plotargs::pairStored(self, false, self.attr("x1"), self.attr("x2"));
}

}  // namespace

bool logScale(Chart k, handle self, bool x) {
    if (k == STEM) return vx::eq(self.attr(x ? "xscale" : "yscale"), py::int_(1));
    return x ? k == SEMILOGX || k == LOGLOG : k == SEMILOGY || k == LOGLOG;
}

const char* drawCall(Chart k) {
    switch (k) {
        case STEM: return "stem";
        case SEMILOGX: return "semilogx";
        case SEMILOGY: return "semilogy";
        default: return "loglog";
    }
}

void removeLine(handle ax, handle line) {
    int on = PySequence_Contains(ax.attr("lines").ptr(), line.ptr());
    if (on < 0) throw py::error_already_set();
    if (on) line.attr("remove")();
}

void setValue2D(const vx::Call& c, Chart k, handle self, handle t0, handle x0) {
    auto [t, x] = checkCurve(c, k, self, t0, x0);
    self.attr("t") = t;
    self.attr("x") = x;
    if (vx::isInt(x)) return;
    py::object ax = self.attr("ax");
    // the data go into the chart's own artists while the axes hold only them,
    // as the plain redraw left them
    py::object artists = ownCurve(k, self, ax);
    bool reuse = !artists.is_none() && vx::plotargs::plainFinite(t, x) && vx::own::unchanged(ax, artists);
    vx::charts::markView(c, self, !reuse);
    vx::charts::releasePairs(self);
    self.attr("tt") = py::list();
    self.attr("xx") = py::list();
    if (reuse) {
        moved(c, k, artists, t, x);
        if (vx::blit::grid(ax, self.attr("cf2"))) vx::own::keep(ax, artists);
    } else {
        axesAnew(k, self);
        py::object drawn = drawCurve(k, self, t, x);
        py::object first = k == STEM ? py::object(drawn.attr("markerline")) : py::object(drawn[py::int_(0)]);
        first.attr("_vexa_style") = styleOf(k, self);
        if (k != STEM) pairsRestored(self);
        ax.attr("grid")("color"_a = self.attr("cf2"), "linestyle"_a = "-.", "linewidth"_a = 0.5);
    }
    show(k, self);
}

void addValue2D(const vx::Call& c, Chart k, handle self, handle t0, handle x0) {
    auto [t, x] = addedCurve(c, k, self, t0, x0);
    py::object ax = self.attr("ax");
    // on axes with no data yet the first curve makes them as setValue2D would
    bool first = vx::isInt(self.attr("x")) && count(ax.attr("lines")) == 0 && count(ax.attr("collections")) == 0;
    vx::charts::markView(c, self, first);
    vx::charts::releasePairs(self);
    if (first) {
        axesAnew(k, self);
        if (k != STEM) pairsRestored(self);
    }
    drawCurve(k, self, t, x);
    if (first) ax.attr("grid")("color"_a = self.attr("cf2"), "linestyle"_a = "-.", "linewidth"_a = 0.5);
    self.attr("tt").attr("append")(t);
    self.attr("xx").attr("append")(x);
    show(k, self);
}

template <Chart K>
void setXlim(vx::Call& c, handle self, handle tt1, handle tt2) {
    if (K != STEM && vx::eq(tt1, tt2)) return;
    checkLim<K, true>(c, self, tt1, tt2);
    vx::charts::markView(c, self, false);
    vx::charts::holdPair(self, true, vx::eq(tt1, tt2));
    py::object a = K == STEM ? py::reinterpret_borrow<py::object>(tt1) : stored(tt1, vx::plotargs::kLogMarkLo);
    py::object b = K == STEM ? py::reinterpret_borrow<py::object>(tt2) : stored(tt2, vx::plotargs::kLogMarkHi);
    self.attr("t1") = a;
    self.attr("t2") = b;
    vx::plotargs::pairStored(self, true, a, b);
    show(K, self);
}

template <Chart K>
void setYlim(vx::Call& c, handle self, handle xx1, handle xx2) {
    if (K != STEM && vx::eq(xx1, xx2)) return;
    checkLim<K, false>(c, self, xx1, xx2);
    vx::charts::markView(c, self, false);
    vx::charts::holdPair(self, false, vx::eq(xx1, xx2));
    self.attr("x1") = xx1;
    self.attr("x2") = xx2;
    vx::plotargs::pairStored(self, false, xx1, xx2);
    show(K, self);
}

template <Chart K, bool X>
py::object checkLim(vx::Call& c, handle self, handle v1, handle v2) {
    // an equal pair changes nothing: a worker's neither queues nor takes a pending pair's place
    if (K != STEM && vx::eq(v1, v2)) return vx::plotargs::noData();
    vx::charts::checkLogPair(c.qualname(), self.attr("ax"), X, logScale(K, self, X), X ? "tt1" : "xx1", v1,
                             X ? "tt2" : "xx2", v2);
    if (X && K != STEM)
        vx::plotargs::pairChecked(self, true, stored(v1, vx::plotargs::kLogMarkLo),
                                  stored(v2, vx::plotargs::kLogMarkHi));
    else
        vx::plotargs::pairChecked(self, X, v1, v2);
    return py::bool_(true);
}

#define VX_LIM(K)                                                             \
    template void setXlim<K>(vx::Call&, handle, handle, handle);              \
    template void setYlim<K>(vx::Call&, handle, handle, handle);              \
    template py::object checkLim<K, true>(vx::Call&, handle, handle, handle); \
    template py::object checkLim<K, false>(vx::Call&, handle, handle, handle);
VX_LIM(STEM)
VX_LIM(SEMILOGX)
VX_LIM(SEMILOGY)
VX_LIM(LOGLOG)
#undef VX_LIM

void setValue2DFast(const vx::Call& c, Chart k, handle self, handle t0, handle x0) {
    auto [t, x] = checkCurve(c, k, self, t0, x0);
    py::object ax = self.attr("ax");
    // on axes with no data yet the curve makes them as setValue2D would
    bool first = vx::isInt(self.attr("x")) && count(ax.attr("lines")) == 0 && count(ax.attr("collections")) == 0;
    self.attr("t") = t;
    self.attr("x") = x;
    if (vx::isInt(x)) return;
    // the view made from all the axes hold, as after any data call (the curve beside others: drawn whole)
    vx::charts::markView(c, self, true);
    vx::charts::releasePairs(self);
    py::object curve = self.attr("curve");
    if (!vx::isInt(curve)) removeLine(ax, curve[py::int_(0)]);
    if (first) {
        axesAnew(k, self);
        pairsRestored(self);
        ax.attr("grid")("color"_a = self.attr("cf2"), "linestyle"_a = "-.", "linewidth"_a = 0.5);
    }
    self.attr("curve") = drawCurve(k, self, t, x);
    vx::charts::dropScaling(ax);  // the view scales once, at the showing
    if (k == LOGLOG)
        vx::drawOnce(self, viewed);
    else
        show(k, self);
}

}  // namespace vx::logchart
