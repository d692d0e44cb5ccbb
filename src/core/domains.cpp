// The domains of counts, integers, levels and modes: what a declared
// argument takes beyond its kind, checked before the call runs.
#include <cmath>

#include "convert.h"

namespace vx {

namespace {

const char* kindOf(Kind kind) {
    if (kind == Kind::count) return "a whole number";
    if (kind == Kind::integer) return "an integer";
    return "a number";
}

// A wrong kind says the kind (a mode its values); a value of the kind
// outside the domain says the domain.
[[noreturn]] void refuse(PyObject* type, const std::string& where, const char* arg, Kind kind, bool none, py::handle x,
                         const Domain& d) {
    std::string expected = type == PyExc_TypeError && kind != Kind::mode ? kindOf(kind) : domainText(kind, d);
    if (none) expected += " or None";
    wrongArgument(type, where, arg, expected.c_str(), x);
}

// The pending error of a conversion that refused x: cleared, or raised again
// when it is no TypeError or ValueError.
void clearRefusal() {
    if (!PyErr_ExceptionMatches(PyExc_TypeError) && !PyErr_ExceptionMatches(PyExc_ValueError))
        throw py::error_already_set();
    PyErr_Clear();
}

// A whole float of a size's domain (8.0) as the int it stands for; another
// float (2.5, NaN) is no whole number.
py::object wholeFloat(const std::string& where, const char* arg, bool none, py::handle x, const Domain& d) {
    double v = PyFloat_AsDouble(x.ptr());
    if (v == -1.0 && PyErr_Occurred()) {
        if (PyErr_ExceptionMatches(PyExc_OverflowError)) PyErr_SetString(PyExc_ValueError, "");
        clearRefusal();
        refuse(PyExc_ValueError, where, arg, Kind::count, none, x, d);
    }
    if (!std::isfinite(v) || v != std::trunc(v)) refuse(PyExc_TypeError, where, arg, Kind::count, none, x, d);
    if (v < d.lo || v > d.hi) refuse(PyExc_ValueError, where, arg, Kind::count, none, x, d);
    return py::int_(static_cast<long long>(v));
}

}  // namespace

// "a whole number from 1 to 16777216", "a number above 0", "one of 0, 1, 2".
std::string domainText(Kind kind, const Domain& d) {
    auto num = [](double v) { return std::string(py::str(py::repr(py::float_(v).attr("__round__")()))); };
    auto real = [](double v) { return std::string(py::str(py::float_(v).attr("__format__")("g"))); };
    switch (kind) {
        case Kind::count:
        case Kind::integer:
            return std::string(kind == Kind::count ? "a whole number" : "an integer") + " from " + num(d.lo) +
                   (d.hi >= double(kMaxCount) ? std::string(" up") : " to " + num(d.hi));
        case Kind::above: return "a number above " + real(d.lo);
        case Kind::atLeast:
            return "a number from " + real(d.lo) + (std::isinf(d.hi) ? std::string(" up") : " to " + real(d.hi));
        case Kind::mode: {
            std::string out = "one of ";
            for (size_t i = 0; i < py::len(d.values); ++i)
                out += (i ? ", " : "") + std::string(py::str(py::repr(d.values[py::int_(i)])));
            return out;
        }
        default: return "any value";
    }
}

py::object checkDomain(const std::string& where, const char* arg, Kind kind, bool none, py::handle x, const Domain& d) {
    PyObject* o = x.ptr();
    if (kind == Kind::count || kind == Kind::integer) {
        bool flag = PyBool_Check(o) || isNumpyBool(o);
        if (d.floats && !flag && isScalarNumber(x)) {  // a float, a 0-d float array: a whole one is taken
            PyObject* i = PyNumber_Index(o);
            if (!i) {
                if (!PyErr_ExceptionMatches(PyExc_TypeError)) throw py::error_already_set();
                PyErr_Clear();
                return wholeFloat(where, arg, none, x, d);
            }
            Py_DECREF(i);
        }
        if (kind == Kind::integer ? flag : !flag && !PyIndex_Check(o))
            refuse(PyExc_TypeError, where, arg, kind, none, x, d);
        int overflow = 0;
        long long n = flag ? PyObject_IsTrue(o) : 0;  // a bool's value; any other value's comes from __index__
        py::object whole;
        if (flag) {
            whole = py::int_(n);  // the body gets the int the bool stands for
        } else {
            PyObject* i = PyNumber_Index(o);
            if (!i) {
                clearRefusal();
                refuse(PyExc_TypeError, where, arg, kind, none, x, d);
            }
            whole = py::reinterpret_steal<py::object>(i);
            n = PyLong_AsLongLongAndOverflow(i, &overflow);
        }
        if (n == -1 && PyErr_Occurred()) throw py::error_already_set();
        if (overflow || double(n) < d.lo || double(n) > d.hi)
            refuse(d.index ? PyExc_IndexError : PyExc_ValueError, where, arg, kind, none, x, d);
        // the body gets the int that was checked, not an object it may not know
        return PyLong_CheckExact(o) ? py::object() : whole;
    }
    if (kind == Kind::mode) {
        bool texts = PyUnicode_Check(PyTuple_GET_ITEM(d.values.ptr(), 0));
        bool numeric = !texts && isScalarNumber(x);
        if (texts ? !PyUnicode_Check(o) : !numeric) refuse(PyExc_TypeError, where, arg, kind, none, x, d);
        double v = texts ? 0 : PyFloat_AsDouble(o);
        if (v == -1.0 && PyErr_Occurred()) {  // 10**400 is none of the values either
            if (PyErr_ExceptionMatches(PyExc_OverflowError)) PyErr_SetString(PyExc_ValueError, "");
            clearRefusal();
            refuse(PyExc_ValueError, where, arg, kind, none, x, d);
        }
        for (py::handle e : d.values) {
            bool same = texts ? PyUnicode_Compare(o, e.ptr()) == 0 : v == PyFloat_AsDouble(e.ptr());
            if (PyErr_Occurred()) throw py::error_already_set();
            if (same) return py::object();
        }
        refuse(PyExc_ValueError, where, arg, kind, none, x, d);
    }
    checkKind(where, arg, Kind::real, none, x);  // above, atLeast: a number within a float's range
    double v = PyFloat_AsDouble(o);
    if (v == -1.0 && PyErr_Occurred()) throw py::error_already_set();
    if (!std::isfinite(v) || (kind == Kind::above ? v <= d.lo : v < d.lo || v > d.hi))
        refuse(PyExc_ValueError, where, arg, kind, none, x, d);
    return py::object();
}

}  // namespace vx
