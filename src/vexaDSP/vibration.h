// Helpers shared by the vibration model, the test bench and the lifting transforms.
#pragma once
#include <vector>

#include "../core/vexa.h"

namespace vx::dsp {

// The n values of an iterable, as `a, b, c = r` unpacks them (ValueError for
// another count, TypeError for a non-iterable).
std::vector<py::object> unpack(py::handle r, size_t n);

// x[:, k]
py::object column(py::handle x, py::handle k);

}  // namespace vx::dsp
