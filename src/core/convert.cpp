// Scalars and error texts as Python and numpy give them (convert.h).
#include "convert.h"

#include <cmath>
#include <cstdio>

namespace vx {

double toDouble(py::handle x, Text text) {
    PyObject* o = x.ptr();
    if (PyFloat_CheckExact(o)) return PyFloat_AS_DOUBLE(o);
    if (text == Text::refuse) {
        double d = PyFloat_AsDouble(o);
        if (d == -1.0 && PyErr_Occurred()) throw py::error_already_set();
        return d;
    }
    PyObject* f = PyNumber_Float(o);
    if (!f) throw py::error_already_set();
    double d = PyFloat_AS_DOUBLE(f);
    Py_DECREF(f);
    return d;
}

long long toInt(py::handle x) {
    PyObject* o = x.ptr();
    long long v;
    if (PyLong_Check(o)) {
        v = PyLong_AsLongLong(o);
    } else {
        PyObject* i = PyNumber_Index(o);
        if (!i) throw py::error_already_set();
        v = PyLong_AsLongLong(i);
        Py_DECREF(i);
    }
    if (v == -1 && PyErr_Occurred()) throw py::error_already_set();
    return v;
}

py::int_ toSize(py::handle x, const std::string& what) {
    if (PyLong_CheckExact(x.ptr())) return py::reinterpret_borrow<py::int_>(x);
    PyObject* i = PyNumber_Index(x.ptr());
    if (!i) {
        if (!PyErr_ExceptionMatches(PyExc_TypeError)) throw py::error_already_set();
        PyErr_Clear();
        raise(PyExc_TypeError, what + " must be a whole number (an int, a numpy integer or a bool), not " +
                                   std::string(py::str(py::type::handle_of(x).attr("__name__"))));
    }
    return py::reinterpret_steal<py::int_>(i);
}

long long sizeAsInt(py::handle x, const std::string& what) {
    py::int_ size = toSize(x, what);
    int overflow = 0;
    long long v = PyLong_AsLongLongAndOverflow(size.ptr(), &overflow);
    if (overflow) raise(PyExc_OverflowError, what + " " + std::string(py::str(size)) + " is too large");
    if (v == -1 && PyErr_Occurred()) throw py::error_already_set();
    return v;
}

double sizeValue(py::handle size) {
    double d = PyLong_AsDouble(size.ptr());
    if (d == -1.0 && PyErr_Occurred()) {
        if (!PyErr_ExceptionMatches(PyExc_OverflowError)) throw py::error_already_set();
        PyErr_Clear();
        return gt(size, py::int_(0)) ? HUGE_VAL : -HUGE_VAL;
    }
    return d;
}

std::string sizeText(double size) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", size);
    return text;
}

bool isRealNumber(py::handle x) {
    PyObject* o = x.ptr();
    if (PyUnicode_Check(o) || PyBytes_Check(o) || PyByteArray_Check(o)) return false;
    PyNumberMethods* nb = Py_TYPE(o)->tp_as_number;
    return nb && (nb->nb_float || nb->nb_index);
}

void wrongArgument(PyObject* type, const std::string& where, const char* arg, const char* expected, py::handle got) {
    std::string shown = std::string(py::repr(got));
    if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
    raise(type, where + ": " + arg + " must be " + expected + ", not " +
                    std::string(py::str(py::type::handle_of(got).attr("__name__"))) + " (" + shown + ")");
}

}  // namespace vx

namespace vx::nptext {

std::string outOfBounds(long long index, int axis, long long size) {
    return outOfBounds(std::to_string(index), axis, std::to_string(size));
}

std::string outOfBounds(const std::string& index, int axis, const std::string& size) {
    return "index " + index + " is out of bounds for axis " + std::to_string(axis) + " with size " + size;
}

std::string zeroSize(const char* operation) {
    return std::string("zero-size array to reduction operation ") + operation + " which has no identity";
}

std::string broadcast(const std::string& shapeA, const std::string& shapeB) {
    return "operands could not be broadcast together with shapes " + shapeA + " " + shapeB + " ";
}

std::string negativeDimensions() { return "negative dimensions are not allowed"; }

std::string sequenceElement() { return "setting an array element with a sequence."; }

std::string ambiguousTruth() {
    return "The truth value of an array with more than one element is ambiguous. Use a.any() or a.all()";
}

std::string notRealNumber(const std::string& typeName) { return "must be real number, not " + typeName; }

std::string unsupportedOperands(const char* op, const std::string& left, const std::string& right) {
    return std::string("unsupported operand type(s) for ") + op + ": '" + left + "' and '" + right + "'";
}

std::string nanToInteger() { return "cannot convert float NaN to integer"; }

std::string infinityToInteger() { return "cannot convert float infinity to integer"; }

void warnInvalid(const char* operation) {
    std::string m = std::string("invalid value encountered in ") + operation;
    if (PyErr_WarnEx(PyExc_RuntimeWarning, m.c_str(), 1) < 0) throw py::error_already_set();
}

}  // namespace vx::nptext
