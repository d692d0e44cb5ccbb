// Plain messages for QvPlotFast's data setters.
#include "plotargs.h"

#include "../core/convert.h"

namespace vx::plotargs {

namespace {

std::string typeName(py::handle o) { return Py_TYPE(o.ptr())->tp_name; }

// len(o), or -1 (error cleared) for an object without one.
Py_ssize_t length(py::handle o) {
    Py_ssize_t n = PyObject_Length(o.ptr());
    if (n < 0) dropException();
    return n;
}

}  // namespace

void samples(const char* op, py::handle x) {
    std::string where = std::string("QvPlotFast.") + op;
    if (isInt(x)) raise(PyExc_TypeError, where + ": x must be a numpy array, not " + typeName(x));
    needArray(where, "x", x);
}

void step(const char* op, py::handle dx) {
    if (dx.is_none() || PyUnicode_Check(dx.ptr()) || PyBytes_Check(dx.ptr()))
        raise(PyExc_TypeError,
              std::string("QvPlotFast.") + op + ": dx (the sample step) must be a number, not " + typeName(dx));
}

void abscissas(const char* op, py::handle t, py::handle x, bool flat) {
    Py_ssize_t n = length(x);
    Py_ssize_t have = -1;
    if (flat && vx::hasattr(t, "ndim") && vx::hasattr(t, "size")) {
        py::object size = t.attr("size");
        if (PyLong_Check(size.ptr())) have = PyLong_AsSsize_t(size.ptr());
    } else {
        have = length(t);
    }
    if (n < 0 || have < 0 || have >= n) return;
    raise(PyExc_IndexError, std::string("QvPlotFast.") + op + ": t must hold at least as many values as x (" +
                                std::to_string(n) + "), not " + std::to_string(have));
}

}  // namespace vx::plotargs
