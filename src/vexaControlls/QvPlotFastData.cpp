// QvPlotFast: the data setters.  Window, clamp and vertices run in one native
// pass over the samples; the chart keeps its own clamped copy and never writes
// into the caller's arrays.  Live updates of one size allocate nothing large:
// the clamped copy goes into the array of the call before last (xSpare) and
// the abscissas of an unchanged window are kept.
#include "../charts/panels/args.h"
#include "../charts/plotargs.h"
#include "../core/convert.h"
#include "../core/ndbuf.h"
#include "../kernels/decimate.h"
#include "QvPlotFast.h"

#include <cmath>

using namespace pybind11::literals;

namespace vx::plotfast {

namespace {

// What a drawing needs to know of the chart's present geometry and limits.
struct Frame {
    double left, W, lo, hi;
    vx::kern::YMap y;
    bool drawable;  // no zero span, nothing non-finite
};

Frame frame(py::handle self) {
    Frame f{};
    f.left = vx::toDouble(self.attr("left"));
    double top = vx::toDouble(self.attr("top"));
    f.W = vx::toDouble(vx::sub(vx::sub(self.attr("w"), self.attr("right")), self.attr("left")));
    double H = vx::toDouble(vx::sub(vx::sub(self.attr("h"), self.attr("top")), self.attr("bottom")));
    py::object ymin = self.attr("ymin"), ymax = self.attr("ymax");
    f.lo = vx::toDouble(ymin);
    f.hi = vx::toDouble(ymax);
    f.y = {top + H, H, f.lo, vx::toDouble(vx::sub(ymax, ymin))};
    bool spans = !vx::eq(self.attr("xmax"), self.attr("xmin")) && !vx::eq(ymax, ymin) &&
                 vx::lt(vx::add(self.attr("fLeft"), self.attr("fRight")), py::int_(1));
    f.drawable = spans && std::isfinite(f.lo) && std::isfinite(f.hi) && std::isfinite(f.y.span) && f.y.span != 0 &&
                 std::isfinite(H) && std::isfinite(f.W);
    return f;
}

// Flat coordinate list; with intColumns every even entry is an int column.
py::list coordinates(const std::vector<double>& xy, bool intColumns) {
    PyObject* l = PyList_New(Py_ssize_t(xy.size()));
    if (!l) throw py::error_already_set();
    py::list out = py::reinterpret_steal<py::list>(l);
    for (std::size_t i = 0; i < xy.size(); ++i) {
        PyObject* o = (intColumns && i % 2 == 0) ? PyLong_FromDouble(xy[i]) : PyFloat_FromDouble(xy[i]);
        if (!o) throw py::error_already_set();
        PyList_SET_ITEM(l, Py_ssize_t(i), o);
    }
    return out;
}

// What a new line item is given (width and fill aside), so that the moved
// item looks like one made anew whatever a script configured on it.
const char* const kFreshLine[] = {"-activedash",    "",     "-activefill",   "",      "-activestipple",   "",
                                  "-activewidth",   "0.0",  "-arrow",        "none",  "-arrowshape",      "8 10 3",
                                  "-capstyle",      "butt", "-dash",         "",      "-dashoffset",      "0",
                                  "-disableddash",  "",     "-disabledfill", "",      "-disabledstipple", "",
                                  "-disabledwidth", "0.0",  "-joinstyle",    "round", "-offset",          "0,0",
                                  "-smooth",        "0",    "-splinesteps",  "12",    "-state",           "",
                                  "-stipple",       "",     "-tags",         ""};

// Moves the curve item onto xy with one coords call (made on first use, or
// again when no line has its id) and raises it: a new curve is drawn over
// everything, as a line made anew would be; fewer than two points delete it.
void moveCurve(py::handle self, const py::list& xy) {
    py::object ax = self.attr("ax");
    py::object call = ax.attr("tk").attr("call"), w = ax.attr("_w");
    py::object L = self.attr("L");
    bool live = !vx::eq(L, py::int_(0)) && vx::eq(call(w, "type", L), py::str("line"));
    if (py::len(xy) < 4) {
        if (live) ax.attr("delete")(L);
        self.attr("L") = 0;
        return;
    }
    if (!live) {
        self.attr("L") = ax.attr("create_line")(xy, "width"_a = self.attr("LineWidth"), "fill"_a = self.attr("cf3"));
        return;
    }
    call(w, "coords", L, xy);
    static const py::tuple& fresh = *[] {
        py::list l;
        for (const char* v : kFreshLine) l.append(py::str(v));
        return new py::tuple(l);  // never freed: no decref after the interpreter ends
    }();
    call(w, "itemconfigure", L, "-width", self.attr("LineWidth"), "-fill", self.attr("cf3"), *fresh);
    call(w, "raise", L);
}

// The end of a drawing: the new curve item, then the clamped copy and its abscissas.
void store(py::handle self, const py::list& xy, Py_ssize_t N, const py::object& x, const py::object& t) {
    moveCurve(self, xy);
    py::object old = self.attr("x");
    self.attr("N") = N;
    self.attr("x") = x;
    self.attr("t") = t;
    self.attr("xSpare") = old;
}

// self.<attr> when only the control holds it and it is a 1-D, C-contiguous,
// writable float64 array of n elements of its own; else None.
py::object ownArray(py::handle self, const char* attr, Py_ssize_t n, py::handle ndarray) {
    if (!vx::hasattr(self, attr)) return py::none();
    py::object o = self.attr(attr);
    if (Py_REFCNT(o.ptr()) != 2 || !o.get_type().is(ndarray) || n < 1) return py::none();
    py::object flags = o.attr("flags");
    bool fits = vx::eq(o.attr("ndim"), py::int_(1)) && py::len(o) == size_t(n) &&
                vx::eq(o.attr("dtype").attr("char"), py::str("d")) && vx::truthy(flags.attr("c_contiguous")) &&
                vx::truthy(flags.attr("writeable")) && o.attr("base").is_none();
    return fits ? o : py::none();
}

// A float64 array of n to fill: the reusable self.<attr> or a new one.
struct Target {
    Target(const vx::Call& c, py::handle self, const char* attr, Py_ssize_t n, py::handle ndarray) {
        arr = ownArray(self, attr, n, ndarray);
        if (!arr.is_none()) {
            buf = vx::writeF64(arr);
        } else {
            buf = vx::newF64(c, size_t(n), "empty");
            arr = buf.array();
        }
        p = buf.p;
    }
    py::object arr;
    double* p = nullptr;
    vx::F64Out buf;
};

// The stored abscissas when they are those of (start + i) * step for i < n.
bool sameAbscissas(py::handle self, Py_ssize_t n, long long start, double step, py::handle ndarray) {
    if (!PyFloat_Check(py::object(self.attr("dx")).ptr()) || vx::toDouble(self.attr("dx")) != step) return false;
    py::object t = ownArray(self, "t", n, ndarray);
    if (t.is_none()) return false;
    vx::F64Out a = vx::writeF64(t);
    const double* p = a.p;
    return p[0] == double(start) * step && p[n - 1] == double(start + n - 1) * step;
}

}  // namespace

bool checkFirst(const std::string& where, const char* dxArg, py::handle dx, const char* xArg, py::handle x) {
    if (vx::plotargs::noData(where, xArg, x)) return false;  // no data: nothing stored nor drawn
    vx::plotargs::fast(where, py::handle(), x, "t", xArg);
    vx::checkStep(where, dxArg, dx);  // the window is cut at xmin / dx and xmax / dx
    return true;
}

py::object checkSetX(py::handle, py::handle dx, py::handle x) {
    return py::bool_(checkFirst("QvPlotFast.setValue2DX", "dx", dx, "x", x));
}

py::object checkSet(py::handle, py::handle t, py::handle x) {
    if (vx::plotargs::noData("QvPlotFast.setValue2D", "x", x)) return py::bool_(false);
    vx::plotargs::fast("QvPlotFast.setValue2D", t, x);
    return py::bool_(true);
}

void setValue2DX(vx::Call& c, py::handle self, py::handle dx, py::handle x) {
    if (vx::plotargs::noData("QvPlotFast.setValue2DX", "x", x)) return;
    py::object col = vx::plotargs::fast("QvPlotFast.setValue2DX", py::handle(), x).x;
    vx::checkStep("QvPlotFast.setValue2DX", "dx", dx);
    py::object np = c.g("np");
    py::int_ n(py::len(col));
    py::object start = vx::pyInt(vx::div(self.attr("xmin"), dx));
    if (vx::lt(start, py::int_(0))) start = py::int_(0);
    py::object stop = vx::pyInt(vx::div(self.attr("xmax"), dx));
    if (vx::gt(stop, n)) stop = n;
    py::object window = col[vx::check(PySlice_New(start.ptr(), stop.ptr(), nullptr))];
    Py_ssize_t N = py::len(window);
    // A float step gets its abscissas from the native pass (or keeps the stored
    // ones of the same window); any other keeps numpy's types.
    bool floatStep = PyFloat_Check(dx.ptr());
    py::object ndarray = np.attr("ndarray");
    long long first = N ? py::cast<long long>(start) : 0;
    double step = vx::toDouble(dx);
    bool keepT = floatStep && vx::hasattr(self, "dx") && sameAbscissas(self, N, first, step, ndarray);
    vx::F64Out tf;
    if (floatStep && !keepT) tf = vx::newF64(c, size_t(N), "empty");
    py::object t = keepT     ? py::object(self.attr("t"))
                   : tf.ok() ? tf.array()
                             : vx::mul(np.attr("arange")(start, vx::add(start, py::int_(N))), dx);

    Frame f = frame(self);
    double k = 0;
    if (f.drawable) {
        py::object W = vx::sub(vx::sub(self.attr("w"), self.attr("right")), self.attr("left"));
        k = vx::toDouble(vx::div(vx::mul(dx, W), vx::sub(self.attr("xmax"), self.attr("xmin"))));
        f.drawable = std::isfinite(k);
    }
    bool decimate = f.drawable && double(N) >= 4 * f.W;

    vx::F64In in = vx::readF64(window, np);
    Target out(c, self, "xSpare", N, ndarray);
    double* o = out.p;
    double* tp = tf.ok() ? tf.p : nullptr;
    std::vector<double> xy;
    c.kernel(std::size_t(N), [&] {
        if (tp) vx::kern::abscissas(tp, std::size_t(N), first, step);
        if (!f.drawable)
            vx::kern::clampCopy(in.p, std::size_t(N), o, f.lo, f.hi);
        else if (decimate)
            vx::kern::columnStrokes(in.p, std::size_t(N), o, f.lo, f.hi, k, f.left, f.y, xy);
        else
            vx::kern::sampleVertices(in.p, std::size_t(N), o, f.lo, f.hi, k, f.left, f.y, xy);
    });
    py::list coords = coordinates(xy, true);

    store(self, coords, N, out.arr, t);
    self.attr("dx") = dx;
    if (decimate) self.attr("pos") = coords;
}

void setValue2D(vx::Call& c, py::handle self, py::handle t, py::handle x) {
    if (vx::plotargs::noData("QvPlotFast.setValue2D", "x", x)) return;
    vx::plotargs::Samples d = vx::plotargs::fast("QvPlotFast.setValue2D", t, x);
    py::object col = d.x;
    py::object np = c.g("np");
    Py_ssize_t N = py::len(col);
    vx::F64In tv = vx::readF64(d.t, np);
    Frame f = frame(self);
    double t0 = vx::toDouble(self.attr("xmin")), tspan = vx::toDouble(vx::sub(self.attr("xmax"), self.attr("xmin")));
    f.drawable = f.drawable && std::isfinite(t0) && std::isfinite(tspan);

    vx::F64In in = vx::readF64(col, np);
    Target out(c, self, "xSpare", N, np.attr("ndarray"));
    double* o = out.p;
    std::vector<double> xy;
    // Long monotone abscissas get the lossless column strokes of setValue2DX.
    bool decimate = f.drawable && double(N) >= 4 * f.W;
    c.kernel(std::size_t(N), [&] {
        if (decimate && vx::kern::nonDecreasing(tv.p, std::size_t(N)))
            vx::kern::abscissaStrokes(in.p, tv.p, std::size_t(N), o, f.lo, f.hi, f.left, f.W, t0, tspan, f.y, xy);
        else if (f.drawable)
            vx::kern::abscissaVertices(in.p, tv.p, std::size_t(N), o, f.lo, f.hi, f.left, f.W, t0, tspan, f.y, xy);
        else
            vx::kern::clampCopy(in.p, std::size_t(N), o, f.lo, f.hi);
    });
    py::list coords = coordinates(xy, false);

    store(self, coords, N, out.arr, py::reinterpret_borrow<py::object>(t));
}

}  // namespace vx::plotfast
