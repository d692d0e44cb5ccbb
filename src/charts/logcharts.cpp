// Stem and log chart operations of both control modules (logcharts.h).
#include "logcharts.h"

#include "../core/convert.h"
#include "plotargs.h"

#include <algorithm>

#include <string>

using namespace pybind11::literals;

namespace vx::charts {

// Feeds data to the charts and applies, refreshes and checks axis limits under one log-axis rule.
// The data setters normalise their arguments and end in the control's own setValue2D, looked up on
// self, so a Python override still runs. For limits, checkLogPair or checkLogPairs comes before a
// pair is stored, applyPair once the axis is log and holds its data, and followData after a
// further curve.
py::object abscissa(const Call& c, py::handle dx, py::handle x) { return plotargs::abscissa(c.qualname(), dx, x); }

void setValue2DX(Call& c, py::handle self, py::handle dx, py::handle x) {
    self.attr("setValue2D")(abscissa(c, dx, x), x);
}

void setValue2DFast(Call& c, py::handle self, py::handle t, py::handle x) {
    plotargs::Data d = plotargs::curve(c.qualname(), t, x, plotargs::Draw::lines);
    self.attr("setValue2D")(d.t, d.x);
}

// Any setter other than "set_xlim" is treated as the y one. For (0, 1000) on a log axis, lo
// becomes None and hi stays 1000, so the axis is autoscaled first and the final setter call then
// fixes only the upper end.
void applyPair(py::handle ax, const char* setter, py::handle lo, py::handle hi, double markLo, double markHi) {
    bool x = std::string(setter) == "set_xlim";
    if (!eq(ax.attr(x ? "get_xscale" : "get_yscale")(), py::str("log"))) {
        ax.attr(setter)(py::make_tuple(lo, hi));
        return;
    }
    auto shown = [](py::handle v, double mark) {
        return plotargs::ignoredOnLog(v, mark) ? py::none() : py::reinterpret_borrow<py::object>(v);
    };
    py::object L = shown(lo, markLo), H = shown(hi, markHi);
    if (L.is_none() || H.is_none()) {  // that end follows the data, whatever limits the axis had
        ax.attr(x ? "set_autoscalex_on" : "set_autoscaley_on")(true);
        // scaled from a new axes' view, so that a pair turned over before
        // leaves no turn (autoscaling keeps the axis's direction)
        ax.attr("viewLim").attr(x ? "intervalx" : "intervaly") = py::make_tuple(0.0, 1.0);
        ax.attr("autoscale_view")("scalex"_a = x, "scaley"_a = !x);
    }
    // matplotlib leaves an end passed as None where it is, which here is the autoscaled value. The
    // call also turns autoscaling off, so later curves do not move that end unless followData
    // applies the pair again.
    ax.attr(setter)(L, H);
}

void followData(py::handle ax, const char* setter, py::handle lo, py::handle hi, double markLo, double markHi) {
    bool x = std::string(setter) == "set_xlim";
    // An equal pair means automatic limits, so there is no set end to restore.
    if (cmp(lo, hi, Py_EQ) || !eq(ax.attr(x ? "get_xscale" : "get_yscale")(), py::str("log"))) return;
    if (plotargs::ignoredOnLog(lo, markLo) || plotargs::ignoredOnLog(hi, markHi))
        applyPair(ax, setter, lo, hi, markLo, markHi);
}

void checkLogPair(const std::string& where, py::handle ax, bool x, bool log, const char* n1, py::handle v1,
                  const char* n2, py::handle v2, double markLo, double markHi) {
    plotargs::limits(where, n1, v1, n2, v2);
    if (!log) return;
    bool ignLo = plotargs::ignoredOnLog(v1, markLo), ignHi = plotargs::ignoredOnLog(v2, markHi);
    // With both ends ignored the range comes from the data alone, so the pair gives nothing to
    // test.
    if (ignLo && ignHi) return;
    py::object shown;  // the ends ax shows, read only where an end is ignored
    // Gives the number an end stands for. With ax None, the pair (0, 1000) reads a shown end of 0,
    // falls back to the other end and is tested as 1000 to 1000.
    auto end = [&](bool ignored, py::handle v, int i, py::handle other) {
        if (!ignored) return toDouble(v);
        if (!shown)
            shown = ax.is_none() ? py::object(py::make_tuple(0.0, 0.0)) : ax.attr(x ? "get_xlim" : "get_ylim")();
        double s = py::cast<double>(shown[py::int_(i)]);
        return s > 0 ? s : toDouble(other);
    };
    double lo = end(ignLo, v1, 0, v2), hi = end(ignHi, v2, 1, v1);
    // A pair may be given high end first to turn the axis over, so it is ordered before the test.
    if (!plotargs::logLabelled(std::min(lo, hi), std::max(lo, hi)))
        raise(PyExc_ValueError, where + ": " + n1 + " and " + n2 + " must span a range a log axis can label, not " +
                                    std::string(py::repr(v1)) + " and " + std::string(py::repr(v2)));
}

void checkLogPairs(const std::string& where, bool logX, bool logY, py::handle xlow, py::handle xhigh, py::handle ylow,
                   py::handle yhigh) {
    plotargs::limits(where, "xlow", xlow, "xhigh", xhigh);
    plotargs::limits(where, "ylow", ylow, "yhigh", yhigh);
    // No axes exist yet, so None is passed and an ignored end takes the other end's value.
    if (logX && !eq(xlow, xhigh)) checkLogPair(where, py::none(), true, true, "xlow", xlow, "xhigh", xhigh);
    if (logY && !eq(ylow, yhigh)) checkLogPair(where, py::none(), false, true, "ylow", ylow, "yhigh", yhigh);
}

void warmLogLabels(py::handle fig) {
    static bool warmed = false;
    if (warmed) return;
    // Set before the attempt, so a failed warm-up is not repeated for each new chart.
    warmed = true;
    try {
        py::object size = import("matplotlib").attr("rcParams")["xtick.labelsize"];
        py::object prop = import("matplotlib.font_manager").attr("FontProperties")("size"_a = size);
        import("matplotlib.mathtext")
            .attr("MathTextParser")("agg")
            .attr("parse")("$\\mathdefault{10^{0}}$", fig.attr("dpi"), prop);
    } catch (py::error_already_set& e) {
        // Ordinary errors are dropped because this is only preparation; KeyboardInterrupt and
        // SystemExit do not derive from Exception and still propagate.
        if (!e.matches(PyExc_Exception)) throw;  // the labels' own drawing reports what failed
    }
}

}  // namespace vx::charts
