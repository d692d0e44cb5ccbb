// QvPlotFast: its data read the one way every input takes, before anything
// is stored or drawn: the road of declared arrays (numpy.asarray's arrays of
// numbers), then read as float64.  A refusal names the call and the
// argument.
#include "../core/convert.h"
#include "QvPlotFast.h"

using py::handle;

namespace vx::plotfast {

namespace {

[[noreturn]] void refuse(PyObject* type, const std::string& where, const char* arg, const std::string& what) {
    vx::raise(type, where + ": " + arg + " " + what);
}

long long ndim(handle a) { return py::int_(a.attr("ndim")).cast<long long>(); }

// v as numpy.asarray gives it, of numbers, with at least one dimension.
py::object asNumbers(const std::string& where, const char* arg, handle v) { return vx::needArray(where, arg, v); }

}  // namespace

Data readData(const vx::Call& c, const std::string& where, handle t, handle x, const char* tArg, const char* xArg) {
    Data d;
    py::object xa = asNumbers(where, xArg, x);
    long long xd = ndim(xa);
    if (xd != 1 && xd != 2)
        vx::wrongArgument(PyExc_TypeError, where, xArg, "a one- or two-dimensional array of numbers", x);
    if (xd == 2) xa = xa[py::make_tuple(py::slice(py::none(), py::none(), py::none()), 0)];
    d.x = vx::readF64(c, xa);
    d.n = d.x.n;
    if (!t) return d;
    py::object ta = asNumbers(where, tArg, t);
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

}  // namespace vx::plotfast
