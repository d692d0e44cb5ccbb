// The declared parameters and the call a body is given; C++ exceptions turned into Python ones.
#include "lazy.h"
#include "record.h"

// The one translation unit with pybind11's full runtime (vtables of its exception types).
#include <pybind11/pybind11.h>

#include <cxxabi.h>

#include <new>

namespace vx {

P::P(const char* n, int v) : name(n), def(py::int_(v)), hasDef(true) {}
P::P(const char* n, long v) : name(n), def(py::int_(v)), hasDef(true) {}
P::P(const char* n, double v) : name(n), def(py::float_(v)), hasDef(true) {}
P::P(const char* n, bool v) : name(n), def(py::bool_(v)), hasDef(true) {}
P::P(const char* n, const char* v) : name(n), def(py::str(v)), hasDef(true) {}
P::P(const char* n, std::nullptr_t) : name(n), def(py::none()), hasDef(true) {}

namespace {

// A mode's values as the tuple its domain keeps (ints or strs).
template <class T>
py::tuple modeValues(std::initializer_list<T> values) {
    py::tuple t(values.size());
    size_t i = 0;
    for (const T& v : values) t[i++] = py::cast(v);
    return t;
}

}  // namespace

P P::oneOf(std::initializer_list<int> values) const {
    P p = as(Kind::mode);
    p.dom.values = modeValues(values);
    return p;
}

P P::oneOf(std::initializer_list<const char*> values) const {
    P p = as(Kind::mode);
    p.dom.values = modeValues(values);
    return p;
}
P::P(const char* n, py::object v) : name(n), def(std::move(v)), hasDef(true) {}

py::object Call::g(const char* name) const {
    PyObject* o = PyDict_GetItemString(r_->globals.ptr(), name);  // borrowed
    if (!o) {
        if (py::object lazy = lazyGlobal(r_->globals.ptr(), name)) return lazy;
        o = PyDict_GetItemString(PyEval_GetBuiltins(), name);
        if (!o) raise(PyExc_NameError, std::string("name '") + name + "' is not defined");
    }
    return py::reinterpret_borrow<py::object>(o);
}

py::handle Call::globals() const { return r_->globals; }
const std::string& Call::qualname() const { return r_->qualname; }
const std::string& Call::where() const { return r_->where; }
size_t Call::nogilAt() const { return r_->pol.nogilAt; }

void translateException() {
    try {
        throw;
    } catch (abi::__forced_unwind&) {
        throw;  // the interpreter is ending this thread: let it unwind
    } catch (py::error_already_set& e) {
        e.restore();
    } catch (py::cast_error& e) {
        PyErr_SetString(PyExc_TypeError, "an argument has the wrong type");
    } catch (py::builtin_exception& e) {
        e.set_error();
    } catch (std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (std::length_error&) {
        PyErr_NoMemory();
    } catch (std::exception& e) {
        PyErr_SetString(PyExc_RuntimeError, e.what());
    } catch (...) {
        PyErr_SetString(PyExc_SystemError, "unknown error in a native function");
    }
}

}  // namespace vx
