// One level of Haar, 5/3 and 9/7 lifting: LTHaar, ILTHaar, LT97, ILT97, LT53, ILT53.
#include "../kernels/lifting.h"

#include <string>

#include "numbers.h"

// This file's own names, apart from those of the files built with it.
namespace unit_lifting {

namespace {

using namespace vx;
using namespace vx::dsp;
using py::handle;

using Fwd = void (*)(const double*, size_t, double*, double*);
using Inv = void (*)(const double*, const double*, size_t, double*);

[[noreturn]] void outOfBounds(size_t index, size_t size) {
    raise(PyExc_IndexError, nptext::outOfBounds(index, 0, size));
}

// The first n samples of a band or signal of len elements: x[i] goes into
// one float64 element, so each must be one number.
F64In head(const Call& c, handle x, size_t len, size_t n) {
    F64In v = samples(c, len > n ? py::object(x[py::slice(0, static_cast<Py_ssize_t>(n), 1)])
                                 : py::reinterpret_borrow<py::object>(x));
    if (v.n != (len > n ? n : len)) raise(PyExc_ValueError, nptext::sequenceElement());
    return v;
}

// Forward step: half length from len(x), odd last sample dropped; only the
// samples read are checked.
py::object forward(const Call& c, handle given, Fwd kernel, size_t minHalf) {
    py::object x = sampleArray(c, given, "x");
    size_t len = py::len(x), n = len / 2;
    F64In s = head(c, x, len, 2 * n);
    if (n < minHalf) outOfBounds(n, n);
    F64Out det = newF64(c, n);
    F64Out app = newF64(c, n);
    c.kernel(2 * n, [&] { kernel(s.p, n, det.p, app.p); });
    return py::make_tuple(det.array(), app.array());
}

// Inverse step: half length from len(of one band); the other needs as many.
// names: the detail's and the approximation's parameters.
py::object inverse(const Call& c, handle dGiven, handle aGiven, const char* const (&names)[2], Inv kernel,
                   bool lengthFromDetail, size_t minHalf) {
    py::object d = sampleArray(c, dGiven, names[0]), a = sampleArray(c, aGiven, names[1]);
    size_t n = py::len(lengthFromDetail ? d : a);
    size_t other = py::len(lengthFromDetail ? a : d);
    if (n < minHalf) outOfBounds(n, n);
    if (other < n) outOfBounds(other, other);
    F64Out out = newF64(c, 2 * n);
    if (n == 0) return out.array();
    F64In dv = head(c, d, lengthFromDetail ? n : other, n);
    F64In av = head(c, a, lengthFromDetail ? other : n, n);
    c.kernel(2 * n, [&] { kernel(dv.p, av.p, n, out.p); });
    return out.array();
}

py::object LTHaar(Call& c, handle x) { return forward(c, x, kern::haarForward, 0); }
py::object ILTHaar(Call& c, handle d, handle a) { return inverse(c, d, a, {"d", "a"}, kern::haarInverse, true, 0); }
py::object LT97(Call& c, handle x) { return forward(c, x, kern::lt97Forward, 3); }
py::object ILT97(Call& c, handle d1, handle s1) {
    return inverse(c, d1, s1, {"d1", "s1"}, kern::lt97Inverse, false, 3);
}
py::object LT53(Call& c, handle x) { return forward(c, x, kern::lt53Forward, 2); }
py::object ILT53(Call& call, handle c, handle d) {
    return inverse(call, c, d, {"c", "d"}, kern::lt53Inverse, false, 2);
}

}  // namespace

VX_DEFINE(vexaDSP, LTHaar) { m.def("LTHaar", LTHaar, {vx::P("x").array()}, vx::nogil(vx::kNoGilSize)); }
VX_DEFINE(vexaDSP, ILTHaar) {
    m.def("ILTHaar", ILTHaar, {vx::P("d").array(), vx::P("a").array()}, vx::nogil(vx::kNoGilSize));
}
VX_DEFINE(vexaDSP, LT97) { m.def("LT97", LT97, {vx::P("x").array()}, vx::nogil(vx::kNoGilSize)); }
VX_DEFINE(vexaDSP, ILT97) {
    m.def("ILT97", ILT97, {vx::P("d1").array(), vx::P("s1").array()}, vx::nogil(vx::kNoGilSize));
}
VX_DEFINE(vexaDSP, LT53) { m.def("LT53", LT53, {vx::P("x").array()}, vx::nogil(vx::kNoGilSize)); }
VX_DEFINE(vexaDSP, ILT53) {
    m.def("ILT53", ILT53, {vx::P("c").array(), vx::P("d").array()}, vx::nogil(vx::kNoGilSize));
}

}  // namespace unit_lifting
