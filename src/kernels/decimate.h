// Canvas chart kernels: clamp samples to the y limits and turn them into
// polyline vertices, one per sample or one stroke per pixel column.
// After a stop request (stop.h) each returns between chunks of 4096 samples:
// the samples not reached yet are neither written nor given vertices.
#pragma once
#include <cstddef>
#include <vector>

namespace vx::kern {

// Ordinate of a sample: base - h * (v - lo) / span, evaluated in that order.
struct YMap {
    double base, h, lo, span;
    double operator()(double v) const { return base - h * (v - lo) / span; }
};

// v < lo becomes lo; then v > hi becomes hi.  NaN stays NaN.
inline double clampY(double v, double lo, double hi) {
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    return v;
}

// t[i] = (start + i) * dx, as numpy's arange(start, start + n) * dx gives it.
void abscissas(double* t, std::size_t n, long long start, double dx);

// Writes the clamped samples to out[0..n).
void clampCopy(const double* in, std::size_t n, double* out, double lo, double hi);

// One vertex per sample at column trunc(i * k + left).  Writes the clamped
// samples to out[0..n) and appends (column, ordinate) pairs to xy; NaN samples
// get no vertex, nor do
// vertices whose column is not finite.
void sampleVertices(const double* in, std::size_t n, double* out, double lo, double hi, double k, double left,
                    const YMap& y, std::vector<double>& xy);

// One stroke per pixel column: every sample of a column counts towards its
// smallest and largest ordinate, drawn at the column's own x.  Writes the
// clamped samples to out and appends (column, top, column, bottom) to xy.
// A column holding only NaN gets no stroke.
void columnStrokes(const double* in, std::size_t n, double* out, double lo, double hi, double k, double left,
                   const YMap& y, std::vector<double>& xy);

// Vertices at given abscissas: xs = left + w * (t - t0) / tspan, kept when
// left < xs < left + w (strict); appends (xs, ordinate) pairs.
void abscissaVertices(const double* in, const double* t, std::size_t n, double* out, double lo, double hi, double left,
                      double w, double t0, double tspan, const YMap& y, std::vector<double>& xy);

// True when t[0..n) never decreases (a NaN counts as a decrease).
bool nonDecreasing(const double* t, std::size_t n);

// abscissaVertices reduced to one stroke per pixel column trunc(xs) for
// non-decreasing t: (column, top, column, bottom) of the samples kept there.
void abscissaStrokes(const double* in, const double* t, std::size_t n, double* out, double lo, double hi, double left,
                     double w, double t0, double tspan, const YMap& y, std::vector<double>& xy);

// Polyline points xy[2i] = t(i), xy[2i + 1] = x[i] for i < n > 0, with t(i)
// = t[i] or = i * dx; lo and hi become min(x) and max(x) as the built-ins
// give them: the first of equal values, never a NaN after the first item.
// Returned (and kept as finite): every t(i) and x[i] is finite; only then
// are t0 and tn the least and the greatest t(i).
struct PolyRanges {
    double lo = 0, hi = 0, t0 = 0, tn = 0;
    bool finite = false;
};
bool polyPoints(const double* t, const double* x, std::size_t n, double* xy, PolyRanges& r);
bool polyPointsStepped(double dx, const double* x, std::size_t n, double* xy, PolyRanges& r);

// Reduction of a polyline to what its pixel columns can show.  xy holds n
// (t, v) pairs; point i lies in column floor(a + k * t), taken within
// [-kEdge, cols + kEdge - 1] (points further out share the edge column).
// Each column keeps its first, lowest, highest and last point, in their order
// and without repeats, so the polyline through the kept points covers the
// same pixels.  Writes at most 4 * (cols + 2 * kEdge) pairs to out and
// returns the number of pairs; returns kNotReduced, with out unspecified,
// when t decreases somewhere or a t or v is not finite.
constexpr long kEdge = 4;
constexpr std::size_t kNotReduced = static_cast<std::size_t>(-1);
std::size_t columnPoints(const double* xy, std::size_t n, double a, double k, long cols, double* out);

// The part of the polyline through n (t, v) pairs that lies within the
// columns [-kEdge, cols + kEdge - 1] of columnPoints: points further out are
// dropped and a segment crossing the outer edge of those columns is cut
// there (one interpolated point).  Writes the pairs to out; false, with out
// unspecified, when t decreases somewhere or a t or v is not finite.
bool clipToColumns(const double* xy, std::size_t n, double a, double k, long cols, std::vector<double>& out);

// True when the first and the last t of the n (t, v) pairs lie within the
// columns clipToColumns keeps: for a non-decreasing t it keeps every point.
bool withinColumns(const double* xy, std::size_t n, double a, double k, long cols);

}  // namespace vx::kern
