// QvPlotFast: its arguments read the one way every input takes, before
// anything is stored or drawn.  Arrays as numpy.asarray takes them (lists,
// tuples, arrays of any real dtype, objects holding numbers), read as
// float64; limits and themes as numbers.  A refusal names the call and the
// argument.
#include "../core/convert.h"
#include "QvPlotFast.h"

#include <cmath>

using py::handle;

namespace vx::plotfast {

namespace {

[[noreturn]] void refuse(PyObject* type, const std::string& where, const char* arg, const std::string& what) {
    vx::raise(type, where + ": " + arg + " " + what);
}

// v as numpy.asarray gives it, holding real numbers only (bools, integers,
// floats, objects with __float__ or __index__; no text, complex or None).
py::object asNumbers(const vx::Call& c, const std::string& where, const char* arg, handle v) {
    py::object a;
    try {
        a = c.g("np").attr("asarray")(v);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ValueError) && !e.matches(PyExc_TypeError)) throw;
        refuse(e.matches(PyExc_ValueError) ? PyExc_ValueError : PyExc_TypeError, where, arg,
               "must be an array of numbers (" + std::string(py::str(e.value())) + ")");
    }
    std::string kind = py::str(a.attr("dtype").attr("kind"));
    if (kind == "b" || kind == "i" || kind == "u" || kind == "f") return a;
    if (kind == "O") {
        for (handle e : a.attr("flat"))
            if (!vx::isRealNumber(e)) vx::wrongArgument(PyExc_TypeError, where, arg, "an array of real numbers", e);
        return a;
    }
    if (py::int_(a.attr("size")).cast<long long>() > 0)
        vx::wrongArgument(PyExc_TypeError, where, arg, "an array of real numbers",
                          a.attr("flat")[py::int_(0)].attr("item")());
    refuse(PyExc_TypeError, where, arg,
           "must be an array of real numbers, not of " + std::string(py::str(a.attr("dtype"))));
}

long long ndim(handle a) { return py::int_(a.attr("ndim")).cast<long long>(); }

}  // namespace

Data readData(const vx::Call& c, const std::string& where, handle t, handle x, const char* tArg, const char* xArg) {
    Data d;
    py::object xa = asNumbers(c, where, xArg, x);
    long long xd = ndim(xa);
    if (xd != 1 && xd != 2)
        vx::wrongArgument(PyExc_TypeError, where, xArg, "a one- or two-dimensional array of numbers", x);
    if (xd == 2) xa = xa[py::make_tuple(py::slice(py::none(), py::none(), py::none()), 0)];
    d.x = vx::readF64(c, xa);
    d.n = d.x.n;
    if (!t) return d;
    py::object ta = asNumbers(c, where, tArg, t);
    long long td = ndim(ta);
    if (td == 2 && vx::eq(ta.attr("shape")[py::int_(1)], py::int_(1))) {
        ta = ta.attr("reshape")(-1);
        td = 1;
    }
    if (td != 1) vx::wrongArgument(PyExc_TypeError, where, tArg, "a one-dimensional array of numbers", t);
    d.t = vx::readF64(c, ta);
    if (d.t.n < d.n)
        refuse(PyExc_IndexError, where, tArg,
               "must hold at least as many values as " + std::string(xArg) + " (" + std::to_string(d.n) + "), not " +
                   std::to_string(d.t.n));
    return d;
}

void needData(const std::string& where, const char* xArg, const Data& d, bool automatic) {
    if (d.n == 0 && automatic)
        refuse(PyExc_ValueError, where, xArg,
               "must hold at least one value: an automatic axis takes its range from the data");
}

void needNumber(const std::string& where, const char* arg, handle v) {
    if (!vx::isRealNumber(v)) vx::wrongArgument(PyExc_TypeError, where, arg, "a number", v);
}

void needLimit(const std::string& where, const char* arg, handle v) {
    needNumber(where, arg, v);
    double d = HUGE_VAL;  // an int beyond a double's range
    try {
        d = vx::toDouble(v);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_OverflowError)) throw;
    }
    if (!std::isfinite(d)) vx::wrongArgument(PyExc_ValueError, where, arg, "a finite number", v);
}

}  // namespace vx::plotfast
