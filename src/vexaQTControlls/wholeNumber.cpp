// Whole-number checks (wholeNumber.h).
#include "wholeNumber.h"

#include <cmath>
#include <string>

using py::handle;

namespace vx::qtcontrols {

void wholeNumber(handle v, const char* name, const long* least) {
    bool whole = false;
    // Integer-like objects with __index__, such as numpy integers, count as whole too.
    if (vx::isInt(v) || PyIndex_Check(v.ptr())) {
        whole = true;
    } else if (PyFloat_Check(v.ptr())) {
        double d = PyFloat_AsDouble(v.ptr());
        // 3.0 passes and 2.5 does not; infinity equals its own floor, so isfinite has to exclude
        // it.
        whole = std::isfinite(d) && d == std::floor(d);
    }
    // Compared as Python numbers, so a v too large for a C long does not overflow.
    if (whole && least && vx::lt(v, py::int_(*least))) whole = false;
    if (!whole) {
        std::string what =
            least ? " must be a whole number of at least " + std::to_string(*least) : " must be a whole number";
        vx::raise(PyExc_ValueError, std::string(name) + what + ", not " + std::string(py::repr(v)));
    }
}

}  // namespace vx::qtcontrols
