// Read and write access to 1-D arrays of doubles through the buffer protocol,
// for kernels that loop over samples without the interpreter.
#pragma once
#include "vexa.h"

namespace vx {

// A read-only view of a 1-D sequence as doubles.  float64 arrays (strided
// views included) are read in place; anything else is converted once with
// numpy.ascontiguousarray(x, dtype=float64).
class DoubleView {
  public:
    explicit DoubleView(py::handle x);
    ~DoubleView();
    DoubleView(const DoubleView&) = delete;
    DoubleView& operator=(const DoubleView&) = delete;
    Py_ssize_t size() const { return n_; }
    double operator[](Py_ssize_t i) const {
        return *reinterpret_cast<const double*>(base_ + i * stride_);
    }
    // The samples when they lie side by side, else nullptr.
    const double* contiguous() const { return stride_ == 8 ? reinterpret_cast<const double*>(base_) : nullptr; }
    // Contiguous copy of the first n values (for loops run without the GIL).
    void copyTo(double* out, Py_ssize_t n) const;

  private:
    Py_buffer buf_{};
    bool hasBuf_ = false;
    py::object keep_;
    const char* base_ = nullptr;
    Py_ssize_t n_ = 0, stride_ = 8;
};

// A writable, C-contiguous float64 array (the caller made it, e.g. a fresh
// numpy result).  With require, raises TypeError when the array is not of that
// kind; without, ok() tells.
class DoubleArray {
  public:
    explicit DoubleArray(py::handle x, bool require = true);
    bool ok() const { return p_ != nullptr; }
    ~DoubleArray();
    DoubleArray(const DoubleArray&) = delete;
    DoubleArray& operator=(const DoubleArray&) = delete;
    Py_ssize_t size() const { return n_; }
    double* data() { return p_; }

  private:
    Py_buffer buf_{};
    double* p_ = nullptr;
    Py_ssize_t n_ = 0;
};

}  // namespace vx
