#include "decimate.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace vx::kern {

void sampleVertices(const double* in, std::size_t n, double* out, double lo, double hi, double k, double left,
                    const YMap& y, std::vector<double>& xy) {
    xy.reserve(xy.size() + 2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        double v = clampY(in[i], lo, hi);
        out[i] = v;
        double c = std::trunc(double(i) * k + left);
        if (std::isnan(v) || !std::isfinite(c)) continue;
        xy.push_back(c);
        xy.push_back(y(v));
    }
}

namespace {

// Clamps in[i0, i1) into out and widens [mn, mx] by the clamped samples.
// Comparisons that are false for NaN leave NaN out of both extremes.
template <class In>
void clampRange(In in, std::size_t i0, std::size_t i1, double* out, double lo, double hi, double& mn, double& mx) {
    double a = mn, b = mx;
    for (std::size_t i = i0; i < i1; ++i) {
        double v = in[i];
        v = v < lo ? lo : v;
        v = v > hi ? hi : v;
        out[i] = v;
        a = v < a ? v : a;
        b = v > b ? v : b;
    }
    mn = a;
    mx = b;
}

struct Ptr {
    const double* p;
    double operator[](std::size_t i) const { return p[i]; }
};

typedef double v2d __attribute__((vector_size(16)));

inline v2d load2(const double* p) {
    v2d v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The same on contiguous samples, two lanes and two accumulators at a time.
void clampRange(const double* in, std::size_t i0, std::size_t i1, double* out, double lo, double hi, double& mn,
                double& mx) {
    std::size_t i = i0;
    if (i1 - i0 >= 8) {
        const v2d vlo = {lo, lo}, vhi = {hi, hi};
        v2d a0 = {mn, mn}, a1 = a0, b0 = {mx, mx}, b1 = b0;
        for (; i + 4 <= i1; i += 4) {
            v2d x0 = load2(in + i), x1 = load2(in + i + 2);
            x0 = x0 < vlo ? vlo : x0;
            x1 = x1 < vlo ? vlo : x1;
            x0 = x0 > vhi ? vhi : x0;
            x1 = x1 > vhi ? vhi : x1;
            std::memcpy(out + i, &x0, sizeof x0);
            std::memcpy(out + i + 2, &x1, sizeof x1);
            a0 = x0 < a0 ? x0 : a0;
            a1 = x1 < a1 ? x1 : a1;
            b0 = x0 > b0 ? x0 : b0;
            b1 = x1 > b1 ? x1 : b1;
        }
        a0 = a1 < a0 ? a1 : a0;
        b0 = b1 > b0 ? b1 : b0;
        mn = a0[1] < a0[0] ? a0[1] : a0[0];
        mx = b0[1] > b0[0] ? b0[1] : b0[0];
    }
    clampRange(Ptr{in}, i, i1, out, lo, hi, mn, mx);
}

void strokes(const double* in, std::size_t n, double* out, double lo, double hi, double k, double left, const YMap& y,
             std::vector<double>& xy) {
    const double inf = std::numeric_limits<double>::infinity();
    auto colOf = [&](std::size_t i) { return std::trunc(double(i) * k + left); };
    std::size_t i = 0;
    while (i < n) {
        double col = colOf(i);
        // Columns are runs of equal trunc(i*k + left); for k > 0 the run's end
        // is estimated, then settled with the exact formula.
        std::size_t j = i + 1;
        if (k > 0) {
            double est = std::ceil((col + 1 - left) / k);
            if (est > double(j)) j = est >= double(n) ? n : std::size_t(est);
            while (j > i + 1 && colOf(j - 1) != col) --j;
        }
        while (j < n && colOf(j) == col) ++j;
        double mn = inf, mx = -inf;
        clampRange(in, i, j, out, lo, hi, mn, mx);
        if (mn <= mx && std::isfinite(col)) {  // a column holding only NaN gets no stroke
            double a = y(mx), b = y(mn);
            xy.push_back(col);
            xy.push_back(a < b ? a : b);
            xy.push_back(col);
            xy.push_back(a < b ? b : a);
        }
        i = j;
    }
}

}  // namespace

void abscissas(double* t, std::size_t n, long long start, double dx) {
    std::size_t i = 0;
    if (start >= 0 && double(start) + double(n) < 9007199254740992.0) {  // counts stay exact in doubles
        const v2d four = {4, 4}, step = {dx, dx};
        v2d c0 = {double(start), double(start) + 1}, c1 = {double(start) + 2, double(start) + 3};
        for (; i + 4 <= n; i += 4) {
            v2d t0 = c0 * step, t1 = c1 * step;
            std::memcpy(t + i, &t0, sizeof t0);
            std::memcpy(t + i + 2, &t1, sizeof t1);
            c0 += four;
            c1 += four;
        }
    }
    for (; i < n; ++i) t[i] = double(start + static_cast<long long>(i)) * dx;
}

void clampCopy(const double* in, std::size_t n, double* out, double lo, double hi) {
    const double inf = std::numeric_limits<double>::infinity();
    double mn = inf, mx = -inf;
    clampRange(in, 0, n, out, lo, hi, mn, mx);
}

void columnStrokes(const double* in, std::size_t n, double* out, double lo, double hi, double k, double left,
                   const YMap& y, std::vector<double>& xy) {
    strokes(in, n, out, lo, hi, k, left, y, xy);
}

void abscissaVertices(const double* in, const double* t, std::size_t n, double* out, double lo, double hi, double left, double w,
                      double t0, double tspan, const YMap& y, std::vector<double>& xy) {
    for (std::size_t i = 0; i < n; ++i) {
        double v = clampY(in[i], lo, hi);
        out[i] = v;
        double xs = left + w * (t[i] - t0) / tspan;
        if (left < xs && xs < left + w && !std::isnan(v)) {  // NaN abscissas fail the test
            xy.push_back(xs);
            xy.push_back(y(v));
        }
    }
}

}  // namespace vx::kern
