// Argument checks of the matplotlib charts' data setters.
#include "plotargs.h"

#include "../core/convert.h"

#include <vector>

using namespace pybind11::literals;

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

namespace {

// numpy's shape of v.
std::vector<Py_ssize_t> numpyShape(py::handle v) {
    py::tuple s = import("numpy").attr("shape")(v);
    std::vector<Py_ssize_t> out;
    for (py::handle n : s) out.push_back(py::cast<Py_ssize_t>(n));
    return out;
}

// The shape matplotlib reads v with: a scalar as one value.
std::vector<Py_ssize_t> shapeOf(py::handle v) {
    std::vector<Py_ssize_t> out = numpyShape(v);
    if (out.empty()) out.push_back(1);
    return out;
}

Py_ssize_t sizeOf(const std::vector<Py_ssize_t>& shape) {
    Py_ssize_t n = 1;
    for (Py_ssize_t d : shape) n *= d;
    return n;
}

void atMost(const std::string& where, const char* arg, py::handle v, const std::vector<Py_ssize_t>& shape,
            size_t dims) {
    if (shape.size() > dims)
        wrongArgument(PyExc_ValueError, where, arg,
                      dims == 1 ? "an array of one dimension" : "an array of at most two dimensions", v);
}

void lengths(const std::string& where, Py_ssize_t nt, Py_ssize_t nx) {
    raise(PyExc_ValueError,
          where + ": t and x must be of equal length, not " + std::to_string(nt) + " and " + std::to_string(nx));
}

}  // namespace

void curve(const std::string& where, py::handle t, py::handle x, Draw d) {
    if (isInt(x)) return;
    std::vector<Py_ssize_t> st = shapeOf(t), sx = shapeOf(x);
    size_t dims = d == Draw::bars ? 1 : 2;
    atMost(where, "t", t, st, dims);
    atMost(where, "x", x, sx, dims);
    if (d == Draw::bars) {
        if (st[0] != sx[0] && st[0] != 1 && sx[0] != 1) lengths(where, st[0], sx[0]);
        return;
    }
    if (st[0] != sx[0]) lengths(where, st[0], sx[0]);
    if (st.size() == 2 && sx.size() == 2 && st[1] != sx[1] && st[1] > 1 && sx[1] > 1)
        raise(PyExc_ValueError, where + ": t and x must have as many columns, not " + std::to_string(st[1]) + " and " +
                                    std::to_string(sx[1]));
    if (d != Draw::stems) return;
    Py_ssize_t n = sizeOf(sx);
    if (n == 0) wrongArgument(PyExc_ValueError, where, "x", "an array holding at least one value", x);
    if (n != 1 && n != sizeOf(st)) wrongArgument(PyExc_ValueError, where, "x", "one value for each value of t", x);
}

void pie(const std::string& where, py::handle t, py::handle x) {
    if (isInt(x)) return;
    std::vector<Py_ssize_t> sx = numpyShape(x);
    if (sx.size() != 1) wrongArgument(PyExc_ValueError, where, "x", "an array of one dimension", x);
    py::object np = import("numpy");
    py::object a = np.attr("asarray")(x, "dtype"_a = "float64");
    if (truthy(np.attr("isnan")(a).attr("any")()) || truthy(np.attr("any")(np.attr("less")(a, 0))) ||
        (sx[0] > 0 && !truthy(np.attr("greater")(a.attr("sum")(), 0))))
        wrongArgument(PyExc_ValueError, where, "x", "sizes of no NaN nor negative value and a positive sum", x);
    if (t.is_none()) return;
    if (!vx::hasattr(t, "__len__") || Py_ssize_t(py::len(t)) != sx[0])
        wrongArgument(PyExc_ValueError, where, "t", "None or one label for each value of x", t);
}

}  // namespace vx::plotargs
