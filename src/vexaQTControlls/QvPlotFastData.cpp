// QvPlotFast: the data setters, point fill and automatic limits.  Numeric
// numpy arrays take the native path: one pass writes the points straight
// into a QPolygonF (through its data() buffer) and finds min and max as the
// built-ins would (NaN included); the polygon then replaces the series'
// points in one call.  A large update fills the last update's buffer again
// when nothing else holds it.  Any other input takes the interpreter path
// with its errors: the automatic limits first, then a list of QPointF.
// Either way the series keeps its points when the new ones cannot be built.
#include "../charts/plotargs.h"
#include "../core/ndbuf.h"
#include "../kernels/scrollpaint.h"
#include "QvPlotFast.h"
#include "fastDisplay.h"

using py::handle;

namespace vx::plotfast {

namespace {

// The points of a curve as the native path builds them.  The buffer of the
// last update's points is filled again where nothing else holds it (dataLine
// emptied quietly first): no fresh pages and no second copy of the points.
struct Curve {
    py::object poly;  // QPolygonF
    double t0 = 0, tn = 0, lo = 0, hi = 0;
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

// A 1-D numpy array of a real numeric dtype (floats, ints).
bool numericVector(handle a, handle ndarray) {
    if (!py::isinstance(a, ndarray)) return false;
    if (!vx::eq(a.attr("ndim"), py::int_(1))) return false;
    std::string kind = py::str(a.attr("dtype").attr("kind"));
    return kind == "f" || kind == "i" || kind == "u";
}

// Points (t[i] or i * step, x[i]) for i < n from the n doubles at xp (tp
// null: stepped), in the last update's buffer where it can be reused.
void fillCurve(vx::Call& c, handle self, const double* tp, double step, const double* xp, Py_ssize_t n, Curve& out) {
    vx::Buf<double> buf = reusePoints(c, self, size_t(n), out.emptied);
    if (!buf.array()) {
        buf = vx::qtcontrols::newPoints(c, size_t(n));
        buf.array().attr("room") = py::int_(n);
    }
    out.poly = buf.array();
    double* p = buf.p;
    double lo = 0, hi = 0;
    c.kernel(size_t(n), [&] {
        if (tp)
            vx::kern::polyPoints(tp, xp, size_t(n), p, lo, hi);
        else
            vx::kern::polyPointsStepped(step, xp, size_t(n), p, lo, hi);
    });
    out.p = p;
    out.t0 = p[0];
    out.tn = p[2 * (n - 1)];
    out.lo = lo;
    out.hi = hi;
}

// Points (t[i], x[i]) for i < n, or false where the input is not for the native path.
bool nativeCurve(vx::Call& c, handle self, handle t, handle x, Py_ssize_t n, Curve& out) {
    if (n < 1) return false;
    py::object np = c.g("np");
    py::object ndarray = np.attr("ndarray");
    if (!numericVector(x, ndarray) || !numericVector(t, ndarray) || py::len(t) < size_t(n)) return false;
    vx::F64In tv = vx::readF64(t, np);
    vx::F64In xv = vx::readF64(x, np);
    const double* tp = tv.p;
    fillCurve(c, self, tp, 0, xv.p, n, out);
    return true;
}

// setValue2DX without the abscissas array: a float step, numpy's own arange
// and the class's own setValue2D, so nothing could see the array.  Points
// (i * dx, x[i]) as arange(n) * dx gives them; false for any other input.
bool steppedCurve(vx::Call& c, handle self, handle dx, handle x, Py_ssize_t n, Curve& out) {
    if (n < 1 || !PyFloat_Check(dx.ptr())) return false;
    py::object np = c.g("np");
    if (!np.is(vx::import("numpy")) || !py::isinstance(x, np.attr("ndarray"))) return false;
    py::object own = c.g("QvPlotFast").attr("setValue2D");
    py::object bound = self.attr("setValue2D");
    if (!vx::hasattr(bound, "__func__") || !py::object(bound.attr("__func__")).is(own)) return false;
    py::object xr = vx::firstColumn(x);
    if (!numericVector(xr, np.attr("ndarray"))) return false;
    vx::F64In xv = vx::readF64(xr, np);
    const double step = PyFloat_AS_DOUBLE(dx.ptr());
    fillCurve(c, self, nullptr, step, xv.p, n, out);
    return true;
}

// autoLimCheck for a native curve.
void applyLimits(handle self, const Curve& cv) {
    if (vx::eq(self.attr("t1"), self.attr("t2"))) self.attr("X").attr("setRange")(cv.t0, cv.tn);
    if (vx::eq(self.attr("x1"), self.attr("x2"))) self.attr("Y").attr("setRange")(cv.lo, cv.hi);
}

// The automatic limits of a native curve, then its points.  A dataLine
// whose chart item is not told of the points holds none while the limits
// change, so the item has nothing to map again; the new points follow in any
// case.
void limitsThenPoints(const vx::Call& c, handle self, const Curve& cv) {
    OwnUpdate own(self);
    bool ax = vx::eq(self.attr("t1"), self.attr("t2"));
    bool ay = false;
    try {
        ay = vx::eq(self.attr("x1"), self.attr("x2"));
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

py::list pointList(vx::Call& c, handle t, handle x, Py_ssize_t n) {
    py::object QPointF = c.g("QPointF");
    py::list pts(n);
    for (Py_ssize_t i = 0; i < n; ++i) {
        py::int_ k(i);
        pts[size_t(i)] = QPointF(t[k], x[k]);
    }
    return pts;
}

}  // namespace

void setValue2D(vx::Call& c, handle self, handle t, handle x) {
    vx::plotargs::samples("setValue2D", x);
    vx::plotargs::abscissas("setValue2D", t, x, false);
    Py_ssize_t n = py::len(x);
    py::object xr = vx::firstColumn(x);
    Curve cv;
    if (nativeCurve(c, self, t, xr, n, cv)) {
        limitsThenPoints(c, self, cv);
        ownCurve(c, self, cv.poly, cv.p, size_t(n));
        return;
    }
    self.attr("autoLimCheck")(t, xr);
    py::list pts = pointList(c, t, xr, n);
    self.attr("dataLine").attr("replace")(pts);
    plainCurve(self);
}

void setValue2DX(vx::Call& c, handle self, handle dx, handle x) {
    vx::plotargs::samples("setValue2DX", x);
    vx::plotargs::step("setValue2DX", dx);
    Curve cv;
    Py_ssize_t len = py::len(x);
    if (steppedCurve(c, self, dx, x, len, cv)) {
        limitsThenPoints(c, self, cv);
        ownCurve(c, self, cv.poly, cv.p, size_t(len));
        return;
    }
    py::int_ n(len);
    py::object t = vx::mul(c.g("np").attr("arange")(n), dx);
    self.attr("setValue2D")(t, x);
}

void autoLimCheck(handle self, handle t, handle x) {
    if (vx::eq(self.attr("t1"), self.attr("t2"))) {
        Py_ssize_t n = py::len(x);
        self.attr("X").attr("setRange")(t[py::int_(0)], t[py::int_(n - 1)]);
    }
    if (vx::eq(self.attr("x1"), self.attr("x2")))
        self.attr("Y").attr("setRange")(vx::builtin("min")(x), vx::builtin("max")(x));
}

void initialCurve(vx::Call& c, handle self, handle xarray, handle yarray) {
    Py_ssize_t n = py::len(yarray);
    Curve cv;
    if (nativeCurve(c, self, xarray, yarray, n, cv)) {
        {
            OwnUpdate own(self);
            replaceData(self, cv.poly, quietPoints(self));
            applyLimits(self, cv);
        }
        ownCurve(c, self, cv.poly, cv.p, size_t(n));
        return;
    }
    py::list pts = pointList(c, xarray, yarray, n);
    self.attr("dataLine").attr("replace")(pts);
    self.attr("autoLimCheck")(xarray, yarray);
    plainCurve(self);
}

}  // namespace vx::plotfast
