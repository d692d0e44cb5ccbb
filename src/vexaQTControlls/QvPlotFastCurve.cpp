// QvPlotFast: the painting item.  dataLine keeps every point; a curve item
// of our own (drawLine, a child of the chart at the plot area) paints them:
// reduced to what the plot's pixel columns can show (each column's first,
// lowest, highest and last point) when they outnumber the columns, all of
// them otherwise.  It paints segment by segment with dataLine's pen and the
// clip of the chart's own line items, so the pixels are the series' own,
// without the series' point mapping, path and hit shape on every update.
// The reduction gives the same pixels only where each pixel is painted or
// not (no antialiasing, an opaque pen of whole pixels, opaque painting in
// the painter's default mode); any other paint draws every point, as the
// line item does.
// drawPts keeps the full point list, so a change of the x range or of the
// plot area reduces it again.
#include "../kernels/decimate.h"
#include "QvPlotFast.h"
#include "fastDisplay.h"

#include <cmath>
#include <cstring>
#include <vector>

using py::handle;

namespace vx::plotfast {

namespace {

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

// The columns of the x range (lo, hi) at the chart's plot area.
Columns columns(handle self, double lo, double hi) {
    Columns r;
    py::object area = self.attr("ct").attr("plotArea")();
    double left = num(area.attr("left")()), w = num(area.attr("width")());
    double span = hi - lo;
    if (!(w >= 1) || !(span > 0) || !std::isfinite(span) || !std::isfinite(left) || !std::isfinite(w)) return r;
    r.k = kSub * w / span;
    r.a = kSub * (left - std::floor(left)) - lo * r.k;
    r.cols = long(kSub * (std::ceil(left + w) - std::floor(left)));
    r.ok = std::isfinite(r.a) && std::isfinite(r.k) && r.cols < (1L << 20);
    return r;
}

// Every t and x finite.
bool finite(const double* p, size_t n) {
    for (size_t i = 0; i < 2 * n; ++i)
        if (!std::isfinite(p[i])) return false;
    return true;
}

// drawLine.boundingRect: the plot area it was placed for, 2 px wider all round
// (its clip reaches less than a pixel beyond the area).
py::object curveBounds(vx::Call&, handle item) {
    py::object area = item.attr("area");
    py::object QRectF = vx::import("PyQt5.QtCore").attr("QRectF");
    return QRectF(-2.0, -2.0, num(area.attr("width")()) + 4, num(area.attr("height")()) + 4);
}

// A paint with pen where the reduced points cover the very pixels all of
// them would: no antialiasing, full opacity, the default composition and a
// pen of whole pixels that paints each pixel opaque (a partly covered pixel,
// a translucent or patterned pen, would show how often it is painted).
bool reducible(handle painter, handle pen) {
    double w = num(pen.attr("widthF")());
    if (w != std::floor(w)) return false;
    py::object QPainter = vx::import("PyQt5.QtGui").attr("QPainter");
    if (vx::truthy(painter.attr("testRenderHint")(QPainter.attr("Antialiasing")))) return false;
    if (num(painter.attr("opacity")()) != 1.0) return false;
    if (!vx::eq(painter.attr("compositionMode")(), QPainter.attr("CompositionMode_SourceOver"))) return false;
    return vx::truthy(pen.attr("brush")().attr("isOpaque")());
}

// drawLine.paint: its points mapped as the chart maps a series' points onto
// the plot area, clipped as its line items clip, with dataLine's pen.
py::object paintCurve(vx::Call&, handle item, handle painter, handle, handle) {
    py::object self = item.attr("ctl")();
    if (self.is_none()) return vx::none();
    py::object dl = self.attr("dataLine");
    // changes no signal tells of (dataLine left the chart, other axes attached ...):
    // the series' own line item paints where drawLine cannot stand for it
    if (!standable(self)) {
        settle(self, false);
        if (!vx::truthy(item.attr("isVisible")())) return vx::none();
    }
    py::object poly = item.attr("pts");
    if (poly.is_none()) return vx::none();
    py::object pen = dl.attr("pen")(), X = self.attr("X"), Y = self.attr("Y");
    double x0 = num(X.attr("min")()), x1 = num(X.attr("max")());
    // pts is set only for a drawPts all finite: every point, as the line item
    // paints them, where the paint or the x range is not the one pts was cut for
    if (!reducible(painter, pen) || x0 != num(item.attr("x0")) || x1 != num(item.attr("x1")))
        poly = self.attr("drawPts");
    size_t n = size_t(py::len(poly));
    if (n < 2) return vx::none();
    py::object area = item.attr("area");
    double w = num(area.attr("width")()), h = num(area.attr("height")());
    double y0 = num(Y.attr("min")()), y1 = num(Y.attr("max")());
    const double dx = w / (x1 - x0), dy = h / (y1 - y0);
    if (!std::isfinite(dx) || !std::isfinite(dy)) return vx::none();
    py::object ptr = poly.attr("data")();
    ptr.attr("setsize")(2 * sizeof(double) * n);
    vx::Buf<const double> in(ptr, PyBUF_SIMPLE);
    std::vector<double> q(2 * n);
    for (size_t i = 0; i < n; ++i) {
        q[2 * i] = (in.p[2 * i] - x0) * dx;
        q[2 * i + 1] = (in.p[2 * i + 1] - y0) * -dy + h;
    }
    // the plot area, widened by less than a pixel so that lines along its edges show
    double px = num(area.attr("left")()), py_ = num(area.attr("top")());
    auto frac = [](double v) { return v - std::trunc(v); };  // toward zero, signed as v
    double l = frac(px), t = frac(py_);
    double r = std::max(l, frac(w + 0.5)), b = std::max(t, frac(h + 0.5));
    py::object QRectF = vx::import("PyQt5.QtCore").attr("QRectF");
    painter.attr("setClipRect")(QRectF(-l, -t, w + l + r, h + t + b));
    painter.attr("setPen")(pen);
    vx::qtcontrols::drawSegments(painter, q.data(), n);
    return vx::none();
}

// The class of drawLine, made once: a QGraphicsItem that paints a curve.
py::object curveClass(const vx::Call& c) {
    static py::object* cls = nullptr;
    if (cls) return *cls;
    py::dict ns;
    ns["boundingRect"] = vx::makeFunction("boundingRect", "QvPlotFastCurve.boundingRect", vx::body(curveBounds),
                                          {"self"}, vx::GUARD, c.globals(), c.g("__name__"));
    ns["paint"] =
        vx::makeFunction("paint", "QvPlotFastCurve.paint", vx::body(paintCurve),
                         {"self", "painter", "option", {"widget", nullptr}}, vx::GUARD, c.globals(), c.g("__name__"));
    return qtSubclass(c, cls, "PyQt5.QtWidgets.QGraphicsItem", "QvPlotFastCurve", ns);
}

}  // namespace

py::object qtSubclass(const vx::Call& c, py::object*& cls, const char* base, const char* name, py::dict ns) {
    std::string path(base);
    size_t dot = path.rfind('.');
    py::object b = vx::import(path.substr(0, dot).c_str()).attr(path.substr(dot + 1).c_str());
    ns["__module__"] = c.g("__name__");
    py::object meta = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(Py_TYPE(b.ptr())));
    cls = new py::object(meta(py::str(name), py::make_tuple(b), ns));
    return *cls;
}

namespace {

// drawLine at the chart's plot area.
void place(handle self, handle item) {
    py::object area = self.attr("ct").attr("plotArea")();
    if (vx::eq(area, item.attr("area"))) return;
    item.attr("prepareGeometryChange")();
    item.attr("area") = area;
    item.attr("setPos")(area.attr("topLeft")());
}

// drawLine paints poly, cut for the x range (x0, x1).
void showItem(handle self, py::object poly, double x0, double x1) {
    py::object item = self.attr("drawLine");
    place(self, item);
    item.attr("pts") = std::move(poly);
    item.attr("x0") = x0;
    item.attr("x1") = x1;
    item.attr("update")();
}

// X's rangeChanged and the chart's plotAreaChanged: the kept points reduced
// again, unless the chart's own update, which does so when it ends, is under way.
py::object redraw(vx::Call& c, handle ref, handle) {
    py::object self = chartOf(ref);
    if (self.is_none() || updating(self)) return vx::none();
    py::object poly = self.attr("drawPts");
    if (poly.is_none()) return vx::none();
    size_t n = size_t(py::len(poly));
    if (n == 0) return vx::none();
    py::object ptr = poly.attr("data")();
    ptr.attr("setsize")(2 * sizeof(double) * n);
    vx::Buf<const double> b(ptr, PyBUF_SIMPLE);
    showPoints(c, self, poly, b.p, n);
    if (!isAside(self)) settle(self, false);  // else once the points are back
    return vx::none();
}

// Y's rangeChanged: drawLine painted again.
py::object repaintCurve(vx::Call&, handle ref, handle) {
    py::object self = chartOf(ref);
    if (!self.is_none()) self.attr("drawLine").attr("update")();
    return vx::none();
}

}  // namespace

py::object chartOf(handle ref) {
    py::object self = ref();
    if (self.is_none() || vx::truthy(vx::import("PyQt5.sip").attr("isdeleted")(self.attr("cv")))) return py::none();
    return self;
}

bool itemAhead(handle self) {
    py::object area = self.attr("ct").attr("plotArea")();
    double left = num(area.attr("left")()), w = num(area.attr("width")());
    return w >= 1 && std::isfinite(left) && std::isfinite(w);
}

void showNone(handle self) { self.attr("drawLine").attr("pts") = py::none(); }

// Points far outside the x range are cut off first, so that only what the
// plot can show is mapped and drawn at each paint.
void showPoints(const vx::Call& c, handle self, handle poly, const double* p, size_t n) {
    py::object X = self.attr("X");
    const double x0 = num(X.attr("min")()), x1 = num(X.attr("max")());
    Columns cl = columns(self, x0, x1);
    if (!cl.ok) return showNone(self);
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
        if (!finite(p, n)) return showNone(self);
        return showItem(self, py::reinterpret_borrow<py::object>(poly), x0, x1);
    }
    size_t m = n;
    if (n > cap) {
        out.resize(2 * cap);
        c.kernel(n, [&] { m = vx::kern::columnPoints(p, n, cl.a, cl.k, cl.cols, out.data()); });
        if (m == vx::kern::kNotReduced) return showNone(self);
        p = out.data();
    }
    vx::Buf<double> buf = vx::qtcontrols::newPoints(c, m);
    if (m) std::memcpy(buf.p, p, 2 * m * sizeof(double));
    showItem(self, buf.array(), x0, x1);
}

void makeCurve(const vx::Call& c, handle self) {
    py::object ct = self.attr("ct"), X = self.attr("X"), Y = self.attr("Y");
    py::object item = curveClass(c)(ct);
    item.attr("ctl") = vx::import("weakref").attr("ref")(self);
    item.attr("pts") = py::none();
    item.attr("x0") = 0.0;
    item.attr("x1") = 0.0;
    item.attr("area") = vx::import("PyQt5.QtCore").attr("QRectF")();
    setHeld(item, nullptr);
    item.attr("stale") = false;
    item.attr("guard") = py::none();
    item.attr("updating") = false;
    item.attr("syncing") = false;
    item.attr("setZValue")(kSeriesZ);
    item.attr("setAcceptedMouseButtons")(vx::import("PyQt5.QtCore").attr("Qt").attr("NoButton"));
    item.attr("setVisible")(false);
    self.attr("drawLine") = item;
    self.attr("drawPts") = py::none();
    static py::object* fn = new py::object(vx::makeFunction("redraw", "QvPlotFast.redraw", vx::body(redraw),
                                                            {"ref", "*args"}, vx::GUARD, c.globals(), c.g("__name__")));
    py::object slot = vx::qt::weakSlot(*fn, self);
    X.attr("rangeChanged").attr("connect")(slot);
    ct.attr("plotAreaChanged").attr("connect")(slot);
    static py::object* again =
        new py::object(vx::makeFunction("repaintCurve", "QvPlotFast.repaintCurve", vx::body(repaintCurve),
                                        {"ref", "*args"}, vx::GUARD, c.globals(), c.g("__name__")));
    Y.attr("rangeChanged").attr("connect")(vx::qt::weakSlot(*again, self));
    watchMapping(c, self);
}

}  // namespace vx::plotfast
