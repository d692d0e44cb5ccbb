#include "ndbuf.h"

#include <cstring>

using namespace pybind11::literals;

namespace vx {

namespace {
bool isDouble1D(const Py_buffer& b) {
    return b.ndim == 1 && b.itemsize == 8 && b.format && (std::strcmp(b.format, "d") == 0 || std::strcmp(b.format, "<d") == 0 ||
                                                          std::strcmp(b.format, "=d") == 0);
}
}  // namespace

DoubleView::DoubleView(py::handle x) {
    if (PyObject_CheckBuffer(x.ptr()) && PyObject_GetBuffer(x.ptr(), &buf_, PyBUF_STRIDES | PyBUF_FORMAT) == 0) {
        if (isDouble1D(buf_)) {
            hasBuf_ = true;
            base_ = static_cast<const char*>(buf_.buf);
            n_ = buf_.shape[0];
            stride_ = buf_.strides ? buf_.strides[0] : 8;
            return;
        }
        PyBuffer_Release(&buf_);
    }
    PyErr_Clear();
    py::object np = py::reinterpret_steal<py::object>(PyImport_ImportModule("numpy"));
    if (!np) throw py::error_already_set();
    keep_ = np.attr("ascontiguousarray")(x, "dtype"_a = np.attr("float64")).attr("ravel")();
    if (PyObject_GetBuffer(keep_.ptr(), &buf_, PyBUF_STRIDES | PyBUF_FORMAT) != 0) throw py::error_already_set();
    hasBuf_ = true;
    base_ = static_cast<const char*>(buf_.buf);
    n_ = buf_.shape[0];
    stride_ = buf_.strides ? buf_.strides[0] : 8;
}

DoubleView::~DoubleView() {
    if (hasBuf_) PyBuffer_Release(&buf_);
}

void DoubleView::copyTo(double* out, Py_ssize_t n) const {
    if (stride_ == 8) {
        std::memcpy(out, base_, static_cast<size_t>(n) * sizeof(double));
        return;
    }
    for (Py_ssize_t i = 0; i < n; ++i) out[i] = (*this)[i];
}

DoubleArray::DoubleArray(py::handle x, bool require) {
    if (PyObject_GetBuffer(x.ptr(), &buf_, PyBUF_WRITABLE | PyBUF_C_CONTIGUOUS | PyBUF_FORMAT) != 0) {
        if (require) throw py::error_already_set();
        PyErr_Clear();
        return;
    }
    if (!isDouble1D(buf_)) {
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

}  // namespace vx
