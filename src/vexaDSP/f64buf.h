// float64 views of arrays for the native loops of the signal module.
#pragma once
#include "../core/vexa.h"

#include <string>
#include <vector>

namespace vx::dsp {

using namespace pybind11::literals;

// Sizes from this on release the GIL around a kernel.
constexpr size_t kNoGilSize = 1 << 15;

// A C-contiguous float64 view of any array-like (numpy's conversion rules,
// through the module's np alias).  The buffer stays exported while the view
// lives, so the array cannot be resized under a kernel that runs without the GIL.
class F64In {
  public:
    F64In(Args& a, py::handle obj) {
        if (PyObject_CheckBuffer(obj.ptr()) &&
            PyObject_GetBuffer(obj.ptr(), &view_, PyBUF_C_CONTIGUOUS | PyBUF_FORMAT) == 0) {
            const char* f = view_.format;
            if (f && (f[0] == '<' || f[0] == '=' || f[0] == '@')) ++f;
            if (f && f[0] == 'd' && f[1] == 0 && view_.itemsize == sizeof(double)) {
                arr_ = py::reinterpret_borrow<py::object>(obj);
                p = static_cast<const double*>(view_.buf);
                n = static_cast<size_t>(view_.len) / sizeof(double);
                return;
            }
            PyBuffer_Release(&view_);
        }
        PyErr_Clear();
        try {
            arr_ = a.g("np").attr("ascontiguousarray")(obj, "dtype"_a = "float64");
        } catch (py::error_already_set& e) {
            // elements without arithmetic (text) fail as the arithmetic would
            if (!e.matches(PyExc_ValueError)) throw;
            raise(PyExc_TypeError, std::string(py::str(e.value())));
        }
        if (PyObject_GetBuffer(arr_.ptr(), &view_, PyBUF_C_CONTIGUOUS) != 0) throw py::error_already_set();
        p = static_cast<const double*>(view_.buf);
        n = static_cast<size_t>(view_.len) / sizeof(double);
    }
    ~F64In() { PyBuffer_Release(&view_); }
    F64In(const F64In&) = delete;
    F64In& operator=(const F64In&) = delete;
    const double* p = nullptr;
    size_t n = 0;
    py::object array() const { return arr_; }

  private:
    py::object arr_;
    Py_buffer view_{};
};

// A new float64 array made with np.zeros(shape) (or np.empty), writable here.
// The array is new, so a kernel may fill it without the GIL.
class F64Out {
  public:
    F64Out(Args& a, py::handle shape, const char* maker = "zeros") {
        arr_ = a.g("np").attr(maker)(shape);  // float64 by default
        if (PyObject_GetBuffer(arr_.ptr(), &view_, PyBUF_C_CONTIGUOUS | PyBUF_WRITABLE) != 0)
            throw py::error_already_set();
        p = static_cast<double*>(view_.buf);
        n = static_cast<size_t>(view_.len) / sizeof(double);
    }
    F64Out(Args& a, size_t len, const char* maker = "zeros") : F64Out(a, py::int_(len), maker) {}
    ~F64Out() { PyBuffer_Release(&view_); }
    F64Out(const F64Out&) = delete;
    F64Out& operator=(const F64Out&) = delete;
    double* p = nullptr;
    size_t n = 0;
    py::object array() const { return arr_; }

  private:
    py::object arr_;
    Py_buffer view_{};
};

}  // namespace vx::dsp

namespace vx::dsp {

// x[:, 0] when x.ndim equals 2, else x itself.
inline py::object firstColumn(py::handle x) {
    if (eq(x.attr("ndim"), py::int_(2)))
        return x[py::make_tuple(py::slice(py::none(), py::none(), py::none()), py::int_(0))];
    return py::reinterpret_borrow<py::object>(x);
}

}  // namespace vx::dsp

namespace vx::dsp {

// Method bodies of the blocks: append a[1] to self.<list>; store a[1], a[2],
// ... as the named attributes of self.
inline py::object appendTo(Args& a, const char* list) {
    a[0].attr(list).attr("append")(a[1]);
    return none();
}
inline py::object storeArgs(Args& a, std::initializer_list<const char*> names) {
    size_t i = 1;
    for (const char* n : names) a[0].attr(n) = a[i++];
    return none();
}
inline py::object runWorking(py::handle self) {
    self.attr("working")();
    return none();
}

}  // namespace vx::dsp
