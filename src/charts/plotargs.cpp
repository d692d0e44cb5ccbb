// Argument checks of the matplotlib charts' data setters.
#include "plotargs.h"

#include "../core/convert.h"
#include "panels/args.h"

#include <algorithm>
#include <tuple>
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

void curve(const std::string& where, py::handle t, py::handle x, Draw d) {
    if (isInt(x)) return;
    py::object np = import("numpy");
    Shape st = shapeOf(np, t), sx = shapeOf(np, x);
    if (d == Draw::bars) {
        Shape both;
        bool empty2D = st.size() != 2 || sx.size() != 2;  // both two-dimensional: bar refuses even no bars
        if (!panels::args::broadcast(st, sx, both) || (both.size() > 1 && !(both[0] == 0 && empty2D)))
            refuseShapes(where, "have shapes that broadcast to one dimension", st, sx);
        return;
    }
    for (auto [name, s, v] : {std::tuple<const char*, const Shape&, py::handle>{"t", st, t}, {"x", sx, x}})
        if (s.size() > 2) wrongArgument(PyExc_ValueError, where, name, "an array of one or two dimensions", v);
    needSameLength(where, "t", np.attr("atleast_1d")(t), "x", np.attr("atleast_1d")(x));
    Py_ssize_t ct = st.size() == 2 ? st[1] : 1, cx = sx.size() == 2 ? sx[1] : 1;
    if (ct > 1 && cx > 1 && ct != cx) refuseShapes(where, "have as many columns", st, sx);
    if (d != Draw::stems) return;
    for (auto [name, c, v] : {std::tuple<const char*, Py_ssize_t, py::handle>{"t", ct, t}, {"x", cx, x}})
        if (c != 1) wrongArgument(PyExc_ValueError, where, name, "an array of one column", v);
    if (st[0] == 0) wrongArgument(PyExc_ValueError, where, "x", "an array of at least one value", x);
}

void pie(const std::string& where, py::handle t, py::handle x) {
    if (isInt(x)) return;
    py::object np = import("numpy");
    py::object a = needArray(where, "x", x);
    if (!eq(a.attr("ndim"), py::int_(1)))
        wrongArgument(PyExc_ValueError, where, "x", "a one-dimensional array of numbers", x);
    py::object f = np.attr("asarray")(a, "dtype"_a = "float64");
    if (truthy(np.attr("isnan")(f).attr("any")()) || truthy(np.attr("any")(np.attr("less")(f, 0))) ||
        (py::len(f) > 0 && !truthy(np.attr("greater")(f.attr("sum")(), 0))))
        wrongArgument(PyExc_ValueError, where, "x", "an array of numbers not below 0, none NaN, with a sum above 0", x);
    if (t.is_none()) return;
    if (!vx::hasattr(t, "__len__"))
        wrongArgument(PyExc_TypeError, where, "t", "a sequence of labels, one for each value of x, or None", t);
    needSameLength(where, "t", t, "x", a);
}

}  // namespace vx::plotargs
