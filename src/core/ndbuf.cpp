// Buffers for native loops, through the buffer protocol (ndbuf.h).
#include "ndbuf.h"

#include <cstring>

using namespace pybind11::literals;

namespace vx {

// Lends native loops float64 memory that belongs to Python objects. readF64 first tries to read
// the object's own buffer and falls back to a numpy conversion, while writeF64 never converts,
// since writes to a copy would not reach the caller's array. Both rely on formatIs, through
// elementsAre(), to tell whether the bytes really are doubles.
bool formatIs(const char* f, Py_ssize_t itemsize, const char* chars, size_t size) {
    if (itemsize != static_cast<Py_ssize_t>(size)) return false;
    if (!f) f = "B";
    if (f[0] == '<' || f[0] == '=' || f[0] == '@' || ((f[0] == '|' || f[0] == '>') && size == 1)) ++f;
    return f[0] && !f[1] && std::strchr(chars, f[0]) != nullptr;
}

F64In readF64(py::handle x, py::handle np) {
    F64In in;
    if (PyObject_CheckBuffer(x.ptr())) {
        if (in.tryGetQuiet(x, PyBUF_C_CONTIGUOUS | PyBUF_FORMAT) && in.elementsAre()) return in;
        // The export can succeed with other elements, such as int64, so it is given back before
        // converting.
        in.release();
    }
    py::object numpy =
        np ? py::reinterpret_borrow<py::object>(np) : py::reinterpret_steal<py::object>(PyImport_ImportModule("numpy"));
    if (!numpy) throw py::error_already_set();
    // Elements without arithmetic (text, None, other objects) fail as the
    // arithmetic on them would, never as NaN or a parsed number.
    py::object arr;
    try {
        py::object plain = numpy.attr("asarray")(x);
        std::string kind = py::str(plain.attr("dtype").attr("kind"));
        if (kind == "U" || kind == "S" || kind == "V")
            raise(PyExc_TypeError, "array elements must be numbers, not " + std::string(py::str(plain.attr("dtype"))));
        if (kind == "O") {
            for (py::handle e : plain.attr("flat")) {
                // A str subclass may define __float__ and pass PyNumber_Check, hence the second
                // test.
                if (!PyNumber_Check(e.ptr()) || PyUnicode_Check(e.ptr()))
                    raise(PyExc_TypeError,
                          "array elements must be numbers, not '" + std::string(Py_TYPE(e.ptr())->tp_name) + "'");
            }
        }
        arr = numpy.attr("ascontiguousarray")(x, "dtype"_a = "float64");
    } catch (py::error_already_set& e) {
        // A ValueError from numpy, such as for ragged lists, leaves as TypeError with the same
        // text; other errors pass unchanged.
        if (!e.matches(PyExc_ValueError)) throw;
        raise(PyExc_TypeError, std::string(py::str(e.value())));
    }
    if (!in.tryGet(arr, PyBUF_C_CONTIGUOUS)) throw py::error_already_set();
    return in;
}

F64Out writeF64(py::handle x, bool require) {
    F64Out out;
    if (!out.tryGet(x, PyBUF_C_CONTIGUOUS | PyBUF_FORMAT)) {
        if (require) throw py::error_already_set();
        PyErr_Clear();
        return out;
    }
    if (out.view().ndim != 1 || !out.elementsAre()) {
        // After the release ok() is false, which is how a caller without require learns of the
        // mismatch.
        out.release();
        if (require) raise(PyExc_TypeError, "expected a 1-D float64 array");
    }
    return out;
}

py::object firstColumn(py::handle x) {
    if (eq(x.attr("ndim"), py::int_(2)))
        return x[py::make_tuple(py::slice(py::none(), py::none(), py::none()), py::int_(0))];
    return py::reinterpret_borrow<py::object>(x);
}

}  // namespace vx
