// Numbers and sample arrays as the module's arithmetic takes them: what the
// element-wise Python form would refuse is refused with its exception types.
#pragma once
#include "../core/ndbuf.h"

namespace vx::dsp {

// A float where the arithmetic stores one: ints and floats (and anything
// with __float__ or __index__); complex, text and None raise TypeError.
double real(py::handle v);

// An array length (np.zeros(n)): an int or anything with __index__; a float
// raises TypeError, a negative value ValueError, one beyond the machine's
// sizes OverflowError.
size_t length(py::handle n);

// x as an array of real numbers: x itself when it exports numbers (ndarray,
// buffer), else np.asarray(x).  Elements that are no real number (None,
// text, complex) raise TypeError, ragged nesting ValueError.
struct RealArray {
    py::object arr;
    int ndim = 0;
    Py_ssize_t len = 1;   // shape[0]
    Py_ssize_t last = 1;  // shape[-1]
    Py_ssize_t size = 1;  // number of elements
    // Every x[i] is one number (1-D, or a column such as (n, 1)).
    bool rowsAreNumbers() const { return ndim <= 1 || size == len; }
};
RealArray realArray(const Call& c, py::handle x);

// A new float64 array np.<maker>(n), writable here; being new, a kernel may
// fill it without the GIL.
class Out {
  public:
    Out(const Call& c, size_t n, const char* maker = "zeros");
    double* p = nullptr;
    size_t n = 0;
    py::object array() const { return arr_; }

  private:
    py::object arr_;
    DoubleArray view_;
};

// The sizes a kernel works on go to Call::kernel; every definition that runs
// one declares nogil(kNoGilSize).  One rule for the whole module.

}  // namespace vx::dsp
