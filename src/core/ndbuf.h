// float64 arrays for native loops, through the buffer protocol.
#pragma once
#include "vexa.h"

namespace vx {

// Arrays from this size on are worth releasing the GIL for.
constexpr size_t kNoGilSize = 1 << 15;

// A C-contiguous float64 view of any array-like.  A C-contiguous float64
// buffer is read in place; anything else (strided views, other dtypes, lists)
// is converted once with np.ascontiguousarray(x, dtype=float64), all elements
// in C order; elements that are no numbers (text) raise TypeError.  The buffer stays exported while the view lives, so the array
// cannot be resized under a kernel that runs without the GIL.  np defaults to
// numpy itself; pass the module's alias (a.g("np")) where calls must follow it.
class F64In {
  public:
    explicit F64In(py::handle x, py::handle np = py::handle());
    F64In(const Call& c, py::handle x) : F64In(x, c.g("np")) {}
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

// A new float64 array made with np.<maker>(shape) ("zeros" or "empty"),
// writable here; being new, a kernel may fill it without the GIL.
class F64Out {
  public:
    F64Out(const Call& c, py::handle shape, const char* maker = "zeros");
    F64Out(const Call& c, size_t len, const char* maker = "zeros") : F64Out(c, py::int_(len), maker) {}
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

// Write access to an existing 1-D, C-contiguous float64 array.  With require,
// raises TypeError for any other object; without, ok() tells.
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

// x[:, 0] when x.ndim equals 2, else x itself.
py::object firstColumn(py::handle x);

}  // namespace vx
