// QvPlotFast: what is painted.  dataLine keeps every point; a curve item of
// our own (drawLine, a child of the chart at the plot area) paints them:
// reduced to what the plot's pixel columns can show (each column's first,
// lowest, highest and last point) when they outnumber the columns, all of
// them otherwise.  It paints segment by segment with dataLine's pen and the
// clip of the chart's own line items, so the pixels are the series' own,
// without the series' point mapping, path and hit shape on every update.
// drawPts keeps the full point list, so a change of the x range or of the
// plot area paints it again.
//
// drawLine stands for dataLine only while dataLine holds the very points the
// chart's own last update gave it (drawPts), in settings the item paints as
// the series' chart item would (shown, opaque, a solid pen, no point marks
// or labels, X and Y attached and not reversed, no animation), and the
// points are such that the item can paint them (t ascending where many,
// finite, a plot area).  Meanwhile the series' chart item (Qt Charts' line
// item) paints through a fully transparent effect and, when only it listens,
// the chart's own updates replace dataLine's points without telling it (it
// would rebuild and stroke a path of every point for nothing).  Anything
// else, and any change a script makes to dataLine or the axes, ends that at
// once: the line item loses the effect, gets the points back and paints
// dataLine itself.  dataLine's own state (visible, opacity ...) stays the
// script's.
#include "../kernels/decimate.h"
#include "QvPlotFast.h"
#include "fastDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using py::handle;

namespace vx::plotfast {

namespace {

int g_updating = 0;  // an own update is under way: what it sets is painted when it ends
int g_syncing = 0;   // settle() is under way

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

// drawLine will paint the new points: the plot area is laid out (show()
// falls back to dataLine for a t that decreases among many points or values
// that are not finite).
bool itemAhead(handle self) {
    py::object area = self.attr("ct").attr("plotArea")();
    double left = num(area.attr("left")()), w = num(area.attr("width")());
    return w >= 1 && std::isfinite(left) && std::isfinite(w);
}

// Nothing but dataLine's own chart item and this control listen to pointsReplaced.
bool onlyChartListens(handle dl) {
    try {
        if (py::object(dl.attr("chart")()).is_none()) return false;
        return py::int_(dl.attr("receivers")(dl.attr("pointsReplaced"))) <= py::int_(2);
    } catch (py::error_already_set& e) {
        // a series not made from Python has no receivers()
        if (!e.matches(PyExc_RuntimeError) && !e.matches(PyExc_AttributeError) && !e.matches(PyExc_TypeError)) throw;
        return false;
    }
}

// The chart's z value of its series items.
constexpr double kSeriesZ = 4.0;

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

void settle(handle self, bool update);

// drawLine.paint: its points mapped as the chart maps a series' points onto
// the plot area, clipped as its line items clip, with dataLine's pen.
py::object paintCurve(vx::Call&, handle item, handle painter, handle, handle) {
    py::object self = item.attr("ctl")();
    if (self.is_none()) return vx::none();
    py::object dl = self.attr("dataLine");
    // changes no signal tells of: dataLine left the chart or shows its points
    if (!py::object(dl.attr("chart")()).is(self.attr("ct")) || vx::truthy(dl.attr("pointsVisible")())) {
        settle(self, false);
        if (!vx::truthy(item.attr("isVisible")())) return vx::none();
    }
    py::object poly = item.attr("pts");
    if (poly.is_none()) return vx::none();
    size_t n = size_t(py::len(poly));
    if (n < 2) return vx::none();
    py::object area = item.attr("area"), X = self.attr("X"), Y = self.attr("Y");
    double w = num(area.attr("width")()), h = num(area.attr("height")());
    double x0 = num(X.attr("min")()), x1 = num(X.attr("max")());
    double y0 = num(Y.attr("min")()), y1 = num(Y.attr("max")());
    const double dx = w / (x1 - x0), dy = h / (y1 - y0);
    if (!std::isfinite(dx) || !std::isfinite(dy)) return vx::none();
    py::object ptr = poly.attr("data")();
    ptr.attr("setsize")(2 * sizeof(double) * n);
    vx::Buf<const double> in(ptr, PyBUF_SIMPLE);
    static std::vector<double> q;  // GUI thread only; at most the reduced points of a chart
    q.resize(2 * n);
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
    painter.attr("setPen")(dl.attr("pen")());
    vx::qtcontrols::drawSegments(painter, q.data(), n);
    return vx::none();
}

// The class of drawLine, made once: a QGraphicsItem that paints a curve.
py::object curveClass(const vx::Call& c) {
    static py::object* cls = nullptr;
    if (!cls) {
        py::object base = vx::import("PyQt5.QtWidgets").attr("QGraphicsItem");
        py::dict ns;
        ns["__module__"] = c.g("__name__");
        ns["boundingRect"] = vx::makeFunction("boundingRect", "QvPlotFastCurve.boundingRect", vx::body(curveBounds),
                                              {"self"}, vx::GUARD, c.globals(), c.g("__name__"));
        ns["paint"] = vx::makeFunction("paint", "QvPlotFastCurve.paint", vx::body(paintCurve),
                                       {"self", "painter", "option", {"widget", nullptr}}, vx::GUARD, c.globals(),
                                       c.g("__name__"));
        py::object meta = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(Py_TYPE(base.ptr())));
        cls = new py::object(meta(py::str("QvPlotFastCurve"), py::make_tuple(base), ns));
    }
    return *cls;
}

// drawLine at the chart's plot area.
void place(handle self, handle item) {
    py::object area = self.attr("ct").attr("plotArea")();
    if (vx::eq(area, item.attr("area"))) return;
    item.attr("prepareGeometryChange")();
    item.attr("area") = area;
    item.attr("setPos")(area.attr("topLeft")());
}

// drawLine has nothing to paint: dataLine is painted itself.
void showFull(handle self) { self.attr("drawLine").attr("pts") = py::none(); }

// drawLine paints poly.
void showItem(handle self, py::object poly) {
    py::object item = self.attr("drawLine");
    place(self, item);
    item.attr("pts") = std::move(poly);
    item.attr("update")();
}

// Takes the n points at p (t, x pairs; those of poly) for drawLine, reduced
// to the plot's columns or in full, or leaves them to dataLine.  Points far
// outside the x range are cut off first, so that only what the plot can show
// is mapped and drawn at each paint.
void show(const vx::Call& c, handle self, handle poly, const double* p, size_t n) {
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
        if (!finite(p, n)) return showFull(self);
        return showItem(self, py::reinterpret_borrow<py::object>(poly));
    }
    size_t m = n;
    if (n > cap) {
        out.resize(2 * cap);
        c.kernel(n, [&] { m = vx::kern::columnPoints(p, n, cl.a, cl.k, cl.cols, out.data()); });
        if (m == vx::kern::kNotReduced) return showFull(self);
        p = out.data();
    }
    vx::Buf<double> buf = vx::qtcontrols::newPoints(c, m);
    if (m) std::memcpy(buf.p, p, 2 * m * sizeof(double));
    showItem(self, buf.array());
}

// A dynamic property on the line item: it is dataLine's.
constexpr const char* kOurs = "vexaPlotFastLine";

bool ours(handle o) { return vx::truthy(o.attr("property")(kOurs)); }

// dataLine's chart item: the chart's one line item (Qt Charts' own class),
// marked as ours when first found; None while it cannot be told apart.  A
// line item hidden while dataLine is shown has left with a removed series.
// drawLine.line keeps the item found, while drawLine.guard, a child object
// of it, lives.
py::object lineItem(handle self) {
    py::object ct = self.attr("ct"), dl = self.attr("dataLine"), mine = self.attr("drawLine");
    bool shown = vx::truthy(dl.attr("isVisible")());
    py::object line = mine.attr("line");
    if (!line.is_none()) {
        if (!vx::truthy(vx::import("PyQt5.sip").attr("isdeleted")(mine.attr("guard"))) &&
            vx::truthy(line.attr("isVisible")()) == shown && py::object(dl.attr("chart")()).is(ct))
            return line;
        mine.attr("line") = py::none();
        mine.attr("guard") = py::none();
    }
    py::list found, marked;
    for (handle child : py::list(ct.attr("childItems")())) {
        if (child.is(mine) || num(child.attr("zValue")()) != kSeriesZ) continue;
        py::object o = child.attr("toGraphicsObject")();
        if (o.is_none() ||
            py::str(o.attr("metaObject")().attr("className")()).cast<std::string>() != "QtCharts::LineChartItem")
            continue;
        if (ours(o) && vx::truthy(o.attr("isVisible")()) != shown) o.attr("setProperty")(kOurs, false);
        found.append(o);
        if (ours(o)) marked.append(o);
    }
    if (marked.size() == 1) {
        line = marked[0];
    } else {
        if (!marked.empty() || found.size() != 1 || !py::object(dl.attr("chart")()).is(ct)) return py::none();
        line = found[0];
        line.attr("setProperty")(kOurs, true);
    }
    mine.attr("guard") = vx::import("PyQt5.QtCore").attr("QObject")(line);
    mine.attr("line") = line;
    return line;
}

// dataLine's axes are X and Y and the chart animates no series: settings
// whose change no signal tells of.
bool plainChart(handle self) {
    py::object dl = self.attr("dataLine"), X = self.attr("X"), Y = self.attr("Y"), ct = self.attr("ct");
    py::list axes(dl.attr("attachedAxes")());
    if (axes.size() != 2) return false;
    py::object a = axes[0], b = axes[1];
    if (!((a.is(X) && b.is(Y)) || (a.is(Y) && b.is(X)))) return false;
    long animations = py::int_(ct.attr("animationOptions")()).cast<long>();
    long series = py::int_(vx::import("PyQt5.QtChart").attr("QChart").attr("SeriesAnimations")).cast<long>();
    return !(animations & series);
}

// dataLine's settings are ones drawLine paints as the line item would.
bool standable(handle self) {
    py::object dl = self.attr("dataLine"), X = self.attr("X"), Y = self.attr("Y"), ct = self.attr("ct");
    if (!py::object(dl.attr("chart")()).is(ct) || !vx::truthy(dl.attr("isVisible")())) return false;
    if (num(dl.attr("opacity")()) != 1.0 || vx::truthy(dl.attr("pointsVisible")()) ||
        vx::truthy(dl.attr("pointLabelsVisible")()) || vx::truthy(dl.attr("useOpenGL")()))
        return false;
    py::object Qt = vx::import("PyQt5.QtCore").attr("Qt");
    if (!vx::eq(dl.attr("pen")().attr("style")(), Qt.attr("SolidLine"))) return false;
    if (vx::truthy(X.attr("isReverse")()) || vx::truthy(Y.attr("isReverse")())) return false;
    return plainChart(self);
}

// dataLine holds the very points the chart's own last update gave it.
bool holdsOwn(handle self, handle item) {
    py::object pts = self.attr("drawPts"), dl = self.attr("dataLine");
    if (pts.is_none()) return false;
    py::object n = py::int_(py::len(pts));
    if (!vx::eq(dl.attr("count")(), n) || vx::eq(n, py::int_(0))) return false;
    return PyLong_AsVoidPtr(py::object(item.attr("held")).ptr()) == vx::qtcontrols::firstPoint(dl);
}

// Which line paints: drawLine where it stands for dataLine, otherwise the
// series' line item, without the effect and with dataLine's current points.
// After the chart's own update (update), while drawLine stood for dataLine,
// the settings a slot hears of need no second look: a change of them has
// settled the lines at once.
void settle(handle self, bool update) {
    if (g_syncing) return;
    struct Scope {
        Scope() { ++g_syncing; }
        ~Scope() { --g_syncing; }
    } scope;
    py::object item = self.attr("drawLine"), dl = self.attr("dataLine");
    bool was = vx::truthy(item.attr("isVisible")());
    py::object line = lineItem(self);
    bool own = !line.is_none() && !py::object(item.attr("pts")).is_none() && holdsOwn(self, item) &&
               (update && was ? plainChart(self) : standable(self));
    if (own) {
        if (py::object(line.attr("graphicsEffect")()).is_none()) {
            // the line item paints nothing; Qt Charts leaves an item's effect alone
            py::object clear = vx::import("PyQt5.QtWidgets").attr("QGraphicsOpacityEffect")();
            clear.attr("setOpacity")(0.0);
            line.attr("setGraphicsEffect")(clear);
        }
        if (!was) item.attr("setVisible")(true);
        return;
    }
    if (was) item.attr("setVisible")(false);
    if (vx::truthy(item.attr("stale"))) {
        item.attr("stale") = false;
        dl.attr("pointsReplaced").attr("emit")();  // reaches the series' line item, wherever it is
    }
    if (!line.is_none() && !py::object(line.attr("graphicsEffect")()).is_none())
        line.attr("setGraphicsEffect")(py::none());
}

// The control of a slot, or None when it is gone or its chart view is being
// destroyed (the chart's items then change as they go).
py::object control(handle ref) {
    py::object self = ref();
    if (self.is_none() || vx::truthy(vx::import("PyQt5.sip").attr("isdeleted")(self.attr("cv")))) return py::none();
    return self;
}

// X's rangeChanged and the chart's plotAreaChanged: the kept points reduced again.
py::object redraw(vx::Call& c, handle ref, handle) {
    py::object self = control(ref);
    if (self.is_none() || g_updating) return vx::none();
    py::object poly = self.attr("drawPts");
    if (poly.is_none()) return vx::none();
    size_t n = size_t(py::len(poly));
    if (n == 0) return vx::none();
    py::object ptr = poly.attr("data")();
    ptr.attr("setsize")(2 * sizeof(double) * n);
    vx::Buf<const double> b(ptr, PyBUF_SIMPLE);
    show(c, self, poly, b.p, n);
    settle(self, false);
    return vx::none();
}

// Y's rangeChanged: drawLine painted again.
py::object repaintCurve(vx::Call&, handle ref, handle) {
    py::object self = control(ref);
    if (!self.is_none()) self.attr("drawLine").attr("update")();
    return vx::none();
}

// dataLine or an axis changed (a script's doing, or the chart's own pen):
// which line paints is settled again.
py::object changed(vx::Call&, handle ref, handle) {
    py::object self = control(ref);
    if (self.is_none() || g_updating) return vx::none();
    settle(self, false);
    py::object item = self.attr("drawLine");
    if (vx::truthy(item.attr("isVisible")())) item.attr("update")();
    return vx::none();
}

}  // namespace

LimitsScope::LimitsScope() { ++g_updating; }
LimitsScope::~LimitsScope() { --g_updating; }

void drawSetup(vx::Call& c, handle self) {
    py::object dl = self.attr("dataLine"), ct = self.attr("ct"), X = self.attr("X"), Y = self.attr("Y");
    py::object item = curveClass(c)(ct);
    item.attr("ctl") = vx::import("weakref").attr("ref")(self);
    item.attr("pts") = py::none();
    item.attr("area") = vx::import("PyQt5.QtCore").attr("QRectF")();
    item.attr("held") = py::int_(0);
    item.attr("stale") = false;
    item.attr("line") = py::none();
    item.attr("guard") = py::none();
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
    static py::object* fix = new py::object(vx::makeFunction(
        "changed", "QvPlotFast.changed", vx::body(changed), {"ref", "*args"}, vx::GUARD, c.globals(), c.g("__name__")));
    py::object watch = vx::qt::weakSlot(*fix, self);
    for (const char* signal :
         {"pointsReplaced", "pointAdded", "pointRemoved", "pointsRemoved", "pointReplaced", "visibleChanged",
          "opacityChanged", "penChanged", "pointLabelsVisibilityChanged", "useOpenGLChanged"})
        dl.attr(signal).attr("connect")(watch);
    X.attr("reverseChanged").attr("connect")(watch);
    Y.attr("reverseChanged").attr("connect")(watch);
    lineItem(self);
}

bool quietPoints(handle self) {
    if (!onlyChartListens(self.attr("dataLine"))) return false;
    if (vx::truthy(self.attr("drawLine").attr("isVisible")())) return true;  // drawLine stands for dataLine now
    return itemAhead(self) && standable(self) && !lineItem(self).is_none();
}

void drawCurve(const vx::Call& c, handle self, handle poly, const double* p, size_t n) {
    self.attr("drawPts") = py::reinterpret_borrow<py::object>(poly);
    show(c, self, poly, p, n);
    settle(self, true);
}

void drawAll(handle self) {
    self.attr("drawPts") = py::none();
    showFull(self);
    settle(self, false);
}

void settleLines(handle self) { settle(self, false); }

}  // namespace vx::plotfast
