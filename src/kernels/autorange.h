// The range an automatic chart axis shows for a set of values: one Qt Charts
// accepts (finite, lower below upper) and that shows every finite value.
#pragma once
#include <cstddef>

namespace vx::kern {

// lo, hi widened where equal: by a tenth of their magnitude on each side,
// by 0.05 where that leaves them equal (zero); kept finite.
void widenFlat(double& lo, double& hi);

// The finite min and max of v[0], v[stride], ... (n values), widened where
// equal; false, lo and hi untouched, where no value is finite.
bool finiteRange(const double* v, std::size_t n, std::size_t stride, double& lo, double& hi);

// finiteRange of the values v[i * stride] whose position t[i * stride] is
// finite too: the points a chart draws (one at a NaN time is none).
bool drawnRange(const double* t, const double* v, std::size_t n, std::size_t stride, double& lo, double& hi);

// Every one of the n values is finite.
bool allFinite(const double* v, std::size_t n);

// The positions of the points a chart draws: finiteRange of the t[i * stride]
// whose value v[i * stride] is finite too, in whatever order they come
// (times that do not ascend span their minimum to maximum).
bool positionRange(const double* t, const double* v, std::size_t n, std::size_t stride, double& lo, double& hi);

}  // namespace vx::kern
