// The points plot draws of plain float64 vectors, read in place (plotargs.h).
#include "plotargs.h"

#include "../core/ndbuf.h"

#include <algorithm>
#include <cmath>

namespace vx::plotargs {

bool plainPositive(py::handle np, py::handle t, py::handle x, bool ofT, bool& any, double& lo, double& hi) {
    py::object ndarray = np.attr("ndarray"), f64 = np.attr("dtype")("float64");
    for (py::handle a : {t, x})
        if (Py_TYPE(a.ptr()) != reinterpret_cast<PyTypeObject*>(ndarray.ptr()) || py::len(a.attr("shape")) != 1 ||
            !eq(a.attr("dtype"), f64))
            return false;
    if (py::len(t) != py::len(x)) return false;
    F64In T = readF64(t, np), X = readF64(x, np);
    const double* v = ofT ? T.p : X.p;
    any = false;
    for (size_t i = 0; i < T.n; ++i) {
        if (!(v[i] > 0) || !std::isfinite(T.p[i]) || !std::isfinite(X.p[i])) continue;
        lo = any ? std::min(lo, v[i]) : v[i];
        hi = any ? std::max(hi, v[i]) : v[i];
        any = true;
    }
    return true;
}

}  // namespace vx::plotargs
