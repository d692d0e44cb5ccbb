// QvPlotFast: the data setters, point fill and automatic limits.  Every
// input is read as float64 first (QvPlotFastArgs.cpp); one pass writes the
// points straight into a QPolygonF (through its data() buffer) and finds
// both axes' ranges; the polygon then replaces the series' points in one
// call.  A large update fills the last update's buffer again when nothing
// else holds it.  An automatic axis shows the points drawn (time and value
// finite), a flat range widened, and keeps its range where there is none (../kernels/autorange.h): a range Qt
// Charts takes, so the axis and its labels always follow the data.
#include "../core/ndbuf.h"
#include "../kernels/autorange.h"
#include "../kernels/decimate.h"
#include "QvPlotFast.h"
#include "fastDisplay.h"

using py::handle;

namespace vx::plotfast {

namespace {

// The points of a curve as the native path builds them.  The buffer of the
// last update's points is filled again where nothing else holds it (dataLine
// emptied quietly first): no fresh pages and no second copy of the points.
struct Curve {
    py::object poly;                        // QPolygonF
    double t0 = 0, tn = 0, lo = 0, hi = 0;  // the automatic ranges, where found
    bool xFound = false, yFound = false;
    const double* p = nullptr;  // the polygon's (t, x) pairs
    bool emptied = false;       // dataLine was emptied quietly to free the last points' buffer
};

// Fewer points come from the heap cheaper than the checks that reuse them.
constexpr size_t kReused = size_t(1) << 15;

// A limit of the plain number types: comparing it cannot fail.
bool plainNumber(handle o) { return PyFloat_CheckExact(o.ptr()) || PyLong_CheckExact(o.ptr()); }

// The buffer of the last update's points (drawPts), cut to the next n
// points, when n is large, nothing else holds that polygon, it holds n
// points or more and was made for (its room) no more than 2n, the limits are
// plain numbers and dataLine can be emptied quietly (it then is: emptied).
// An empty Buf (no array) otherwise.
vx::Buf<double> reusePoints(const vx::Call& c, handle self, size_t n, bool& emptied) {
    emptied = false;
    if (n < kReused) return {};
    py::object poly = self.attr("drawPts");
    if (poly.is_none()) return {};
    // room: the points the buffer was made for (a shrunk polygon keeps its capacity)
    size_t have = py::len(poly), room = vx::hasattr(poly, "room") ? poly.attr("room").cast<size_t>() : have;
    if (n > have || 2 * n < room) return {};
    // no one but drawPts, drawLine.pts and this call holds the polygon
    py::object item = self.attr("drawLine");
    Py_ssize_t holders = py::object(item.attr("pts")).is(poly) ? 3 : 2;
    if (Py_REFCNT(poly.ptr()) != holders) return {};
    for (const char* lim : {"t1", "t2", "x1", "x2"})
        if (!plainNumber(self.attr(lim))) return {};
    if (!quietPoints(self)) return {};
    emptied = emptyQuietly(c, self, true);
    return vx::qtcontrols::ownPoints(poly, n);
}

// Points (t[i] or i * step, x[i]) for i < n > 0 from the n doubles at xp
// (tp null: stepped), in the last update's buffer where it can be reused;
// the automatic ranges of the points.
void fillCurve(vx::Call& c, handle self, const double* tp, double step, const double* xp, size_t n, Curve& out) {
    vx::Buf<double> buf = reusePoints(c, self, n, out.emptied);
    if (!buf.array()) {
        buf = vx::qtcontrols::newPoints(c, n);
        buf.array().attr("room") = py::int_(n);
    }
    out.poly = buf.array();
    double* p = buf.p;
    vx::kern::PolyRanges r;
    c.kernel(n, [&] {
        if (tp)
            vx::kern::polyPoints(tp, xp, n, p, r);
        else
            vx::kern::polyPointsStepped(step, xp, n, p, r);
        if (r.finite) {
            // every point is drawn: the fill's own ranges
            vx::kern::widenFlat(r.t0, r.tn);
            vx::kern::widenFlat(r.lo, r.hi);
            out.xFound = out.yFound = true;
        } else {
            // only the points whose time and value are both finite are drawn and counted
            out.xFound = vx::kern::positionRange(p, p + 1, n, 2, r.t0, r.tn);
            out.yFound = vx::kern::drawnRange(p, p + 1, n, 2, r.lo, r.hi);
        }
    });
    out.p = p;
    out.t0 = r.t0, out.tn = r.tn;
    out.lo = r.lo, out.hi = r.hi;
}

// A limit pair compares equal: the axis is automatic.
bool automatic(handle self, const char* lo, const char* hi) { return vx::eq(self.attr(lo), self.attr(hi)); }

// The stepped points (i * dx, x[i]) as arange(n) * dx gives them, built
// without the abscissas array where nothing could see it: a float step,
// numpy's own arange and the class's own setValue2D.
bool ownSetValue2D(vx::Call& c, handle self) {
    py::object own = c.g("QvPlotFast").attr("setValue2D");
    py::object bound = self.attr("setValue2D");
    return vx::hasattr(bound, "__func__") && py::object(bound.attr("__func__")).is(own);
}

bool stepped(vx::Call& c, handle self, handle dx) {
    return PyFloat_Check(dx.ptr()) && c.g("np").is(vx::import("numpy")) && ownSetValue2D(c, self);
}

// autoLimCheck for a curve.
void applyLimits(handle self, const Curve& cv) {
    if (cv.xFound && automatic(self, "t1", "t2")) self.attr("X").attr("setRange")(cv.t0, cv.tn);
    if (cv.yFound && automatic(self, "x1", "x2")) self.attr("Y").attr("setRange")(cv.lo, cv.hi);
}

// The automatic limits of a curve, then its points.  A dataLine whose chart
// item is not told of the points holds none while the limits change, so the
// item has nothing to map again; the new points follow in any case.
void limitsThenPoints(const vx::Call& c, handle self, const Curve& cv) {
    OwnUpdate own(self);
    bool ax = cv.xFound && automatic(self, "t1", "t2");
    bool ay = false;
    try {
        ay = cv.yFound && automatic(self, "x1", "x2");
    } catch (py::error_already_set&) {
        if (ax) self.attr("X").attr("setRange")(cv.t0, cv.tn);
        throw;
    }
    bool quiet = quietPoints(self);
    bool emptied = cv.emptied || ((ax || ay) && emptyQuietly(c, self, quiet));
    try {
        if (ax) self.attr("X").attr("setRange")(cv.t0, cv.tn);
        if (ay) self.attr("Y").attr("setRange")(cv.lo, cv.hi);
    } catch (py::error_already_set&) {
        if (emptied) {
            replaceData(self, cv.poly, quiet);
            settle(self, false);
        }
        throw;
    }
    replaceData(self, cv.poly, quiet);
}

// A curve of n points: limits, points, drawLine; no points: an empty series.
void showCurve(vx::Call& c, handle self, const double* tp, double step, const double* xp, size_t n) {
    if (n == 0) {
        {
            OwnUpdate own(self);
            replaceData(self, c.g("QPolygonF")(), false);
        }
        plainCurve(self);
        return;
    }
    Curve cv;
    fillCurve(c, self, tp, step, xp, n, cv);
    limitsThenPoints(c, self, cv);
    ownCurve(c, self, cv.poly, cv.p, n);
}

}  // namespace

void setValue2D(vx::Call& c, handle self, handle t, handle x) {
    const std::string where = "QvPlotFast.setValue2D";
    Data d = readData(c, where, t, x);
    showCurve(c, self, d.t.p, 0, d.x.p, d.n);
}

py::object checkSet(vx::Call& c, handle, handle t, handle x) {
    readData(c, "QvPlotFast.setValue2D", t, x);
    return py::bool_(true);
}

// setValue2DX names its own class (QvWaterFallFast binds it too).
// The abscissa the body hands to the class's own setValue2D is checked with x.
py::object checkSetX(vx::Call& c, handle self, handle dx, handle x) {
    Data d = readData(c, c.qualname(), py::handle(), x);
    if (!stepped(c, self, dx) && ownSetValue2D(c, self))
        readData(c, "QvPlotFast.setValue2D", vx::mul(c.g("np").attr("arange")(py::int_(d.n)), dx), x);
    return py::bool_(true);
}

py::object checkAutoLim(vx::Call& c, handle, handle t, handle x) {
    readData(c, "QvPlotFast.autoLimCheck", t, x);
    return py::bool_(true);
}

void setValue2DX(vx::Call& c, handle self, handle dx, handle x) {
    Data d = readData(c, c.qualname(), py::handle(), x);
    if (stepped(c, self, dx)) return showCurve(c, self, nullptr, PyFloat_AS_DOUBLE(dx.ptr()), d.x.p, d.n);
    py::object t = vx::mul(c.g("np").attr("arange")(py::int_(d.n)), dx);
    self.attr("setValue2D")(t, x);
}

void autoLimCheck(vx::Call& c, handle self, handle t, handle x) {
    Data d = readData(c, "QvPlotFast.autoLimCheck", t, x);
    double t0 = 0, tn = 0, lo = 0, hi = 0;
    bool xFound = vx::kern::positionRange(d.t.p, d.x.p, d.n, 1, t0, tn);
    bool yFound = vx::kern::drawnRange(d.t.p, d.x.p, d.n, 1, lo, hi);
    if (xFound && automatic(self, "t1", "t2")) self.attr("X").attr("setRange")(t0, tn);
    if (yFound && automatic(self, "x1", "x2")) self.attr("Y").attr("setRange")(lo, hi);
}

void initialCurve(vx::Call& c, handle self, const Data& d) {
    if (d.n == 0) {
        replaceData(self, c.g("QPolygonF")(), false);
        return plainCurve(self);
    }
    Curve cv;
    fillCurve(c, self, d.t.p, 0, d.x.p, d.n, cv);
    {
        OwnUpdate own(self);
        replaceData(self, cv.poly, quietPoints(self));
        applyLimits(self, cv);
    }
    ownCurve(c, self, cv.poly, cv.p, d.n);
}

void autoRanges(const vx::Call& c, handle self, bool x, bool y) {
    py::object dl = self.attr("dataLine");
    size_t n = py::int_(dl.attr("count")()).cast<size_t>();
    if (n == 0 || !(x || y)) return;
    // the points dataLine holds: drawPts' own while it holds them, else a copy
    py::object poly = self.attr("drawPts");
    if (poly.is_none() || py::len(poly) != n || vx::qtcontrols::firstPoint(dl) == nullptr ||
        held(self.attr("drawLine")) != vx::qtcontrols::firstPoint(dl))
        poly = c.g("QPolygonF")(dl.attr("pointsVector")());
    py::object ptr = poly.attr("data")();
    ptr.attr("setsize")(2 * sizeof(double) * n);
    vx::Buf<const double> p(ptr, PyBUF_SIMPLE);
    double t0 = 0, tn = 0, lo = 0, hi = 0;
    bool xFound = x && vx::kern::positionRange(p.p, p.p + 1, n, 2, t0, tn);
    bool yFound = y && vx::kern::drawnRange(p.p, p.p + 1, n, 2, lo, hi);
    if (xFound) self.attr("X").attr("setRange")(t0, tn);
    if (yFound) self.attr("Y").attr("setRange")(lo, hi);
}

}  // namespace vx::plotfast
