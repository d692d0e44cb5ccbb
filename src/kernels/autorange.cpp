/*
 * Scans strided samples for their finite minimum and maximum and widens a flat result so that lo <
 * hi. One loop serves the three range functions, which differ in the array measured and in whether
 * a second one must be finite too.
 */
#include "autorange.h"

#include <cmath>
#include <limits>

namespace vx::kern {

void widenFlat(double& lo, double& hi) {
    if (lo != hi) return;
    const double v = lo, big = std::numeric_limits<double>::max();
    double d = 0.1 * std::fabs(v);
    // Catches 0 and values so tiny that d rounds to 0: 0 gives -0.05 to 0.05, while 5 gives 4.5 to
    // 5.5.
    if (!(v - d < v + d)) d = 0.05;
    lo = std::fmax(v - d, -big);
    hi = std::fmin(v + d, big);
}

namespace {

// The finite min and max of v (where t, when given, is finite too).
bool rangeWhere(const double* t, const double* v, std::size_t n, std::size_t stride, double& lo, double& hi) {
    const double big = std::numeric_limits<double>::max();
    double l = big, h = -big;
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        double x = v[i * stride];
        // Negated so that NaN, which fails every comparison, is skipped like the infinities.
        if (!(std::fabs(x) <= big) || (t && !(std::fabs(t[i * stride]) <= big))) continue;
        any = true;
        l = x < l ? x : l;
        h = x > h ? x : h;
    }
    // Without a usable sample, lo and hi stay untouched.
    if (!any) return false;
    lo = l, hi = h;
    widenFlat(lo, hi);
    return true;
}

}  // namespace

bool finiteRange(const double* v, std::size_t n, std::size_t stride, double& lo, double& hi) {
    return rangeWhere(nullptr, v, n, stride, lo, hi);
}

bool drawnRange(const double* t, const double* v, std::size_t n, std::size_t stride, double& lo, double& hi) {
    return rangeWhere(t, v, n, stride, lo, hi);
}

bool allFinite(const double* v, std::size_t n) {
    const double big = std::numeric_limits<double>::max();
    bool all = true;
    // An empty array gives true.
    for (std::size_t i = 0; i < n; ++i) all &= std::fabs(v[i]) <= big;
    return all;
}

bool positionRange(const double* t, const double* v, std::size_t n, std::size_t stride, double& lo, double& hi) {
    // Arguments swapped: measures t where v is finite.
    return rangeWhere(v, t, n, stride, lo, hi);
}

}  // namespace vx::kern
