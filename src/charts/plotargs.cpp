// Argument checks of the charts' data setters.
#include "plotargs.h"

#include "../core/convert.h"
#include "panels/args.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

using namespace pybind11::literals;

namespace vx::plotargs {

bool noData(const std::string& where, const char* arg, py::handle x) {
    if (!PyLong_Check(x.ptr())) return false;
    if (!PyBool_Check(x.ptr()) && eq(x, py::int_(0))) return true;
    wrongArgument(PyExc_TypeError, where, arg,
                  "an array of samples (one sample is [v]; only the integer 0 stands for no data)", x);
}

void notARow(const std::string& where, const char* arg, py::handle given, py::handle a) {
    py::object shape = py::tuple(import("numpy").attr("shape")(a));
    if (py::len(shape) != 2 || !eq(shape[py::int_(0)], py::int_(1)) || !gt(shape[py::int_(1)], py::int_(1))) return;
    std::string A = arg;
    wrongArgument(
        PyExc_ValueError, where, arg,
        ("a vector of samples, a 1-D array or a column, not a (1, N) row (pass " + A + "[0] or " + A + ".ravel())")
            .c_str(),
        given);
}

Samples fast(const std::string& where, py::handle t, py::handle x, const char* tArg, const char* xArg) {
    Samples out;
    out.t = py::none();
    // a masked value is a gap (NaN), as matplotlib draws it
    py::object xa = masked(x) ? panels::args::gapsAsNaN(where, xArg, x) : needArray(where, xArg, x);
    long dims = py::int_(xa.attr("ndim")).cast<long>();
    if (dims > 2) wrongArgument(PyExc_ValueError, where, xArg, "an array of one or two dimensions", x);
    if (dims == 2) {
        notARow(where, xArg, x, xa);
        if (eq(xa.attr("shape")[py::int_(1)], py::int_(0)))
            wrongArgument(PyExc_IndexError, where, xArg,
                          "an array with at least one column (its first column is drawn)", x);
        xa = xa[py::make_tuple(py::slice(py::none(), py::none(), py::none()), 0)];
    }
    out.x = xa;
    if (!t) return out;
    py::object ta = masked(t) ? panels::args::gapsAsNaN(where, tArg, t) : needArray(where, tArg, t);
    dims = py::int_(ta.attr("ndim")).cast<long>();
    if (dims == 2 && eq(ta.attr("shape")[py::int_(1)], py::int_(1)))
        ta = ta.attr("reshape")(-1);
    else if (dims != 1)
        wrongArgument(PyExc_ValueError, where, tArg, "an array of one dimension or one column", t);
    Py_ssize_t n = py::len(xa), have = py::len(ta);
    if (have < n)
        raise(PyExc_IndexError, where + ": " + tArg + " must hold at least as many values as " + xArg + " (" +
                                    std::to_string(n) + "), not " + std::to_string(have));
    out.t = ta;
    return out;
}

bool masked(py::handle v) { return truthy(import("numpy.ma").attr("isMaskedArray")(v)); }

namespace {

const char* kNumbers = "an array of numbers (a list, a tuple or a numpy array)";

[[noreturn]] void refuseKind(const std::string& where, const char* arg, const std::string& expected, py::handle v) {
    wrongArgument(PyExc_TypeError, where, arg, expected.c_str(), v);
}

// f(...) as a new reference; a TypeError or ValueError it raises refused as
// no numbers.
py::object orRefused(const std::string& where, const char* arg, py::handle v, PyObject* r) {
    if (r) return py::reinterpret_steal<py::object>(r);
    if (!PyErr_ExceptionMatches(PyExc_TypeError) && !PyErr_ExceptionMatches(PyExc_ValueError))
        throw py::error_already_set();
    PyErr_Clear();
    refuseKind(where, arg, kNumbers, v);
}

// An object array a (made of v) of real numbers and None (a gap) as float64,
// None as NaN; any other element refused as values() refuses its kind.
py::object objectNumbers(const std::string& where, const char* arg, py::handle v, py::handle a) {
    for (py::handle e : a.attr("flat")) {
        if (e.is_none() || isRealNumber(e)) continue;
        if (PyComplex_Check(e.ptr())) wrongArgument(PyExc_TypeError, where, arg, "real numbers", v);
        refuseKind(where, arg, kNumbers, v);
    }
    try {
        return withinFloat(where, arg, v, a);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_TypeError)) throw;
        refuseKind(where, arg, kNumbers, v);  // a __float__ that fails
    }
}

}  // namespace

py::object fits(const std::string& where, const char* arg, py::handle v, py::handle a) {
    // An axis over finite values, widened by its margins, must stay finite:
    // their magnitude and span within float64's largest value / 1.1.
    constexpr double kBound = 1.6e308;
    py::object np = import("numpy");
    bool isMasked = masked(a);
    py::object arr = isMasked ? py::reinterpret_borrow<py::object>(a) : np.attr("asarray")(a);
    std::string kind = py::str(arr.attr("dtype").attr("kind"));
    if (kind != "f" || eq(arr.attr("size"), py::int_(0))) return py::reinterpret_borrow<py::object>(a);
    double lo = 0, hi = 0;
    int plain = isMasked ? -1 : plainExtent(np, arr, lo, hi);  // a plain vector: one pass in place
    if (!isMasked && plain < 0) {
        lo = np.attr("min")(arr).cast<double>();
        hi = np.attr("max")(arr).cast<double>();
    }
    if (isMasked || plain == 0 || !std::isfinite(lo) || !std::isfinite(hi)) {  // NaN, inf or a mask: the finite ones
        py::object f = shown(arr);
        if (eq(f.attr("size"), py::int_(0))) return py::reinterpret_borrow<py::object>(a);
        lo = f.attr("min")().cast<double>();
        hi = f.attr("max")().cast<double>();
    }
    if (std::max(-lo, hi) > kBound || hi - lo > kBound)
        wrongArgument(PyExc_ValueError, where, arg,
                      "an array whose finite values and their span stay within 1.6e308 (a range float64 can hold)", v);
    return py::reinterpret_borrow<py::object>(a);
}

py::object values(const std::string& where, const char* arg, py::handle v, Draw d) {
    PyObject* o = v.ptr();
    if (PyUnicode_Check(o) || PyBytes_Check(o) || o == Py_None) refuseKind(where, arg, kNumbers, v);
    py::object np = import("numpy");
    bool keep = masked(v);
    py::object a = keep ? py::reinterpret_borrow<py::object>(v)
                        : orRefused(where, arg, v, PyObject_CallOneArg(np.attr("asarray").ptr(), o));
    std::string kind = py::str(a.attr("dtype").attr("kind"));
    std::string A = arg;
    switch (kind.empty() ? '?' : kind[0]) {
        case 'b':
        case 'i':
        case 'u':
        case 'f':
            // a scalar (numpy.asarray's 0-d array) stays as it was given
            withinFloat(where, arg, v, a);
            fits(where, arg, v, a);
            if (keep || a.ptr() == o || eq(a.attr("ndim"), py::int_(0))) return py::reinterpret_borrow<py::object>(v);
            return a;
        case 'c':
            refuseKind(where, arg, "real numbers: pass the magnitude abs(" + A + ") or the real part " + A + ".real",
                       v);
        case 'U':
        case 'S':
            refuseKind(where, arg,
                       "numbers: for text categories pass positions, numpy.arange(len(" + A +
                           ")), and set the texts as tick labels",
                       v);
        case 'M':
        case 'm':
            refuseKind(
                where, arg,
                "numbers: for datetime64 times pass seconds, (" + A + " - " + A + "[0]) / numpy.timedelta64(1, 's')",
                v);
        case 'O': {
            // numbers of any kind (Decimal, Fraction, ...) drawn as the floats
            // they stand for; None a gap
            py::object f = objectNumbers(where, arg, v, a);
            if (keep) {
                py::object ma = import("numpy.ma");
                f = ma.attr("masked_array")(f, "mask"_a = ma.attr("getmaskarray")(v));
            }
            py::object gaps = np.attr("equal")(a, py::none());
            if (!truthy(np.attr("any")(gaps))) return fits(where, arg, v, f);
            if (d == Draw::bars)
                refuseKind(where, arg, "numbers, one for each bar (a bar left out: NaN or a masked array)", v);
            return fits(where, arg, v, import("numpy.ma").attr("masked_array")(f, "mask"_a = gaps));
        }
        default: break;
    }
    refuseKind(where, arg, kNumbers, v);
}

py::object shown(py::handle v) {
    py::object ma = import("numpy.ma");
    return ma.attr("masked_invalid")(ma.attr("asarray")(v, "dtype"_a = "float64")).attr("compressed")();
}

namespace {

using Shape = std::vector<Py_ssize_t>;

// numpy.shape(v); a single value is one point, as numpy.atleast_1d makes it.
Shape shapeOf(py::handle np, py::handle v) {
    Shape s;
    for (py::handle d : py::tuple(np.attr("shape")(v))) s.push_back(d.cast<Py_ssize_t>());
    if (s.empty()) s.push_back(1);
    return s;
}

std::string shown(const Shape& s) {
    std::string out = "(";
    for (size_t i = 0; i < s.size(); ++i) out += (i ? ", " : "") + std::to_string(s[i]);
    return out + (s.size() == 1 ? ",)" : ")");
}

[[noreturn]] void refuseShapes(const std::string& where, const std::string& what, const Shape& a, const Shape& b) {
    raise(PyExc_ValueError, where + ": t and x must " + what + ", not " + shown(a) + " and " + shown(b));
}

}  // namespace

Data curve(const std::string& where, py::handle t0, py::handle x0, Draw d, IntX ix) {
    Data out{py::reinterpret_borrow<py::object>(t0), py::reinterpret_borrow<py::object>(x0)};
    if (ix == IntX::noData && isInt(x0)) {
        values(where, "t", t0, d);  // stored as given, but of a kind the chart draws
        return out;
    }
    out.t = values(where, "t", t0, d);
    out.x = values(where, "x", x0, d);
    py::handle t = out.t, x = out.x;
    py::object np = import("numpy");
    Shape st = shapeOf(np, t), sx = shapeOf(np, x);
    if (d == Draw::bars) {
        // No bars: bar draws none of at most one column each.
        auto oneColumn = [](const Shape& s) { return s.size() == 1 || (s.size() == 2 && s[1] <= 1); };
        Shape both;
        if (!panels::args::broadcast(st, sx, both) ||
            (both.size() > 1 && !(both[0] == 0 && oneColumn(st) && oneColumn(sx))))
            refuseShapes(where, "have shapes that broadcast to one dimension", st, sx);
        return out;
    }
    for (auto [name, s, v] : {std::tuple<const char*, const Shape&, py::handle>{"t", st, t}, {"x", sx, x}}) {
        if (s.size() > 2) wrongArgument(PyExc_ValueError, where, name, "an array of one or two dimensions", v);
        notARow(where, name, name[0] == 't' ? t0 : x0, v);  // N curves of one point each: a blank chart
    }
    panels::args::sameLength(where, "t", t, "x", x);
    Py_ssize_t ct = st.size() == 2 ? st[1] : 1, cx = sx.size() == 2 ? sx[1] : 1;
    if (ct > 1 && cx > 1 && ct != cx) refuseShapes(where, "have as many columns", st, sx);
    if (d != Draw::stems) return out;
    for (auto [name, c, v] : {std::tuple<const char*, Py_ssize_t, py::handle>{"t", ct, t}, {"x", cx, x}})
        if (c != 1) wrongArgument(PyExc_ValueError, where, name, "an array of one column", v);
    if (st[0] == 0) wrongArgument(PyExc_ValueError, where, "x", "an array of at least one value", x);
    // a masked column as its 1-D twin, masked values gaps: stem takes a
    // plain column but no masked one
    py::tuple column = py::make_tuple(py::slice(py::none(), py::none(), py::none()), 0);
    for (py::object* v : {&out.t, &out.x})
        if (masked(*v) && py::cast<long>(v->attr("ndim")) == 2) *v = (*v)[column];
    return out;
}

namespace {

// The values of v at the points plot(t, x) draws (both coordinates finite,
// none masked), flat; of v alone where t and x do not pair up.
py::object drawnValues(py::handle np, py::handle t, py::handle x, bool ofT) {
    py::object ma = np.attr("ma");
    auto plain = [&](py::handle v) {
        py::object a = ma.attr("asarray")(v, "dtype"_a = "float64");
        return py::object(np.attr("atleast_1d")(ma.attr("filled")(a, std::nan(""))));
    };
    py::object T = plain(t), X = plain(x);
    long dt = py::cast<long>(T.attr("ndim")), dx = py::cast<long>(X.attr("ndim"));
    py::tuple column = py::make_tuple(py::slice(py::none(), py::none(), py::none()), py::none());
    if (dt == 1 && dx == 2) T = T[column];
    if (dx == 1 && dt == 2) X = X[column];
    try {
        py::tuple both = np.attr("broadcast_arrays")(T, X);
        T = both[0];
        X = both[1];
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ValueError)) throw;
        py::object v = ofT ? T : X;
        return v[np.attr("isfinite")(v)];
    }
    py::object ok = np.attr("logical_and")(np.attr("isfinite")(T), np.attr("isfinite")(X));
    return (ofT ? T : X)[ok];
}

// The ticks a log axis over (lo, hi) labels are all finite (matplotlib's
// default locators; one beyond the largest float fails to draw).
bool labelled(py::handle np, double lo, double hi) {
    // Within 1e-100 .. 1e100 a locator steps at most ceil(200 / 8) decades
    // and reaches two steps beyond the range: its ticks lie within
    // 1e-126 .. 9e150, all finite.
    if (lo >= 1e-100 && hi <= 1e100 && lo <= hi) return true;
    py::object ticker = import("matplotlib.ticker");
    py::object quiet = np.attr("errstate")("all"_a = "ignore");
    quiet.attr("__enter__")();
    bool ok = true;
    try {
        for (py::object loc : {ticker.attr("LogLocator")(), ticker.attr("LogLocator")("subs"_a = "auto")})
            ok = ok && truthy(np.attr("isfinite")(loc.attr("tick_values")(lo, hi)).attr("all")());
    } catch (py::error_already_set&) {
        quiet.attr("__exit__")(py::none(), py::none(), py::none());
        throw;
    }
    quiet.attr("__exit__")(py::none(), py::none(), py::none());
    return ok;
}

}  // namespace

bool plainFinite(py::handle t, py::handle x) {
    if (masked(t) || masked(x) || !vx::hasattr(t, "dtype") || !vx::hasattr(x, "dtype")) return false;
    py::object np = import("numpy");
    if (py::cast<long>(np.attr("ndim")(t)) != 1 || py::cast<long>(np.attr("ndim")(x)) != 1) return false;
    size_t n = py::len(x);
    if (n == 0 || py::len(t) != n) return false;
    return truthy(np.attr("isfinite")(t).attr("all")()) && truthy(np.attr("isfinite")(x).attr("all")());
}

void limits(const std::string& where, const char* n1, py::handle v1, const char* n2, py::handle v2) {
    for (auto [n, v] : {std::pair<const char*, py::handle>{n1, v1}, {n2, v2}}) {
        if (!PyLong_Check(v.ptr()) || PyBool_Check(v.ptr())) continue;
        int over = 0;
        PyLong_AsLongLongAndOverflow(v.ptr(), &over);
        if (over == 0) continue;
        if (over > 0) {  // numpy takes it as uint64 up to 2**64 - 1
            PyLong_AsUnsignedLongLong(v.ptr());
            if (!PyErr_Occurred()) continue;
            dropException();
        }
        wrongArgument(PyExc_ValueError, where, n,
                      "a limit an axis can take, a float or a whole number within 64 bits (pass a float)", v);
    }
}

bool ignoredOnLog(py::handle v, double mark) { return le(v, py::int_(0)) || (mark != 0 && eq(v, py::float_(mark))); }

bool logLabelled(double lo, double hi) { return labelled(import("numpy"), lo, hi); }

py::object drawn(py::handle t, py::handle x, bool ofT) { return drawnValues(import("numpy"), t, x, ofT); }

namespace {

// logAxes() of the points (t, x); a refusal names the argument by its value
// in (argT, argX).
void checkLogAxes(const std::string& where, py::handle self, py::handle t, py::handle x, py::handle argT,
                  py::handle argX, bool logT, bool logX) {
    py::object np = import("numpy");
    struct Axis {
        bool log;
        const char *lo, *hi, *arg;
        py::handle v;
        double markLo, markHi;
    };
    for (const Axis& a :
         {Axis{logT, "t1", "t2", "t", argT, kLogMarkLo, kLogMarkHi}, Axis{logX, "x1", "x2", "x", argX, 0, 0}}) {
        if (!a.log) continue;
        py::object lo = self.attr(a.lo), hi = self.attr(a.hi);
        bool fixed = cmp(lo, hi, Py_NE);
        // the ends matplotlib scales to the data: both of an automatic pair,
        // and a limit at or below 0 (or its stand-in), which it ignores
        bool autoLo = !fixed || ignoredOnLog(lo, a.markLo), autoHi = !fixed || ignoredOnLog(hi, a.markHi);
        // a pair stored while the axis was linear, which it cannot label now
        if (fixed && !autoLo && !autoHi &&
            !labelled(np, std::min(lo.cast<double>(), hi.cast<double>()),
                      std::max(lo.cast<double>(), hi.cast<double>())))
            raise(PyExc_ValueError, where + ": the limits " + a.lo + " and " + a.hi + " (" + std::string(py::repr(lo)) +
                                        ", " + std::string(py::repr(hi)) + ") must span a range a log axis can label");
        bool any = false;
        double least = 0, most = 0;  // of the values above 0 drawn
        if (!plainPositive(np, t, x, a.arg[0] == 't', any, least, most)) {
            py::object drawn = drawnValues(np, t, x, a.arg[0] == 't');
            py::object pos = drawn[np.attr("greater")(drawn, 0.0)];
            any = py::cast<long>(pos.attr("size")) != 0;
            if (any) {
                least = pos.attr("min")().cast<double>();
                most = pos.attr("max")().cast<double>();
            }
        }
        bool none = !any;
        if (fixed && (autoLo || autoHi) && none)
            wrongArgument(PyExc_ValueError, where, a.arg,
                          a.arg[0] == 't' ? "an array with a value above 0 for its log axis at a point drawn (where x "
                                            "is finite too)"
                                          : "an array with a value above 0 for its log axis at a point drawn (where t "
                                            "is finite too)",
                          a.v);
        if (none || !(autoLo || autoHi)) continue;
        // the range matplotlib scales a log axis to: 5 % of the decades
        // spanned beyond each end; one value: its decade
        double m = std::log10(least), M = std::log10(most);
        if (m == M) {
            m = std::floor(m) - (std::floor(m) == m);
            M = std::ceil(M) + (std::ceil(M) == M);
        } else {
            double d = 0.05 * (M - m);
            m -= d;
            M += d;
        }
        double L = std::pow(10.0, m), H = std::pow(10.0, M);
        if (!(L > 0) || !std::isfinite(H) ||
            !labelled(np, autoLo ? L : lo.cast<double>(), autoHi ? H : hi.cast<double>()))
            wrongArgument(PyExc_ValueError, where, a.arg,
                          "an array whose values above 0 a log axis can show with its margins and label "
                          "(its ticks within 1.8e308)",
                          a.v);
    }
}

}  // namespace

void logAxes(const std::string& where, py::handle self, py::handle t, py::handle x, bool logT, bool logX) {
    if (isInt(x) || (!logT && !logX)) return;
    checkLogAxes(where, self, t, x, t, x, logT, logX);
}

void addedLogAxes(const std::string& where, py::handle self, py::handle t, py::handle x, bool logT, bool logX,
                  py::handle pairs) {
    if (!pairs) pairs = self;
    if (!logT && !logX) return;
    py::object np = import("numpy");
    py::list ts, xs;
    auto add = [&](py::handle ti, py::handle xi) {
        ts.append(drawnValues(np, ti, xi, true));
        xs.append(drawnValues(np, ti, xi, false));
    };
    add(t, x);
    if (!isInt(self.attr("x"))) add(self.attr("t"), self.attr("x"));
    py::object tt = self.attr("tt"), xx = self.attr("xx");
    for (size_t i = 0, n = std::min(py::len(tt), py::len(xx)); i < n; ++i) add(tt[py::int_(i)], xx[py::int_(i)]);
    // t and x alone where they pair up no more: each axis judged on its own values
    py::object jt = np.attr("concatenate")(ts), jx = np.attr("concatenate")(xs);
    if (py::len(jt) != py::len(jx)) {
        if (logT) checkLogAxes(where, pairs, jt, jt, t, x, true, false);
        if (logX) checkLogAxes(where, pairs, jx, jx, t, x, false, true);
        return;
    }
    checkLogAxes(where, pairs, jt, jx, t, x, logT, logX);
}

py::object noData() { return py::bool_(onMainThread()); }

py::object pair(const std::string& where, py::handle self, py::handle t, py::handle x, Draw d, bool logT, bool logX) {
    Data data = curve(where, t, x, d);
    if (isInt(x)) return noData();
    logAxes(where, pairsFound(self), data.t, data.x, logT, logX);
    return py::bool_(true);
}

py::object abscissa(const std::string& where, py::handle dx, py::handle x) {
    checkStep(where, "dx", dx);
    if (isInt(x))  // the no-data form is setValue2D's only: here x has no length
        wrongArgument(PyExc_TypeError, where, "x", "an array of samples (a list, a tuple or a numpy array)", x);
    notARow(where, "x", x, x);
    Py_ssize_t len = PyObject_Length(x.ptr());
    if (len < 0) {  // one value (a float, a numpy number, a 0-d array) is one sample, as setValue2D takes it
        if (!PyErr_ExceptionMatches(PyExc_TypeError)) throw py::error_already_set();
        PyErr_Clear();
        len = 1;
    }
    return mul(import("numpy").attr("arange")(py::int_(len)), dx);
}

py::object steps(const std::string& where, py::handle self, py::handle dx, py::handle x, Draw d, bool logT, bool logX) {
    py::object v = values(where, "x", x, d);
    return pair(where, self, abscissa(where, dx, v), v, d, logT, logX);
}

void addedSteps(const std::string& where, py::handle dx, py::handle x, Draw d) {
    py::object v = values(where, "x", x, d);
    curve(where, abscissa(where, dx, v), v, d, IntX::value);
}

void pie(const std::string& where, py::handle t, py::handle x) {
    if (isInt(x)) return;
    py::object np = import("numpy");
    py::object a = needArray(where, "x", x);
    if (!eq(a.attr("ndim"), py::int_(1)))
        wrongArgument(PyExc_ValueError, where, "x", "a one-dimensional array of numbers", x);
    // pie reads the sizes as float32: a value or sum beyond its range is inf
    py::object f, sum;
    {
        py::object quiet = np.attr("errstate")("all"_a = "ignore");
        quiet.attr("__enter__")();
        f = np.attr("asarray")(a, "dtype"_a = "float32");
        sum = f.attr("sum")();
        quiet.attr("__exit__")(py::none(), py::none(), py::none());
    }
    bool finite = truthy(np.attr("isfinite")(f).attr("all")()) && truthy(np.attr("isfinite")(sum));
    if (!finite || truthy(np.attr("any")(np.attr("less")(f, 0))) ||
        (py::len(f) > 0 && !truthy(np.attr("greater")(sum, 0))))
        wrongArgument(PyExc_ValueError, where, "x",
                      "an array of numbers not below 0, finite in float32 (below 3.4e38), with a sum above 0", x);
    if (t.is_none()) return;
    if (PyObject_Length(t.ptr()) < 0) {  // no length: a number, a 0-d array
        if (!PyErr_ExceptionMatches(PyExc_TypeError)) throw py::error_already_set();
        PyErr_Clear();
        wrongArgument(PyExc_TypeError, where, "t", "a sequence of labels, one for each value of x, or None", t);
    }
    needSameLength(where, "t", t, "x", a);
}

}  // namespace vx::plotargs
