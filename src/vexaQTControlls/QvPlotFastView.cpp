// QvPlotFast: what is painted.  dataLine keeps every point; when the points
// outnumber what the plot's pixel columns can show, a second series, drawLine,
// with dataLine's pen paints the points each column keeps (first, lowest,
// highest, last) and dataLine is hidden.  drawPts keeps the full point list,
// so a change of the x range or of the plot area reduces it again.
// While dataLine is hidden and only its chart item listens, its points are
// replaced without telling the item (which would rebuild and stroke a path of
// every point for nothing); the item hears of them when dataLine is shown.
#include "../kernels/decimate.h"
#include "QvPlotFast.h"
#include "fastDisplay.h"

#include <cmath>
#include <cstring>
#include <vector>

using py::handle;

namespace qvfast {

namespace {

int g_updating = 0;  // a data setter is setting the limits: its new points follow

double num(handle o) {
    double v = PyFloat_AsDouble(o.ptr());
    if (v == -1.0 && PyErr_Occurred()) throw py::error_already_set();
    return v;
}

// Columns half a pixel wide: a 2 px pen reaches into the next pixel column,
// so whole-pixel columns would lose a few edge pixels.
constexpr double kSub = 2;

// Columns of the plot area: point t lies in column floor(a + k * t).
struct Columns {
    double a = 0, k = 0;
    long cols = 0;
    bool ok = false;
};

Columns columns(handle self) {
    Columns r;
    py::object area = self.attr("ct").attr("plotArea")();
    py::object X = self.attr("X");
    double left = num(area.attr("left")()), w = num(area.attr("width")());
    double lo = num(X.attr("min")()), hi = num(X.attr("max")());
    double span = hi - lo;
    if (!(w >= 1) || !(span > 0) || !std::isfinite(span) || !std::isfinite(left) || !std::isfinite(w)) return r;
    r.k = kSub * w / span;
    r.a = kSub * (left - std::floor(left)) - lo * r.k;
    r.cols = long(kSub * (std::ceil(left + w) - std::floor(left)));
    r.ok = std::isfinite(r.a) && std::isfinite(r.k) && r.cols < (1L << 20);
    return r;
}

// More points than the plot's columns keep: show() will paint them reduced,
// unless it finds a t that decreases or a value that is not finite.
bool reducedAhead(handle self, size_t n) {
    py::object area = self.attr("ct").attr("plotArea")();
    double left = num(area.attr("left")()), w = num(area.attr("width")());
    if (!(w >= 1) || !std::isfinite(left) || !std::isfinite(w)) return false;
    double cols = kSub * (std::ceil(left + w) - std::floor(left));
    return cols < double(1L << 20) && double(n) > 4 * (cols + 2 * vx::kern::kEdge);
}

// Nothing but dataLine's own chart item listens to pointsReplaced.
bool onlyChartListens(handle dl) {
    try {
        if (py::object(dl.attr("chart")()).is_none()) return false;
        return py::int_(dl.attr("receivers")(dl.attr("pointsReplaced"))) <= py::int_(1);
    } catch (py::error_already_set& e) {
        // a series not made from Python has no receivers()
        if (!e.matches(PyExc_RuntimeError) && !e.matches(PyExc_AttributeError) && !e.matches(PyExc_TypeError)) throw;
        return false;
    }
}

// dataLine shown: its chart item takes the points replaced while it was hidden.
py::object dataShown(vx::Call&, handle ref, handle) {
    py::object self = ref();
    if (self.is_none()) return vx::none();
    py::object dl = self.attr("dataLine");
    if (vx::truthy(dl.attr("isVisible")()) && onlyChartListens(dl)) dl.attr("pointsReplaced").attr("emit")();
    return vx::none();
}

// blockSignals(true) on a series while it lives; the former state after.
class Quiet {
  public:
    explicit Quiet(handle s) : s_(s), was_(s.attr("blockSignals")(true)) {}
    ~Quiet() {
        try {
            s_.attr("blockSignals")(was_);
        } catch (py::error_already_set& e) {
            e.restore();
            PyErr_WriteUnraisable(s_.ptr());
        }
    }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

  private:
    handle s_;
    py::object was_;
};

// dataLine itself is painted.
void showFull(handle self) {
    py::object sl = self.attr("drawLine");
    self.attr("dataLine").attr("setVisible")(true);
    sl.attr("setVisible")(false);
    if (vx::truthy(sl.attr("count")())) sl.attr("clear")();
}

// Paints the n points at p (t, x pairs) reduced to the plot's columns, or in
// full.  Points far outside the x range are cut off first: the chart library
// keeps memory at every paint of a line reaching far beyond its plot area.
void show(const vx::Call& c, handle self, const double* p, size_t n) {
    Columns cl = columns(self);
    if (!cl.ok) return showFull(self);
    size_t cap = size_t(4 * (cl.cols + 2 * vx::kern::kEdge));
    std::vector<double> clipped, out;
    bool clips = false;
    // with the ends in range an ascending t keeps every point (and any other t is not reduced)
    if (!vx::kern::withinColumns(p, n, cl.a, cl.k, cl.cols))
        c.kernel(n, [&] { clips = vx::kern::clipToColumns(p, n, cl.a, cl.k, cl.cols, clipped); });
    if (clips && (clipped.size() != 2 * n || std::memcmp(clipped.data(), p, 2 * n * sizeof(double)) != 0)) {
        p = clipped.data();
        n = clipped.size() / 2;
    } else if (n <= cap) {
        return showFull(self);
    }
    size_t m = n;
    if (n > cap) {
        out.resize(2 * cap);
        c.kernel(n, [&] { m = vx::kern::columnPoints(p, n, cl.a, cl.k, cl.cols, out.data()); });
        if (m == vx::kern::kNotReduced) return showFull(self);
        p = out.data();
    }
    vx::Buf<double> buf = vxq::newPoints(c, m);
    if (m) std::memcpy(buf.p, p, 2 * m * sizeof(double));
    py::object sl = self.attr("drawLine");
    vxq::replacePoints(sl, buf.array());
    sl.attr("setVisible")(true);
    self.attr("dataLine").attr("setVisible")(false);
}

// X's rangeChanged and the chart's plotAreaChanged: the kept points reduced again.
py::object redraw(vx::Call& c, handle ref, handle) {
    py::object self = ref();
    if (self.is_none() || g_updating) return vx::none();
    py::object poly = self.attr("drawPts");
    if (poly.is_none()) return vx::none();
    size_t n = size_t(py::len(poly));
    if (n == 0) return vx::none();
    py::object ptr = poly.attr("data")();
    ptr.attr("setsize")(2 * sizeof(double) * n);
    vx::Buf<const double> b(ptr, PyBUF_SIMPLE);
    show(c, self, b.p, n);
    return vx::none();
}

}  // namespace

LimitsScope::LimitsScope() { ++g_updating; }
LimitsScope::~LimitsScope() { --g_updating; }

void drawSetup(vx::Call& c, handle self) {
    py::object dl = self.attr("dataLine"), ct = self.attr("ct"), X = self.attr("X");
    py::object sl = c.g("QLineSeries")();
    self.attr("drawLine") = sl;
    self.attr("drawPts") = py::none();
    ct.attr("addSeries")(sl);
    sl.attr("attachAxis")(X);
    sl.attr("attachAxis")(self.attr("Y"));
    sl.attr("setVisible")(false);
    sl.attr("setPen")(dl.attr("pen")());
    dl.attr("penChanged").attr("connect")(sl.attr("setPen"));
    static py::object* fn = new py::object(vx::makeFunction("redraw", "QvPlotFast.redraw", vx::body(redraw),
                                                            {"ref", "*args"}, vx::GUARD, c.globals(), c.g("__name__")));
    py::object slot = vx::qt::weakSlot(*fn, self);
    X.attr("rangeChanged").attr("connect")(slot);
    ct.attr("plotAreaChanged").attr("connect")(slot);
    static py::object* shown =
        new py::object(vx::makeFunction("dataShown", "QvPlotFast.dataShown", vx::body(dataShown), {"ref", "*args"},
                                        vx::GUARD, c.globals(), c.g("__name__")));
    dl.attr("visibleChanged").attr("connect")(vx::qt::weakSlot(*shown, self));
}

bool emptyQuietly(const vx::Call& c, handle self) {
    py::object dl = self.attr("dataLine");
    if (vx::truthy(dl.attr("isVisible")()) || !onlyChartListens(dl)) return false;
    Quiet q(dl);
    vxq::replacePoints(dl, c.g("QPolygonF")());
    return true;
}

void replaceData(handle self, handle poly) {
    py::object dl = self.attr("dataLine");
    if (!onlyChartListens(dl)) return vxq::replacePoints(dl, poly);
    // a curve the columns will reduce is painted by drawLine: dataLine's item
    // need not build (and stroke) a path of every point first
    if (vx::truthy(dl.attr("isVisible")())) {
        if (!reducedAhead(self, size_t(py::len(poly)))) return vxq::replacePoints(dl, poly);
        dl.attr("setVisible")(false);
    }
    Quiet q(dl);
    vxq::replacePoints(dl, poly);
}

void drawCurve(const vx::Call& c, handle self, handle poly, const double* p, size_t n) {
    self.attr("drawPts") = py::reinterpret_borrow<py::object>(poly);
    show(c, self, p, n);
}

void drawAll(handle self) {
    self.attr("drawPts") = py::none();
    showFull(self);
}

}  // namespace qvfast
