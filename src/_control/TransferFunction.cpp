// TransferFunction: a single-input single-output transfer function num(s)/den(s)
// held as two float64 coefficient arrays (highest power first), closed under
// + - * /, integer powers and signs, mixing with real numbers.  Like
// python-control, arithmetic does not cancel common factors.
#include "tf.h"

using py::handle;

namespace vx::ctl {

namespace {

// Implements a Python class whose operators work on plain coefficient vectors. Each operator turns
// its operands into such vectors with operand, combines them with the poly functions and hands the
// result to make, which calls the class again. Results therefore pass through init, where leading
// zeros go and a zero denominator is refused, so the operators need no such checks themselves.
// Operands are not changed; a result is a new object with its own arrays.
constexpr long kMaxPower = 1000;

py::object array(Call& c, const poly::Poly& p) {
    py::object a = c.g("np").attr("empty")(py::int_(p.size()));
    F64Out out = writeF64(a);
    for (size_t i = 0; i < p.size(); ++i) out.p[i] = p[i];
    return a;
}

poly::Poly coefficients(Call& c, handle x, const char* what) {
    py::object np = c.g("np");
    if (py::cast<long>(np.attr("ndim")(x)) > 1) raise(PyExc_ValueError, std::string(what) + " must be one-dimensional");
    F64In v = readF64(x, np);
    // Copies the data, so later steps do not touch the caller's array. Leading zeros are cut: [0,
    // 0, 2, 1] becomes {2, 1}.
    return poly::trim(poly::Poly(v.p, v.p + v.n));
}

// A new transfer function of the class of like.
py::object make(Call& c, handle like, const poly::Poly& num, const poly::Poly& den) {
    // Calls the type of like, so a subclass keeps its type; its constructor must accept (num,
    // den).
    return py::type::handle_of(like)(array(c, num), array(c, den));
}

// (num, den) of a transfer function or a real number; false for anything else.
bool operand(Call& c, handle x, poly::Poly& num, poly::Poly& den) {
    if (isTransferFunction(c, x)) {
        num = coefficients(c, x.attr("num"), "num");
        den = coefficients(c, x.attr("den"), "den");
        return true;
    }
    // Real covers int, float and bool, but not complex, which ends up as NotImplemented in binary.
    int real = PyObject_IsInstance(x.ptr(), c.g("numbers").attr("Real").ptr());
    if (real < 0) throw py::error_already_set();
    if (!real) return false;
    num = {vx::toDouble(x)};
    den = {1.0};
    return true;
}

enum Op { ADD, SUB, MUL, DIV };

py::object binary(Call& c, handle self, handle other, Op op, bool reflected) {
    poly::Poly n1, d1, n2, d2;
    // NotImplemented lets Python try the other operand's method before it raises TypeError.
    if (!operand(c, self, n1, d1) || !operand(c, other, n2, d2))
        return py::reinterpret_borrow<py::object>(Py_NotImplemented);
    // In a reflected call self is the right operand. For 2 - G, __rsub__ receives G as self and 2
    // as other; the swap makes 2/1 the first fraction again.
    if (reflected) {
        std::swap(n1, n2);
        std::swap(d1, d2);
    }
    switch (op) {
        case ADD: return make(c, self, poly::add(poly::mul(n1, d2), poly::mul(n2, d1)), poly::mul(d1, d2));
        case SUB: return make(c, self, poly::sub(poly::mul(n1, d2), poly::mul(n2, d1)), poly::mul(d1, d2));
        case MUL: return make(c, self, poly::mul(n1, n2), poly::mul(d1, d2));
        // Division by 0 or by a transfer function with a zero numerator makes d1*n2 zero, so init
        // raises ValueError, not ZeroDivisionError.
        default: return make(c, self, poly::mul(n1, d2), poly::mul(d1, n2));
    }
}

void init(Call& c, handle self, handle num, handle den) {
    poly::Poly n = coefficients(c, num, "num"), d = coefficients(c, den, "den");
    if (poly::isZero(d)) raise(PyExc_ValueError, "TransferFunction: the denominator is zero");
    self.attr("num") = array(c, n);
    self.attr("den") = array(c, d);
}

py::object power(Call& c, handle self, handle other) {
    PyObject* idx = PyNumber_Index(other.ptr());
    if (!idx) {
        dropException();
        raise(PyExc_ValueError, "exponent must be an integer");
    }
    long e = PyLong_AsLong(check(idx).ptr());
    // PyLong_AsLong reports overflow as -1 with an error set, and -1 is also a valid exponent,
    // hence the PyErr_Occurred test. The limit bounds the multiplications in poly::pow and keeps
    // -e below from overflowing.
    if (PyErr_Occurred() || e > kMaxPower || e < -kMaxPower) {
        if (PyErr_Occurred()) dropException();
        raise(PyExc_ValueError, "exponent too large (at most " + std::to_string(kMaxPower) + ")");
    }
    poly::Poly n, d;
    operand(c, self, n, d);
    unsigned k = static_cast<unsigned>(e < 0 ? -e : e);
    // A negative power inverts first: for e = -2, n/d becomes d*d over n*n. With a zero numerator
    // this makes the denominator zero and init raises ValueError.
    if (e < 0) std::swap(n, d);
    return make(c, self, poly::pow(n, k), poly::pow(d, k));
}

py::object negative(Call& c, handle self) {
    poly::Poly n, d;
    operand(c, self, n, d);
    return make(c, self, poly::neg(n), d);
}

py::object positive(Call& c, handle self) {
    poly::Poly n, d;
    operand(c, self, n, d);
    return make(c, self, n, d);
}

py::object repr(handle self) {
    return py::str("TransferFunction({}, {})").format(py::repr(self.attr("num")), py::repr(self.attr("den")));
}

}  // namespace

bool isTransferFunction(Call& c, handle x) {
    int r = PyObject_IsInstance(x.ptr(), c.g("TransferFunction").ptr());
    if (r < 0) throw py::error_already_set();
    return r == 1;
}

// Read and trimmed afresh on every call, because num and den are ordinary attributes that Python
// code can replace.
poly::Poly numerator(Call& c, handle sys) { return coefficients(c, sys.attr("num"), "num"); }
poly::Poly denominator(Call& c, handle sys) { return coefficients(c, sys.attr("den"), "den"); }

}  // namespace vx::ctl

VX_DEFINE(_control, TransferFunction) {
    using namespace vx::ctl;
    const vx::Params two = {"self", "other"};
    m.cls("TransferFunction")
        .def("__init__", init, {"self", "num", "den"})
        .def(
            "__add__", [](vx::Call& c, handle s, handle o) { return binary(c, s, o, ADD, false); }, two)
        .def(
            "__radd__", [](vx::Call& c, handle s, handle o) { return binary(c, s, o, ADD, true); }, two)
        .def(
            "__sub__", [](vx::Call& c, handle s, handle o) { return binary(c, s, o, SUB, false); }, two)
        .def(
            "__rsub__", [](vx::Call& c, handle s, handle o) { return binary(c, s, o, SUB, true); }, two)
        .def(
            "__mul__", [](vx::Call& c, handle s, handle o) { return binary(c, s, o, MUL, false); }, two)
        .def(
            "__rmul__", [](vx::Call& c, handle s, handle o) { return binary(c, s, o, MUL, true); }, two)
        .def(
            "__truediv__", [](vx::Call& c, handle s, handle o) { return binary(c, s, o, DIV, false); }, two)
        .def(
            "__rtruediv__", [](vx::Call& c, handle s, handle o) { return binary(c, s, o, DIV, true); }, two)
        .def("__pow__", power, two)
        .def("__neg__", negative, {"self"})
        .def("__pos__", positive, {"self"})
        .def("__repr__", repr, {"self"})
        .set("__array_ufunc__", py::none())  // numpy scalars leave mixed arithmetic to these methods
        .make();
}
