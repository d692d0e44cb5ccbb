// The points plot draws of plain float64 vectors, read in place (plotargs.h).
#include "plotargs.h"

#include "../core/ndbuf.h"

#include <algorithm>
#include <cmath>

namespace vx::plotargs {

namespace {

// The exact type test turns away ndarray subclasses such as masked arrays, whose mask a raw read
// would miss.
bool plainVector(py::handle np, py::handle a) {
    return Py_TYPE(a.ptr()) == reinterpret_cast<PyTypeObject*>(np.attr("ndarray").ptr()) &&
           py::len(a.attr("shape")) == 1 && eq(a.attr("dtype"), np.attr("dtype")("float64"));
}

}  // namespace

// Returns -1 for an empty or other input, 0 if a value is not finite, 1 with the extent; lo and hi
// are written only for 1.
int plainExtent(py::handle np, py::handle a, double& lo, double& hi) {
    if (!plainVector(np, a) || py::len(a) == 0) return -1;
    F64In v = readF64(a, np);
    double m = v.p[0], M = v.p[0], bad = 0;
    for (size_t i = 0; i < v.n; ++i) {
        m = std::min(m, v.p[i]);
        M = std::max(M, v.p[i]);
        bad += v.p[i] * 0.0;  // NaN for a value that is not finite
    }
    if (bad != 0 || std::isnan(bad)) return 0;
    lo = m, hi = M;
    return 1;
}

bool plainPositive(py::handle np, py::handle t, py::handle x, bool ofT, bool& any, double& lo, double& hi) {
    if (!plainVector(np, t) || !plainVector(np, x) || py::len(t) != py::len(x)) return false;
    F64In T = readF64(t, np), X = readF64(x, np);
    const double* v = ofT ? T.p : X.p;
    any = false;
    for (size_t i = 0; i < T.n; ++i) {
        // The negated test drops NaN too. With t = (1, 2) and x = (NaN, 3), ofT gives lo = hi = 2,
        // since the first point is not drawn.
        if (!(v[i] > 0) || !std::isfinite(T.p[i]) || !std::isfinite(X.p[i])) continue;
        lo = any ? std::min(lo, v[i]) : v[i];
        hi = any ? std::max(hi, v[i]) : v[i];
        any = true;
    }
    // True with any false means no point qualified, and lo and hi are left unset.
    return true;
}

}  // namespace vx::plotargs
