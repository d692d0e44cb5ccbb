// One level of Haar, 5/3 and 9/7 lifting: LTHaar, ILTHaar, LT97, ILT97, LT53, ILT53.
#include "../kernels/lifting.h"

#include <string>

#include "../core/ndbuf.h"

namespace {

using namespace vx;
using namespace pybind11::literals;

using Fwd = void (*)(const double*, size_t, double*, double*);
using Inv = void (*)(const double*, const double*, size_t, double*);

[[noreturn]] void outOfBounds(size_t index, size_t size) {
    raise(PyExc_IndexError,
          "index " + std::to_string(index) + " is out of bounds for axis 0 with size " + std::to_string(size));
}

// Forward step: half length from len(x), odd last sample dropped.
py::object forward(Args& a, Fwd kernel, size_t minHalf) {
    size_t n = py::len(a[0]) / 2;
    F64In x(a, a[0]);
    if (x.n < 2 * n) raise(PyExc_ValueError, "the signal must be one-dimensional");
    if (n < minHalf) outOfBounds(n, n);
    F64Out det(a, n), app(a, n);
    a.call().kernel(n, [&] { kernel(x.p, n, det.p, app.p); });
    return py::make_tuple(det.array(), app.array());
}

// Inverse step: half length from len(of one band); the other needs as many.
py::object inverse(Args& a, Inv kernel, bool lengthFromDetail, size_t minHalf) {
    size_t n = py::len(lengthFromDetail ? a[0] : a[1]);
    size_t other = py::len(lengthFromDetail ? a[1] : a[0]);
    F64In d(a, a[0]), s(a, a[1]);
    if (n < minHalf) outOfBounds(n, n);
    if (other < n) outOfBounds(other, other);
    if (d.n < n || s.n < n) raise(PyExc_ValueError, "the bands must be one-dimensional");
    F64Out out(a, 2 * n);
    a.call().kernel(n, [&] { kernel(d.p, s.p, n, out.p); });
    return out.array();
}

}  // namespace

VX_DEFINE(vexaDSP, LTHaar) {
    m.def("LTHaar", [](Args& a) { return forward(a, kern::haarForward, 0); }, {"x"}, vx::nogil(kNoGilSize));
}
VX_DEFINE(vexaDSP, ILTHaar) {
    m.def("ILTHaar", [](Args& a) { return inverse(a, kern::haarInverse, true, 0); }, {"d", "a"}, vx::nogil(kNoGilSize));
}
VX_DEFINE(vexaDSP, LT97) {
    m.def("LT97", [](Args& a) { return forward(a, kern::lt97Forward, 3); }, {"x"}, vx::nogil(kNoGilSize));
}
VX_DEFINE(vexaDSP, ILT97) {
    m.def("ILT97", [](Args& a) { return inverse(a, kern::lt97Inverse, false, 3); }, {"d1", "s1"}, vx::nogil(kNoGilSize));
}
VX_DEFINE(vexaDSP, LT53) {
    m.def("LT53", [](Args& a) { return forward(a, kern::lt53Forward, 2); }, {"x"}, vx::nogil(kNoGilSize));
}
VX_DEFINE(vexaDSP, ILT53) {
    m.def("ILT53", [](Args& a) { return inverse(a, kern::lt53Inverse, false, 2); }, {"c", "d"}, vx::nogil(kNoGilSize));
}
