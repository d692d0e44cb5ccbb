// The stem and log charts: data operations and limits.
#include "../charts/logcharts.h"
#include "../charts/plotargs.h"
#include "../charts/redraw.h"
#include "../charts/view.h"
#include "QvLogChart.h"
#include "QvPlot.h"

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

// A fixed pair applied (charts::applyPair: on a log axis a limit at or below
// 0 is ignored and that end follows the data).
void fixed(handle self, const char* lo, const char* hi, const char* setter) {
    if (vx::plot::ne(self.attr(lo), self.attr(hi)))
        vx::charts::applyPair(self.attr("ax"), setter, self.attr(lo), self.attr(hi));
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
    vx::charts::clearAxes(ax);
    // the log axes first, then the curve, then the pairs, so that a limit at
    // or below 0 there is ignored as matplotlib ignores it: that end follows
    // the data
    if (k == STEM) {
        if (logScale(k, self, true)) ax.attr("set_xscale")("log");
        if (logScale(k, self, false)) ax.attr("set_yscale")("log");
    }
    drawCurve(k, self, t, x);
    if (k == STEM) {
        fixed(self, "t1", "t2", "set_xlim");
        fixed(self, "x1", "x2", "set_ylim");
    } else {
        self.attr("setXlim")(self.attr("t1"), self.attr("t2"));
        self.attr("setYlim")(self.attr("x1"), self.attr("x2"));
    }
    ax.attr("grid")("color"_a = self.attr("cf2"), "linestyle"_a = "-.", "linewidth"_a = 0.5);
    vx::charts::redraw(self);
    self.attr("tt") = py::list();
    self.attr("xx") = py::list();
}

void addValue2D(const vx::Call& c, Chart k, handle self, handle t0, handle x0) {
    auto [t, x] = checkCurve(c, k, self, t0, x0, vx::plotargs::IntX::value);  // an int x is one value
    drawCurve(k, self, t, x);
    vx::charts::redraw(self);
    self.attr("tt").attr("append")(t);
    self.attr("xx").attr("append")(x);
}

template <Chart K>
void setXlim(vx::Call& c, handle self, handle tt1, handle tt2) {
    if (vx::eq(tt1, tt2)) return;
    checkLim<K, true>(c, self, tt1, tt2);
    py::int_ zero(0);
    py::object a =
        vx::le(tt1, zero) ? py::object(py::float_(vx::plotargs::kLogMarkLo)) : py::reinterpret_borrow<py::object>(tt1);
    py::object b =
        vx::le(tt2, zero) ? py::object(py::float_(vx::plotargs::kLogMarkHi)) : py::reinterpret_borrow<py::object>(tt2);
    self.attr("t1") = a;
    self.attr("t2") = b;
    vx::charts::applyPair(self.attr("ax"), "set_xlim", self.attr("t1"), self.attr("t2"), vx::plotargs::kLogMarkLo,
                          vx::plotargs::kLogMarkHi);
    vx::charts::redraw(self);
}

template <Chart K>
void setYlim(vx::Call& c, handle self, handle xx1, handle xx2) {
    if (vx::eq(xx1, xx2)) return;
    checkLim<K, false>(c, self, xx1, xx2);
    self.attr("x1") = xx1;
    self.attr("x2") = xx2;
    vx::charts::applyPair(self.attr("ax"), "set_ylim", self.attr("x1"), self.attr("x2"));
    vx::charts::redraw(self);
}

template <Chart K, bool X>
py::object checkLim(vx::Call& c, handle self, handle v1, handle v2) {
    if (!vx::eq(v1, v2))
        vx::charts::checkLogPair(c.qualname(), self.attr("ax"), X, logScale(K, self, X), X ? "tt1" : "xx1", v1,
                                 X ? "tt2" : "xx2", v2);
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
    self.attr("t") = t;
    self.attr("x") = x;
    if (vx::isInt(x)) return;
    py::object curve = self.attr("curve");
    if (!vx::isInt(curve)) {
        removeLine(self.attr("ax"), curve[py::int_(0)]);
        self.attr("ax").attr("relim")();  // the range fits the lines left
        vx::charts::freshView(self.attr("ax"));
    }
    self.attr("curve") = drawCurve(k, self, t, x);
    if (k != LOGLOG) vx::charts::redraw(self);
}

}  // namespace vx::logchart
