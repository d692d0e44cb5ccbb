// QvStem, QvSemilogX, QvSemilogY, QvLoglog: construction, crosshair, pop-up
// window and the four classes.
#include "QvLogChart.h"
#include "../charts/chartparams.h"
#include "../charts/logcharts.h"
#include "../charts/plotargs.h"
#include "../charts/redraw.h"
#include "QvPlot.h"

using namespace pybind11::literals;

namespace vx::logchart {

namespace {

using vx::add, vx::div, vx::mul, vx::sub;

// The constructor's arguments after self.
struct Args {
    // Borrowed references that own nothing, so an Args may live only as long as the constructor
    // call that passes it. It is filled by position and all members have one type: a swapped pair
    // in initStem or initLog would still compile.
    handle win, x0, y0, w, h, cb1, cb2, cf1, cf2, cf3, xlow, xhigh, ylow, yhigh, xarray, yarray, rx, ry;
};

// xscale and yscale are the stem chart's log switches (null for the others).
void construct(vx::Call& c, Chart k, handle self, const Args& a, handle xscale, handle yscale) {
    py::int_ one(1);
    // The switches come from the arguments, not from logScale, because self.xscale and self.yscale
    // are not stored yet. The conditional also keeps the null handles of the other three charts
    // out of vx::eq.
    bool logX = k == STEM ? vx::eq(xscale, one) : k == SEMILOGX || k == LOGLOG;
    bool logY = k == STEM ? vx::eq(yscale, one) : k == SEMILOGY || k == LOGLOG;
    // Runs before the control is built and before the first attribute is stored, so a refused
    // limit pair leaves self untouched.
    vx::charts::checkLogPairs(c.qualname(), logX, logY, a.xlow, a.xhigh, a.ylow, a.yhigh);
    c.g("mplstyle").attr("use")("fast");
    vx::tk::Control ctl(self, a.win, a.x0, a.y0, a.w, a.h, a.rx, a.ry);
    const vx::Geom& g = ctl.g;
    // The constructor's limits, kept apart from the current ones: setXlim and setYlim rewrite t1,
    // t2, x1 and x2 but not these four.
    self.attr("t10") = a.xlow;
    self.attr("t20") = a.xhigh;
    self.attr("x10") = a.ylow;
    self.attr("x20") = a.yhigh;
    // The pairs in force. Two equal ends mean an automatic axis. Limits at or below 0 are stored
    // here as given; on the log charts pairsRestored swaps such x limits for their marks once data
    // are drawn.
    self.attr("t1") = a.xlow;
    self.attr("t2") = a.xhigh;
    self.attr("x1") = a.ylow;
    self.attr("x2") = a.yhigh;
    if (k == STEM) {
        self.attr("xscale") = xscale;
        self.attr("yscale") = yscale;
    }
    // The int 0 stands for "no curve yet": setValue2DFast tests for an int before it takes the old
    // line out of this attribute.
    self.attr("curve") = 0;
    self.attr("t") = a.xarray;
    self.attr("x") = a.yarray;
    // These lists must exist even when the chart starts without data. setValue2D returns early for
    // an int x and then does not make them, while addValue2D appends to them.
    self.attr("tt") = py::list();
    self.attr("xx") = py::list();
    self.attr("cb1") = a.cb1;
    self.attr("cb2") = a.cb2;
    self.attr("cf1") = a.cf1;
    self.attr("cf2") = a.cf2;
    self.attr("cf3") = a.cf3;
    // The int 0 means no crosshair line is drawn; delCursor relies on this to tell it from the
    // list a draw call returns.
    self.attr("line2") = 0;
    self.attr("line3") = 0;
    bool stemLike = k == STEM || k == SEMILOGX;
    if (stemLike) {
        self.attr("text2") = 0;
        self.attr("text3") = 0;
    }
    // Has to precede the steps below: they read fig, and setValue2D reads ax, and neither is set
    // above.
    vx::plot::embedFigure(c, self, a.win, g, a.cb1, a.cb2, a.cf1, a.cf2);
    if (logX || logY) vx::charts::warmLogLabels(self.attr("fig"));
    if (stemLike) self.attr("plt") = c.g("plt");
    self.attr("fig").attr("tight_layout")();
    // Called through the Python attribute, so a subclass's override is used. An int xarray/yarray
    // default counts as no data: it is stored and nothing is drawn.
    self.attr("setValue2D")(a.xarray, a.yarray);
    vx::plot::makeStrip(c, ctl, a.cb1, a.cf1);
    if (k == STEM) vx::plot::applyFixedPairs(self);
    self.attr("setBorder")(g.w, g.h);
    if (k == STEM) self.attr("ccc") = py::none();
}

void initStem(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle /*title*/,
              handle cb1, handle cb2, handle cf1, handle cf2, handle cf3, handle xlow, handle xhigh, handle ylow,
              handle yhigh, handle xarray, handle yarray, handle xscale, handle yscale, handle rx, handle ry) {
    // The title argument is accepted but dropped. The braces must follow the member order of Args.
    construct(c, STEM, self,
              {win, x0, y0, w, h, cb1, cb2, cf1, cf2, cf3, xlow, xhigh, ylow, yhigh, xarray, yarray, rx, ry}, xscale,
              yscale);
}

template <Chart K>
void initLog(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle /*title*/,
             handle cb1, handle cb2, handle cf1, handle cf2, handle cf3, handle xlow, handle xhigh, handle ylow,
             handle yhigh, handle xarray, handle yarray, handle rx, handle ry) {
    // The null handles stand for the scale switches, which construct reads for STEM alone.
    construct(c, K, self,
              {win, x0, y0, w, h, cb1, cb2, cf1, cf2, cf3, xlow, xhigh, ylow, yhigh, xarray, yarray, rx, ry}, handle(),
              handle());
}

// Takes both crosshair lines off the axes and shrinks the readout to one pixel instead of
// destroying it, so it can be placed again. It asks for no redraw itself; after drawing new lines
// setInner1 does.
void delCursor(handle self) {
    py::object ax = self.attr("ax");
    for (const char* name : {"line2", "line3"}) {
        py::object lines = self.attr(name);
        // The attribute is either 0 or the list of one line that the draw call returned. The
        // length test covers a list already emptied by pop, and removeLine skips a line that a
        // clear of the axes took away.
        if (!vx::isInt(lines) && py::len(lines) > 0) removeLine(ax, lines.attr("pop")(0));
    }
    self.attr("line2") = 0;
    self.attr("line3") = 0;
    self.attr("txt0").attr("place")("x"_a = 1, "y"_a = 1, "width"_a = 1, "height"_a = 1);
}

bool logAxis(Chart k, handle ax, bool x) {
    switch (k) {
        // Asks the axes rather than the xscale and yscale codes: makeView leaves axes without data
        // linear even where a code says log, and the pointer must be mapped as the axes are shown.
        case STEM: return vx::eq(ax.attr(x ? "get_xscale" : "get_yscale")(), py::str("log"));
        case SEMILOGX: return x;
        case SEMILOGY: return !x;
        default: return true;
    }
}

// The value a fraction f of the way from a to b, on a log10 scale for a log axis.
py::object between(const vx::Call& c, handle a, handle b, handle f, bool log) {
    if (!log) return add(a, mul(f, sub(b, a)));
    // math.log10 raises ValueError at or below 0, so both ends must be positive here; setInner1
    // returns early otherwise.
    py::object log10 = c.g("math").attr("log10");
    py::object la = log10(a);
    // With a = 1, b = 100 and f = 0.5 this is 10^(0 + 0.5 * 2) = 10, where the linear branch gives
    // 50.5.
    return c.g("np").attr("power")(10, add(la, mul(f, sub(log10(b), la))));
}

// An end of a log axis's pair that the axis ignores (at or below 0, or the
// stand-in of such a limit) maps the pointer through the end the axes show.
void shownEnds(handle ax, const char* getter, py::object& lo, py::object& hi, double markLo, double markHi) {
    // lo and hi are the caller's local copies; replacing them leaves the stored pair as it was.
    py::object shown = ax.attr(getter)();
    if (vx::plotargs::ignoredOnLog(lo, markLo)) lo = shown[py::int_(0)];
    if (vx::plotargs::ignoredOnLog(hi, markHi)) hi = shown[py::int_(1)];
}

// The crosshair: each axis maps the pointer through its stored pair, or
// through the axes' limits where the pair is automatic (on a log axis, an
// end the axis ignores too), in log10 there.  Where that needs a log of a
// limit <= 0, or the widget leaves no
// plot area (85 px wide, 40 px high), the crosshair stays hidden.
template <Chart K>
void setInner1(vx::Call& c, handle self, handle event) {
    // The plot area starts 60 px from the left and 30 px from the bottom, since matplotlib counts
    // event.y upwards. The totals of 85 and 40 used below leave 25 px at the right and 10 px at
    // the top.
    py::object px = sub(event.attr("x"), py::int_(60));
    py::object py_ = sub(event.attr("y"), py::int_(30));
    // Returns before delCursor, so a crosshair already shown stays when another button or none is
    // held.
    if (vx::plot::ne(event.attr("button"), c.g("MouseButton").attr("LEFT"))) return;
    self.attr("delCursor")();
    py::object ax = self.attr("ax");
    auto [t1, t2] = vx::plot::mappingPair(self, "t1", "t2", "get_xlim");
    auto [x1, x2] = vx::plot::mappingPair(self, "x1", "x2", "get_ylim");
    py::object widget = self.attr("chart").attr("get_tk_widget")();
    py::object H = widget.attr("winfo_height")(), W = widget.attr("winfo_width")();
    // At exactly these sizes the divisors H - 40 or W - 85 below would be 0.
    if (vx::eq(H, py::int_(40)) || vx::eq(W, py::int_(85))) return;
    bool xlog = logAxis(K, ax, true), ylog = logAxis(K, ax, false);
    if (xlog) shownEnds(ax, "get_xlim", t1, t2, vx::plotargs::kLogMarkLo, vx::plotargs::kLogMarkHi);
    if (ylog) shownEnds(ax, "get_ylim", x1, x2, 0, 0);
    py::int_ zero(0);
    if (xlog && (vx::le(t1, zero) || vx::le(t2, zero))) return;
    if (ylog && (vx::le(x1, zero) || vx::le(x2, zero))) return;
    py::object yv = between(c, x1, x2, div(py_, sub(H, py::int_(40))), ylog);
    // For example, in a widget 485 px wide a pointer at event.x = 260 gives px = 200 and the
    // fraction 200 / 400 = 0.5.
    py::object xv = between(c, t1, t2, div(px, sub(W, py::int_(85))), xlog);
    // Lines across the axes' own limits must not widen them at every motion.
    bool xFixed = vx::plot::ne(self.attr("t1"), self.attr("t2"));
    bool yFixed = vx::plot::ne(self.attr("x1"), self.attr("x2"));
    // semilogx and semilogy set their log scale again with each call, while plot leaves the scales
    // alone. The stem chart needs that, as its axes may be linear or log.
    py::object line = ax.attr(K == SEMILOGX ? "semilogx" : K == SEMILOGY ? "semilogy" : "plot");
    py::object cf2 = self.attr("cf2");
    // The horizontal line, at yv across the whole x pair. The call returns a list, which is the
    // form delCursor pops from.
    self.attr("line2") = line(vx::plot::pair(t1, t2), vx::plot::pair(yv, yv), cf2, "linewidth"_a = 1,
                              "scalex"_a = xFixed, "scaley"_a = yFixed);
    self.attr("line3") = line(vx::plot::pair(xv, xv), vx::plot::pair(x1, x2), cf2, "linewidth"_a = 1,
                              "scalex"_a = xFixed, "scaley"_a = yFixed);
    py::object text = add(add(vx::pyFormat("{:.6f}", xv), py::str(" , ")), vx::pyFormat("{:.6f}", yv));
    vx::plot::showReadout(self, widget, text);
    vx::charts::redraw(self);
}

// A double click opens a new pyplot figure with the curve in t and x; curves added by addValue2D
// live in tt and xx and are not drawn there. Other clicks return 0 and do nothing.
template <Chart K>
py::object setInner(vx::Call& c, handle self, handle event) {
    if (!vx::eq(event.attr("dblclick"), py::bool_(true))) return py::int_(0);
    py::object plt = c.g("plt");
    py::object ax = plt.attr("figure")().attr("add_subplot")(111);
    ax.attr(drawCall(K))(self.attr("t"), self.attr("x"));
    ax.attr("grid")();
    plt.attr("show")();
    return vx::none();
}

// The check of an added curve: as the draw call takes it (an int x is one
// value), its log axes able to show it with every curve shown.
template <Chart K>
py::object checkAdded(const vx::Call& c, handle self, handle t, handle x) {
    using vx::plotargs::Draw;
    // IntX::value makes an int x a single point to add, whereas setValue2D reads an int as "no
    // data".
    vx::plotargs::Data d =
        vx::plotargs::curve(c.qualname(), t, x, K == STEM ? Draw::stems : Draw::lines, vx::plotargs::IntX::value);
    vx::plotargs::addedLogAxes(c.qualname(), self, d.t, d.x, logScale(K, self, true), logScale(K, self, false),
                               vx::plotargs::pairsFound(self));
    return py::bool_(true);
}

// The class with the constructor body init; `own` go before rx, ry.
template <Chart K, class Init, class... Own>
void defineChart(vx::Module& m, const char* name, Init init, const Own&... own) {
    using namespace vx::plot;
    constexpr Apply A = K == STEM ? DIRECT : OWN;
    // t and x as matplotlib takes them (plotargs::values), masks kept
    vx::P t = vx::P("t").any(), x = vx::P("x").any();
    vx::Params curve = {"self", t, x}, curveX = {"self", "dx", x};
    // Being constexpr, D can be used in the lambdas below without a capture, which keeps them
    // convertible to plain function pointers.
    constexpr vx::plotargs::Draw D = K == STEM ? vx::plotargs::Draw::stems : vx::plotargs::Draw::lines;
    // The scales are looked up at each call, not fixed at definition, because the stem chart's
    // depend on attributes of the instance.
    auto pair = [](vx::Call& c, handle self, handle t, handle x) {
        return vx::plotargs::pair(c.qualname(), self, t, x, D, logScale(K, self, true), logScale(K, self, false));
    };
    auto steps = [](vx::Call& c, handle self, handle dx, handle x) {
        return vx::plotargs::steps(c.qualname(), self, dx, x, D, logScale(K, self, true), logScale(K, self, false));
    };
    auto added = [](vx::Call& c, handle self, handle t, handle x) { return checkAdded<K>(c, self, t, x); };
    stripButtons<A>(vx::chartparams::defInit(m.cls(name).widget({"chart"}), init, own...)
                        .def("setBorder", vx::plot::setBorder, {"self", "w", "h"}))
        .def("delCursor", delCursor, {"self"})
        .def("setInner1", setInner1<K>, {"self", "event"})
        .def("setInner", setInner<K>, {"self", "event"})
        .def(
            "setValue2D",
            [](vx::Call& c, handle self, handle t, handle x) { vx::logchart::setValue2D(c, K, self, t, x); }, curve,
            vx::SHOW)
        .check("setValue2D", pair)
        .def(
            "addValue2D",
            [](vx::Call& c, handle self, handle t, handle x) { vx::logchart::addValue2D(c, K, self, t, x); }, curve,
            vx::ADD)
        .check("addValue2D", added)
        .def("setValue2DX", vx::charts::setValue2DX, curveX, vx::SHOW)
        .check("setValue2DX", steps)
        .def(
            "addValue2DX",
            [](vx::Call& c, handle self, handle dx, handle x) {
                // Turns the step dx into a t array, then goes through the Python method, so
                // addValue2D's own handling and any override apply.
                self.attr("addValue2D")(vx::charts::abscissa(c, dx, x), x);
            },
            curveX, vx::ADD)
        .check("addValue2DX",
               [](vx::Call& c, handle self, handle dx, handle x) {
                   // The step is checked first, because the next line already builds the abscissa
                   // from it.
                   vx::plotargs::addedSteps(c.qualname(), dx, x, D);
                   return checkAdded<K>(c, self, vx::charts::abscissa(c, dx, x), x);
               })
        .def("setXlim", vx::logchart::setXlim<K>, {"self", "tt1", "tt2"}, vx::SHOW | vx::REDEFINES)
        .check("setXlim", vx::logchart::checkLim<K, true>)
        .def("setYlim", vx::logchart::setYlim<K>, {"self", "xx1", "xx2"}, vx::SHOW | vx::REDEFINES)
        .check("setYlim", vx::logchart::checkLim<K, false>)
        .def(
            "setValue2DFast",
            K == STEM
                ? vx::charts::setValue2DFast
                : [](vx::Call& c, handle self, handle t, handle x) { vx::logchart::setValue2DFast(c, K, self, t, x); },
            curve, vx::SHOW)
        .check("setValue2DFast", pair)
        .def(
            "setValue2DXFast",
            [](vx::Call& c, handle self, handle dx, handle x) {
                // The stem chart redraws through setValue2D; the log charts replace only their own
                // last fast curve and keep the others.
                self.attr(K == STEM ? "setValue2D" : "setValue2DFast")(vx::charts::abscissa(c, dx, x), x);
            },
            curveX, vx::SHOW)
        .check("setValue2DXFast", steps)
        .def("resize", vx::plot::resize, {"self", "rx", "ry"})
        .make();
}

// setXlim, setYlim and checkLim are defined in QvLogChartData.cpp and instantiated there by
// VX_LIM, so a new Chart value needs a line there too or the link fails.
template <Chart K>
void defineLog(vx::Module& m, const char* name) {
    defineChart<K>(m, name, initLog<K>);
}

}  // namespace
}  // namespace vx::logchart

VX_DEFINE(vexaControlls, QvStem) {
    using namespace vx::logchart;
    // Both scale codes default to 0, linear. Only a value equal to 1 makes an axis log; they are
    // passed as `own` to land before rx and ry, matching initStem's parameter order.
    defineChart<STEM>(m, "QvStem", initStem, vx::P("xscale", 0).any(), vx::P("yscale", 0).any());
}
VX_DEFINE(vexaControlls, QvSemilogX) { vx::logchart::defineLog<vx::logchart::SEMILOGX>(m, "QvSemilogX"); }
VX_DEFINE(vexaControlls, QvSemilogY) { vx::logchart::defineLog<vx::logchart::SEMILOGY>(m, "QvSemilogY"); }
VX_DEFINE(vexaControlls, QvLoglog) { vx::logchart::defineLog<vx::logchart::LOGLOG>(m, "QvLoglog"); }
