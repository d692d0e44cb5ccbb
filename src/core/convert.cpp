// Scalars and error texts as Python and numpy give them (convert.h).
#include "convert.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace vx {

// Converts Python and numpy values to plain numbers and checks arguments against their declared
// kinds. checkKind is the centre: kinds with a domain go to checkDomain, the others to checkOne,
// and a null result means the argument serves as given while any other object takes its place.
// Failures leave as C++ exceptions carrying a Python error; wrongArgument words those about an
// argument, naming the place, what was expected and what came. The nptext functions at the end
// supply error and warning texts.
double toDouble(py::handle x, Text text) {
    PyObject* o = x.ptr();
    if (PyFloat_CheckExact(o)) return PyFloat_AS_DOUBLE(o);
    // PyFloat_AsDouble does not parse text, while PyNumber_Float below would turn the str "1.5"
    // into 1.5. Since -1.0 is also a legitimate value, only a pending error marks failure.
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

namespace {

// o's type is numpy's type of that name, kept in cache once found (a type of
// an extension module lives as long as the process); nothing is while numpy
// is not imported.
bool isNumpyType(PyObject* o, const char* name, PyObject*& cache) {
    if (!cache) {
        // Looks in sys.modules without importing. Null with no error set means numpy is not
        // loaded, so this check never causes it to be.
        PyObject* np = PyImport_GetModule(py::str("numpy").ptr());
        if (!np) {
            if (PyErr_Occurred()) throw py::error_already_set();
            return false;
        }
        cache = PyObject_GetAttrString(np, name);
        Py_DECREF(np);
        if (!cache) throw py::error_already_set();
        // An attribute that is not a type is dropped from the cache, so the next call looks again.
        if (!PyType_Check(cache)) {
            Py_CLEAR(cache);
            return false;
        }
    }
    return Py_TYPE(o) == reinterpret_cast<PyTypeObject*>(cache);
}

}  // namespace

bool isNumpyBool(PyObject* o) {
    // Each type name needs its own cache: isNumpyType tests the cache before it looks at the name.
    static PyObject* type = nullptr;
    return isNumpyType(o, "bool_", type);
}

py::object plainNumber(py::handle x) {
    PyObject* o = x.ptr();
    if (PyFloat_CheckExact(o) || PyLong_CheckExact(o) || PyBool_Check(o)) return py::reinterpret_borrow<py::object>(x);
    if (isNumpyBool(o)) return py::bool_(o == Py_True || PyObject_IsTrue(o) == 1);
    if (!PyUnicode_Check(o) && !PyBytes_Check(o)) {
        PyNumberMethods* nb = Py_TYPE(o)->tp_as_number;
        if (nb && nb->nb_index) {
            if (PyObject* i = PyNumber_Index(o)) return py::reinterpret_steal<py::object>(i);
            // Only TypeError means "not a whole number, try float"; other errors go to the caller.
            if (!PyErr_ExceptionMatches(PyExc_TypeError)) throw py::error_already_set();
            PyErr_Clear();  // a 0-d array of floats has __index__ and refuses it
        }
    }
    double d = toDouble(x, Text::refuse);
    return py::float_(d);
}

// Uses Python's round, so ties go to the even number: 2.5 gives 2 and 3.5 gives 4. A NaN or an
// infinity raises.
py::object nearestWhole(py::handle x) {
    py::object v = plainNumber(x);
    return check(PyObject_CallOneArg(import("builtins").attr("round").ptr(), v.ptr()));
}

long long toInt(py::handle x) {
    PyObject* o = x.ptr();
    long long v;
    if (PyLong_Check(o)) {
        v = PyLong_AsLongLong(o);
    } else {
        // Goes through __index__, so a float such as 3.0 raises TypeError rather than being
        // truncated.
        PyObject* i = PyNumber_Index(o);
        if (!i) throw py::error_already_set();
        v = PyLong_AsLongLong(i);
        Py_DECREF(i);
    }
    // -1 is both the error mark and a valid value. An int beyond 64 bits ends here with
    // OverflowError.
    if (v == -1 && PyErr_Occurred()) throw py::error_already_set();
    return v;
}

py::int_ toSize(py::handle x, const std::string& what) {
    if (PyLong_CheckExact(x.ptr())) return py::reinterpret_borrow<py::int_>(x);
    PyObject* i = PyNumber_Index(x.ptr());
    if (!i) {
        // Only the "no integer" refusal is reworded; an error of another type raised inside
        // __index__ passes unchanged.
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
    // This variant reports overflow through the flag and sets no Python error, so the flag has to
    // be tested first. An argument of 2**63 returns -1 with overflow set to 1.
    long long v = PyLong_AsLongLongAndOverflow(size.ptr(), &overflow);
    if (overflow) raise(PyExc_OverflowError, what + " " + std::string(py::str(size)) + " is too large");
    if (v == -1 && PyErr_Occurred()) throw py::error_already_set();
    return v;
}

// Takes an int of any length. One too large for a double, such as 10**400, becomes an infinity of
// its sign instead of an error, so it can still be compared with limits.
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
    // Fifteen significant digits hide binary rounding: 0.1 prints as "0.1" and 3.0 as "3". The
    // longest result, with sign, point and a three-digit exponent, fits well within 32 characters.
    std::snprintf(text, sizeof text, "%.15g", size);
    return text;
}

// Looks at the type's number slots and calls nothing, so conversion may still fail later. A numpy
// array passes whatever its shape, because its type has these slots; isScalarNumber sorts arrays
// out by ndim.
bool isRealNumber(py::handle x) {
    PyObject* o = x.ptr();
    if (PyUnicode_Check(o) || PyBytes_Check(o) || PyByteArray_Check(o)) return false;
    PyNumberMethods* nb = Py_TYPE(o)->tp_as_number;
    return nb && (nb->nb_float || nb->nb_index);
}

bool isScalarNumber(py::handle x) {
    if (!isRealNumber(x)) return false;
    PyObject* ndim = PyObject_GetAttrString(x.ptr(), "ndim");
    // Python's own numbers have no ndim and count as scalars, as do numpy scalars and 0-d arrays,
    // whose ndim is 0.
    if (!ndim) {
        if (!PyErr_ExceptionMatches(PyExc_AttributeError)) throw py::error_already_set();
        PyErr_Clear();
        return true;
    }
    long dims = PyLong_AsLong(ndim);
    Py_DECREF(ndim);
    if (dims == -1 && PyErr_Occurred()) throw py::error_already_set();
    return dims == 0;
}

void wrongArgument(PyObject* type, const std::string& where, const char* arg, const char* expected, py::handle got) {
    py::object r = py::repr(got);
    // A repr of up to 40 characters is shown whole. A longer one keeps 37 and gains three dots, so
    // the text never exceeds 40.
    bool cut = PyUnicode_GetLength(r.ptr()) > 40;
    if (cut) r = check(PySequence_GetSlice(r.ptr(), 0, 37));  // whole characters
    std::string shown = std::string(py::str(r)) + (cut ? "..." : "");
    raise(type, where + ": " + arg + " must be " + expected + ", not " +
                    std::string(py::str(py::type::handle_of(got).attr("__name__"))) + " (" + shown + ")");
}

// Tells whether converting x to the double d lost a finite value. Call it straight after the
// conversion, with that conversion's error still pending: an OverflowError is cleared and answered
// with true, another error is thrown.
bool beyondFloat(py::handle x, double d) {
    if (PyErr_Occurred()) {
        if (!PyErr_ExceptionMatches(PyExc_OverflowError)) throw py::error_already_set();
        PyErr_Clear();
        return true;
    }
    // A Python float that is infinite was given so. For other types x is compared with the
    // infinity: a Decimal of 1e400 converts to inf but does not equal it, so it is beyond range.
    if (!std::isinf(d) || PyFloat_Check(x.ptr())) return false;
    py::float_ inf(d);
    int same = PyObject_RichCompareBool(x.ptr(), inf.ptr(), Py_EQ);  // Decimal('Infinity') is inf itself
    if (same < 0) throw py::error_already_set();
    return same == 0;
}

void refuseBeyondFloat(const std::string& where, const char* arg, py::handle x) {
    wrongArgument(PyExc_ValueError, where, arg,
                  isScalarNumber(x) ? "a number within a float's range (about 1.8e308)"
                                    : "numbers within a float's range (about 1.8e308)",
                  x);
}

// Refuses elements that are finite but too large for a double. Object arrays come back converted
// to float64; other arrays come back as they were, with floats wider than 8 bytes tested through a
// narrowed copy.
py::object withinFloat(const std::string& where, const char* arg, py::handle x, py::handle arr) {
    py::object np = import("numpy");
    py::object dtype = arr.attr("dtype");
    std::string kind = py::str(dtype.attr("kind"));
    if (kind == "O") {
        PyObject* f = PyObject_Call(np.attr("array").ptr(), py::make_tuple(arr).ptr(),
                                    py::dict(py::arg("dtype") = "float64").ptr());
        if (!f) {
            if (!PyErr_ExceptionMatches(PyExc_OverflowError)) throw py::error_already_set();
            PyErr_Clear();
            refuseBeyondFloat(where, arg, x);
        }
        py::object out = py::reinterpret_steal<py::object>(f);
        // Both arrays are flattened in the same order, so index i names the same element before
        // and after conversion. Only infinite results are compared with their originals.
        py::object flat = out.attr("ravel")(), items = np.attr("asarray")(arr).attr("ravel")();
        for (py::handle i : np.attr("flatnonzero")(np.attr("isinf")(flat)))
            if (beyondFloat(items[i], flat[i].cast<double>())) refuseBeyondFloat(where, arg, x);
        return out;
    }
    if (kind == "f" && py::cast<long>(dtype.attr("itemsize")) > 8) {
        // Narrowing a huge element would make numpy warn of overflow; the test below finds such
        // elements itself.
        py::object quiet = np.attr("errstate")(py::arg("over") = "ignore");
        quiet.attr("__enter__")();
        PyObject* f = PyObject_CallMethod(arr.ptr(), "astype", "s", "float64");
        quiet.attr("__exit__")(py::none(), py::none(), py::none());
        if (!f) throw py::error_already_set();
        py::object out = py::reinterpret_steal<py::object>(f);
        // Finite before and infinite after means the value was lost. Elements that were infinite
        // from the start are allowed.
        py::object lost = np.attr("logical_and")(np.attr("isinf")(out), np.attr("isfinite")(arr));
        if (truthy(np.attr("any")(lost))) refuseBeyondFloat(where, arg, x);
    }
    return py::reinterpret_borrow<py::object>(arr);
}

namespace {

const char* expectedOf(Kind kind) {
    switch (kind) {
        case Kind::number:
        case Kind::real:
        case Kind::step:
        case Kind::rate: return "a number";
        case Kind::whole: return "a whole number";
        case Kind::text: return "text (a str)";
        case Kind::array: return "an array of numbers (a list, a tuple or a numpy array)";
        case Kind::callback: return "callable";
        default: return "any value";
    }
}

[[noreturn]] void refuse(PyObject* type, const std::string& where, const char* arg, Kind kind, bool none,
                         py::handle x) {
    std::string expected = expectedOf(kind);
    // The error type picks the wording. A number refused with ValueError had the right type but
    // was NaN or infinite, so the text asks for a finite one; step and rate spell out their
    // meaning unless the type itself was wrong.
    if (kind == Kind::number && type == PyExc_ValueError) expected = "a finite number";
    if (kind == Kind::step && type != PyExc_TypeError)
        expected = "the sample step, a number above 0 (the seconds from one sample to the next)";
    if (kind == Kind::rate && type != PyExc_TypeError)
        expected = "the sampling rate, a number above 0 (the samples in a second)";
    if (none) expected += " or None";
    wrongArgument(type, where, arg, expected.c_str(), x);
}

// The pending error is one of the kinds a conversion refuses with.
PyObject* refusal() {
    if (PyErr_ExceptionMatches(PyExc_TypeError)) return PyExc_TypeError;
    if (PyErr_ExceptionMatches(PyExc_ValueError)) return PyExc_ValueError;
    // Overflow is reported as a ValueError. Null means the error is none of these three, and
    // callers then let it through unchanged.
    if (PyErr_ExceptionMatches(PyExc_OverflowError)) return PyExc_ValueError;
    return nullptr;
}

// An object array arr (numpy.asarray(x)) whose elements are all real numbers
// as float64 (a masked x keeps its mask); null otherwise.
py::object objectFloats(const std::string& where, const char* arg, py::handle x, py::handle arr) {
    for (py::handle e : arr.attr("flat"))
        if (!isRealNumber(e)) return py::object();
    py::object np = import("numpy");
    py::object out;
    try {
        out = withinFloat(where, arg, x, arr);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_TypeError)) throw;
        return py::object();  // a __float__ that fails
    }
    py::object ma = np.attr("ma");
    if (!py::isinstance(x, ma.attr("MaskedArray"))) return out;
    // out is a new array without a mask, so the mask is read from x. getmaskarray gives one of
    // full shape even when nothing is masked.
    return ma.attr("masked_array")(out, py::arg("mask") = ma.attr("getmaskarray")(x));
}

// o is a numpy.ndarray itself (no subclass: a masked array keeps its road)
// of bools, ints or floats of at most 64 bits (complex too when taken):
// numpy.asarray gives it back as it is, and every element is a number
// within a float's range.
bool plainNumbers(PyObject* o, bool complex) {
    static PyObject* type = nullptr;
    if (!isNumpyType(o, "ndarray", type)) return false;
    py::object dtype = check(PyObject_GetAttrString(o, "dtype"));
    py::object kind = dtype.attr("kind");
    Py_ssize_t n = 0;
    const char* k = PyUnicode_AsUTF8AndSize(kind.ptr(), &n);
    if (!k) throw py::error_already_set();
    if (n != 1) return false;
    // A complex number is two floats, so 16 bytes is the same 64-bit limit applied to each part.
    if (*k == 'f' || *k == 'c')
        return (*k == 'f' || complex) && py::cast<long>(dtype.attr("itemsize")) <= (*k == 'f' ? 8 : 16);
    return *k == 'b' || *k == 'i' || *k == 'u';
}

// An array declared within(Kind::array, 1, 0) takes complex numbers too
// (real numbers only otherwise): "complex array".
bool takesComplex(Kind kind, const Domain* dom) { return kind == Kind::array && dom && dom->lo == 1; }

// Checks x against one kind without a domain. Null means x is fine as given; only the array kind
// ever returns a replacement.
py::object checkOne(const std::string& where, const char* arg, Kind kind, bool none, py::handle x, bool complex) {
    PyObject* o = x.ptr();
    switch (kind) {
        case Kind::number:
        case Kind::real:
        case Kind::step:
        case Kind::rate: {
            bool above0 = kind == Kind::step || kind == Kind::rate;
            if (PyFloat_CheckExact(o) || PyLong_CheckExact(o) || PyBool_Check(o)) {
                // Shortcut for values that need no more tests. An exact float is done only for
                // real, which admits NaN and infinity; a bool is done for number and real alike.
                // An int goes on, since it may exceed a float's range, and step and rate always go
                // on to the sign test.
                if (!above0 && (PyFloat_CheckExact(o) ? kind == Kind::real : PyBool_Check(o))) return py::object();
            } else if (!isRealNumber(x)) {
                refuse(PyExc_TypeError, where, arg, kind, none, x);
            }
            double d = PyFloat_AsDouble(o);
            if ((d == -1.0 && PyErr_Occurred() && PyErr_ExceptionMatches(PyExc_OverflowError)) ||
                (std::isinf(d) && beyondFloat(x, d)))
                refuseBeyondFloat(where, arg, x);
            if (d == -1.0 && PyErr_Occurred()) {
                PyObject* type = refusal();
                if (!type) throw py::error_already_set();
                PyErr_Clear();
                refuse(type, where, arg, kind, none, x);
            }
            // Of these four kinds only real lets NaN and infinity through. With NaN gone, the
            // comparison with 0 below can be relied on.
            if (kind != Kind::real && !std::isfinite(d)) refuse(PyExc_ValueError, where, arg, kind, none, x);
            if (above0 && d <= 0)
                refuse(d == 0 ? PyExc_ZeroDivisionError : PyExc_ValueError, where, arg, kind, none, x);
            return py::object();
        }
        case Kind::whole: {
            // numpy's bool is accepted by its type, before __index__ is asked.
            if (PyLong_Check(o) || isNumpyBool(o)) return py::object();
            // A trial only: the int is discarded and x stays as given. numpy.int64(3) passes, 3.0
            // is refused.
            PyObject* i = PyNumber_Index(o);
            if (!i) {
                if (!PyErr_ExceptionMatches(PyExc_TypeError)) throw py::error_already_set();
                PyErr_Clear();
                refuse(PyExc_TypeError, where, arg, kind, none, x);
            }
            Py_DECREF(i);
            return py::object();
        }
        case Kind::text:
            if (!PyUnicode_Check(o)) refuse(PyExc_TypeError, where, arg, kind, none, x);
            return py::object();
        case Kind::callback:
            if (!PyCallable_Check(o)) refuse(PyExc_TypeError, where, arg, kind, none, x);
            return py::object();
        case Kind::array: {
            if (PyUnicode_Check(o) || PyBytes_Check(o) || o == Py_None)
                refuse(PyExc_TypeError, where, arg, kind, none, x);
            if (plainNumbers(o, complex)) return py::object();  // the common case, at a call's cost
            PyObject* a = PyObject_CallOneArg(import("numpy").attr("asarray").ptr(), o);
            if (!a) {
                // A ValueError from asarray, as for a ragged list, is reported as a TypeError
                // about the argument. Errors outside refusal's three types are passed on.
                if (!refusal()) throw py::error_already_set();
                PyErr_Clear();
                refuse(PyExc_TypeError, where, arg, kind, none, x);
            }
            py::object arr = py::reinterpret_steal<py::object>(a);
            std::string dk = py::str(arr.attr("dtype").attr("kind"));
            if (dk == "O") {  // numbers of any kind (Decimal, Fraction): the floats they stand for
                arr = objectFloats(where, arg, x, arr);
                if (!arr) refuse(PyExc_TypeError, where, arg, kind, none, x);
                return arr;
            }
            py::object ndim = arr.attr("ndim");
            // numpy's kind letters: b, i, u and f are bools, signed and unsigned ints and floats.
            // Complex, c, passes only where the declaration takes it; text and dates are refused
            // here.
            if (dk.size() != 1 || std::string(complex ? "biufc" : "biuf").find(dk[0]) == std::string::npos)
                refuse(PyExc_TypeError, where, arg, kind, none, x);
            // The result can be ignored, because object arrays were dealt with above and for other
            // kinds withinFloat returns arr itself.
            withinFloat(where, arg, x, arr);
            // a scalar (numpy.asarray's 0-d array) reaches the body as it was
            // given, and so does a masked array: its mask is the data's gaps
            if (a == o || PyLong_AsLong(ndim.ptr()) == 0) return py::object();
            // A list or tuple is replaced by its array, so the conversion is not repeated in the
            // body.
            if (PyList_Check(o) || PyTuple_Check(o)) return arr;
            int isMasked = PyObject_IsInstance(o, import("numpy.ma").attr("MaskedArray").ptr());
            if (isMasked < 0) throw py::error_already_set();
            return isMasked ? py::object() : arr;
        }
        default: return py::object();
    }
}

}  // namespace

py::object checkKind(const std::string& where, const char* arg, Kind kind, bool none, py::handle x, bool plain,
                     const Domain* dom) {
    PyObject* o = x.ptr();
    if (kind == Kind::undeclared || kind == Kind::any || (none && o == Py_None)) return py::object();
    bool domain = kind == Kind::count || kind == Kind::integer || kind == Kind::above || kind == Kind::atLeast ||
                  kind == Kind::mode;
    // A kind with limits but no domain is a mistake in the declaration, not in the call, hence
    // SystemError.
    if (domain && !dom) raise(PyExc_SystemError, where + ": " + arg + " is declared with no domain");
    py::object v;
    if (domain)
        v = checkDomain(where, arg, kind, none, x, *dom);
    else
        v = checkOne(where, arg, kind, none, x, takesComplex(kind, dom));
    // A domain check that returned an object has settled the value, so the plain conversion below
    // is skipped.
    if (domain && v) return v;  // the int a count or integer was checked as
    bool numeric = kind == Kind::number || kind == Kind::real || kind == Kind::whole || kind == Kind::step ||
                   kind == Kind::rate || kind == Kind::count || kind == Kind::integer || kind == Kind::above ||
                   kind == Kind::atLeast;
    // float and int subclasses (numpy.float64) Tcl takes as the numbers they are
    if (!plain || !numeric || PyFloat_Check(o) || PyLong_Check(o)) return v;
    // Reached only when the caller wants plain numbers and x is neither a float nor an int by
    // inheritance: numpy.int64(5) becomes 5.
    return plainNumber(x);
}

py::object needArray(const std::string& where, const char* arg, py::handle x) {
    py::object a = checkKind(where, arg, Kind::array, false, x);
    // Null from checkKind means x passed unchanged, so x itself is the array.
    if (!a) a = py::reinterpret_borrow<py::object>(x);
    PyObject* ndim = PyObject_GetAttrString(a.ptr(), "ndim");
    if (!ndim) {
        if (!PyErr_ExceptionMatches(PyExc_AttributeError)) throw py::error_already_set();
        PyErr_Clear();
    }
    // A missing ndim counts as 0. The array kind lets scalars through, so 3.0 gets this far and is
    // refused here for having no axis.
    long dims = ndim ? PyLong_AsLong(ndim) : 0;
    Py_XDECREF(ndim);
    if (dims == -1 && PyErr_Occurred()) throw py::error_already_set();
    if (dims < 1) refuse(PyExc_TypeError, where, arg, Kind::array, false, x);
    return a;
}

void needSameLength(const std::string& where, const char* argA, py::handle a, const char* argB, py::handle b) {
    // Length is that of the first axis, so two-dimensional arrays are compared by rows. A negative
    // length means the object has none and an error is pending.
    Py_ssize_t na = PyObject_Length(a.ptr()), nb = PyObject_Length(b.ptr());
    if (na < 0 || nb < 0) throw py::error_already_set();
    if (na != nb)
        raise(PyExc_ValueError, where + ": " + argA + " and " + argB + " must be of equal length, not " +
                                    std::to_string(na) + " and " + std::to_string(nb));
}

void checkStep(const std::string& where, const char* arg, py::handle x) { checkKind(where, arg, Kind::step, false, x); }

void checkRate(const std::string& where, const char* arg, py::handle x) { checkKind(where, arg, Kind::rate, false, x); }

std::string kindName(Kind kind, bool none, const Domain* dom) {
    // Indexed by the numeric value of Kind, so the order must match the enumeration, and a new
    // kind needs its name added at the same position.
    static const char* names[] = {"undeclared", "any",  "number", "real",    "whole",  "text",   "array", "callback",
                                  "step",       "rate", "count",  "integer", "number", "number", "one of"};
    // Marks on the domain come before the kind's own name: index first, then size, then complex
    // array.
    std::string n = dom && dom->index         ? "index"
                    : dom && dom->floats      ? "size"
                    : takesComplex(kind, dom) ? "complex array"
                                              : names[static_cast<int>(kind)];
    if (dom && (kind == Kind::count || kind == Kind::integer))
        n += " " + std::to_string(static_cast<long long>(dom->lo)) + ".." +
             (dom->hi >= double(kMaxCount) ? std::string() : std::to_string(static_cast<long long>(dom->hi)));
    else if (dom && (kind == Kind::above || kind == Kind::atLeast || kind == Kind::mode))
        n = domainText(kind, *dom).substr(kind == Kind::mode ? 0 : 2);
    return none ? n + " or None" : n;
}

}  // namespace vx

namespace vx::nptext {

std::string outOfBounds(long long index, int axis, long long size) {
    return outOfBounds(std::to_string(index), axis, std::to_string(size));
}

// Takes the numbers as text, so an index too long for a long long can be reported as well.
std::string outOfBounds(const std::string& index, int axis, const std::string& size) {
    return "index " + index + " is out of bounds for axis " + std::to_string(axis) + " with size " + size;
}

std::string zeroSize(const char* operation) {
    return std::string("zero-size array to reduction operation ") + operation + " which has no identity";
}

std::string broadcast(const std::string& shapeA, const std::string& shapeB) {
    // The space at the end belongs to numpy's message, so comparing texts needs it.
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
    // When the warning filters turn this warning into an error, PyErr_WarnEx returns -1 and the
    // error is thrown, so callers must be ready for an exception.
    if (PyErr_WarnEx(PyExc_RuntimeWarning, m.c_str(), 1) < 0) throw py::error_already_set();
}

}  // namespace vx::nptext
