// float64 arrays for native loops, through the buffer protocol (ndbuf.h).
#include "ndbuf.h"

#include <cstring>

using namespace pybind11::literals;

namespace vx {

namespace {
bool isDouble(const char* f, Py_ssize_t itemsize) {
    if (!f || itemsize != 8) return false;
    if (f[0] == '<' || f[0] == '=' || f[0] == '@') ++f;
    return std::strcmp(f, "d") == 0;
}
}  // namespace

F64In::F64In(py::handle x, py::handle np) {
    if (PyObject_CheckBuffer(x.ptr()) &&
        PyObject_GetBuffer(x.ptr(), &view_, PyBUF_C_CONTIGUOUS | PyBUF_FORMAT) == 0) {
        if (isDouble(view_.format, view_.itemsize)) {
            arr_ = py::reinterpret_borrow<py::object>(x);
            p = static_cast<const double*>(view_.buf);
            n = static_cast<size_t>(view_.len) / sizeof(double);
            return;
        }
        PyBuffer_Release(&view_);
    }
    PyErr_Clear();
    py::object numpy = np ? py::reinterpret_borrow<py::object>(np)
                          : py::reinterpret_steal<py::object>(PyImport_ImportModule("numpy"));
    if (!numpy) throw py::error_already_set();
    // Elements without arithmetic (text, None, other objects) fail as the
    // arithmetic on them would, never as NaN or a parsed number.
    try {
        py::object plain = numpy.attr("asarray")(x);
        std::string kind = py::str(plain.attr("dtype").attr("kind"));
        if (kind == "U" || kind == "S" || kind == "V")
            raise(PyExc_TypeError,
                  "array elements must be numbers, not " + std::string(py::str(plain.attr("dtype"))));
        if (kind == "O") {
            for (py::handle e : plain.attr("flat")) {
                if (!PyNumber_Check(e.ptr()) || PyUnicode_Check(e.ptr()))
                    raise(PyExc_TypeError, "array elements must be numbers, not '" +
                                               std::string(Py_TYPE(e.ptr())->tp_name) + "'");
            }
        }
        arr_ = numpy.attr("ascontiguousarray")(x, "dtype"_a = "float64");
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ValueError)) throw;
        raise(PyExc_TypeError, std::string(py::str(e.value())));
    }
    if (PyObject_GetBuffer(arr_.ptr(), &view_, PyBUF_C_CONTIGUOUS) != 0) throw py::error_already_set();
    p = static_cast<const double*>(view_.buf);
    n = static_cast<size_t>(view_.len) / sizeof(double);
}

F64Out::F64Out(const Call& c, py::handle shape, const char* maker) {
    arr_ = c.g("np").attr(maker)(shape);  // float64 by default
    if (PyObject_GetBuffer(arr_.ptr(), &view_, PyBUF_C_CONTIGUOUS | PyBUF_WRITABLE) != 0)
        throw py::error_already_set();
    p = static_cast<double*>(view_.buf);
    n = static_cast<size_t>(view_.len) / sizeof(double);
}

DoubleArray::DoubleArray(py::handle x, bool require) {
    if (PyObject_GetBuffer(x.ptr(), &buf_, PyBUF_WRITABLE | PyBUF_C_CONTIGUOUS | PyBUF_FORMAT) != 0) {
        if (require) throw py::error_already_set();
        PyErr_Clear();
        return;
    }
    if (buf_.ndim != 1 || !isDouble(buf_.format, buf_.itemsize)) {
        PyBuffer_Release(&buf_);
        if (require) raise(PyExc_TypeError, "expected a 1-D float64 array");
        return;
    }
    p_ = static_cast<double*>(buf_.buf);
    n_ = buf_.shape[0];
}

DoubleArray::~DoubleArray() {
    if (p_) PyBuffer_Release(&buf_);
}

py::object firstColumn(py::handle x) {
    if (eq(x.attr("ndim"), py::int_(2)))
        return x[py::make_tuple(py::slice(py::none(), py::none(), py::none()), py::int_(0))];
    return py::reinterpret_borrow<py::object>(x);
}

}  // namespace vx
