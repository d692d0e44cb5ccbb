// Per-sample work of the fast Qt displays: the colour-map column, the curves
// of the waterfall ring, the filled curve outline and the column reduction of
// long curves.  Points are written as (x, y) pairs of doubles, the layout of a
// QPolygonF.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "decimate.h"

namespace vx::kern {

// One run of a colour-map column: colour index and the rows it covers.
struct MeshRun {
    int colour;
    long top, bottom;  // canvas rows, top <= bottom
};

// Where a column stopped, in the order the interpreter would meet the fault.
enum class MeshFault { None, NaN, Infinite, Index };

struct MeshColumn {
    std::vector<MeshRun> runs;
    MeshFault fault = MeshFault::None;
    std::size_t at = 0;  // index of the sample or position at fault
};

// Samples i = 0 .. n-2 with xlow < t[i] < xhigh: colour index
// trunc((x[i]-ylow)*ky) clamped to 0..255, rows base - trunc(t[i]*dy) and base
// - trunc(t[i+1]*dy). nt is the length of t.  Rows are clamped to [-4, limit +
// 4].
MeshColumn meshColumn(const double* t, std::size_t nt, const double* x, std::size_t n, double xlow, double xhigh,
                      double ylow, double ky, double dy, long base, long limit);

// Paints the runs into a width x height strip of premultiplied ARGB pixels,
// as three vertical lines of width 2 at strip columns 1, 2 and 3 would (columns
// 0..3, rows top-1 .. bottom); later runs win.  colours holds 256 entries.
void paintMeshStrip(const std::vector<MeshRun>& runs, const uint32_t* colours, uint32_t* strip, int width, long height);

// out[i] = (t[i] + sx, fy*x[i] + sy) for i < n.
void shiftedCurve(const double* t, const double* x, std::size_t n, double sx, double fy, double sy, double* out);

// n copies of the point (px, py).
void repeatPoint(double px, double py, std::size_t n, double* out);

// The outline of a filled curve: (x0, base), (x0 + kx*t[i], base - ky*x[i])
// for i < n, (x0 + kx*tLast, base), (x0, base), leaving out points with a
// coordinate that is no finite number (as a painter path ignores them).
// Returns the number of points; with out null it only counts them.
std::size_t curveOutline(const double* t, const double* x, std::size_t n, double tLast, double x0, double base,
                         double kx, double ky, double* out);

// The smallest and largest y of np points (lo > hi for none).
void yRange(const double* pts, std::size_t np, double& lo, double& hi);

// Fills a closed polygon of np points (x, y pairs) under the odd-even rule
// into rows y0 .. y0 + rows - 1 of a width-pixel-wide image (its row 0 is
// canvas row y0): a pixel is filled with colour when its centre lies inside.
void fillOddEven(const double* pts, std::size_t np, uint32_t colour, uint32_t* img, long width, long y0, long rows);

// polyPoints and polyPointsStepped (decimate.h; t null: stepped by dx; n > 0), the
// same points and lo, hi, with four running minima and maxima in place of one
// chain.  Values compare equal only when identical or zeros of either sign:
// a zero lo or hi is found again in one pass, so the first of them is kept.
inline void polyPointsLanes(const double* t, double dx, const double* x, std::size_t n, double* xy, double& lo,
                            double& hi) {
    auto pass = [&](auto at) {
        double l0 = x[0], l1 = l0, l2 = l0, l3 = l0, h0 = l0, h1 = l0, h2 = l0, h3 = l0;
        auto put = [&](std::size_t i, double& l, double& h) {
            double v = x[i];
            xy[2 * i] = at(i);
            xy[2 * i + 1] = v;
            l = v < l ? v : l;
            h = v > h ? v : h;
        };
        std::size_t i = 0;
        for (; i + 4 <= n; i += 4) {
            put(i, l0, h0);
            put(i + 1, l1, h1);
            put(i + 2, l2, h2);
            put(i + 3, l3, h3);
        }
        for (; i < n; ++i) put(i, l0, h0);
        lo = l0, hi = h0;
        for (double l : {l1, l2, l3}) lo = l < lo ? l : lo;
        for (double h : {h1, h2, h3}) hi = h > hi ? h : hi;
    };
    if (t)
        pass([t](std::size_t i) { return t[i]; });
    else
        pass([dx](std::size_t i) { return double(static_cast<long long>(i)) * dx; });
    if (lo == 0 || hi == 0) {
        double l = x[0], h = x[0];
        for (std::size_t i = 1; i < n; ++i) {
            if (x[i] < l) l = x[i];
            if (x[i] > h) h = x[i];
        }
        lo = l, hi = h;
    }
}

// columnPoints (decimate.h), the same result, faster where many points share
// a column: a run of 8 points that stays in the current column, ascends and
// is finite is taken at once (its lowest and highest value, first of equals);
// anything else point by point as columnPoints does.
inline std::size_t columnPointsRuns(const double* xy, std::size_t n, double a, double k, long cols, double* out) {
    constexpr std::size_t B = 8;
    if (n == 0) return 0;
    const double lo = double(-kEdge), hi = double(cols + kEdge - 1), big = std::numeric_limits<double>::max();
    std::size_t m = 0;
    auto put = [&](std::size_t i) {
        if (m > 0 && out[2 * m - 2] == xy[2 * i] && out[2 * m - 1] == xy[2 * i + 1]) return;
        out[2 * m] = xy[2 * i];
        out[2 * m + 1] = xy[2 * i + 1];
        ++m;
    };
    auto at = [&](double t) {
        double x = a + k * t;
        x = x < lo ? lo : x;
        return x > hi ? hi : x;
    };
    auto floorOf = [](double x) {
        double c = double(static_cast<long>(x));
        return c > x ? c - 1 : c;
    };
    auto mn = [](double u, double v) { return v < u ? v : u; };
    auto mx = [](double u, double v) { return v > u ? v : u; };
    bool bad = !(std::fabs(xy[0]) <= big) || !(std::fabs(xy[1]) <= big);
    double prev = xy[0];
    double col = floorOf(at(xy[0])), next = col + 1;
    std::size_t first = 0, low = 0, high = 0;
    double lowV = xy[1], highV = xy[1];
    auto flush = [&](std::size_t last) {
        std::size_t p = low < high ? low : high, q = low < high ? high : low;
        put(first), put(p), put(q), put(last);
    };
    std::size_t i = 1;
    while (i < n) {
        // a whole run in the column: ascending from prev, so its last point decides
        if (!bad && i + B <= n && at(xy[2 * (i + B - 1)]) < next) {
            const double* q = xy + 2 * i;
            bool ok = true;
            double v[B], tp = prev;
#pragma GCC unroll 8
            for (std::size_t j = 0; j < B; ++j) {
                double tj = q[2 * j];
                v[j] = q[2 * j + 1];
                ok &= (tj >= tp) & (std::fabs(tj) <= big) & (std::fabs(v[j]) <= big);
                tp = tj;
            }
            if (ok) {
                double l = mn(mn(mn(v[0], v[1]), mn(v[2], v[3])), mn(mn(v[4], v[5]), mn(v[6], v[7])));
                double h = mx(mx(mx(v[0], v[1]), mx(v[2], v[3])), mx(mx(v[4], v[5]), mx(v[6], v[7])));
                if (l < lowV) {
                    std::size_t j = 0;
                    while (v[j] != l) ++j;
                    lowV = l, low = i + j;
                }
                if (h > highV) {
                    std::size_t j = 0;
                    while (v[j] != h) ++j;
                    highV = h, high = i + j;
                }
                prev = q[2 * (B - 1)];
                i += B;
                continue;
            }
        }
        double t = xy[2 * i], v = xy[2 * i + 1];
        bad |= !(t >= prev) | !(std::fabs(t) <= big) | !(std::fabs(v) <= big);
        prev = t;
        double x = at(t);
        if (x < col || x >= next) {
            if (bad) return kNotReduced;
            flush(i - 1);
            col = floorOf(x);
            next = col + 1;
            first = low = high = i;
            lowV = highV = v;
        } else {
            if (v < lowV) lowV = v, low = i;
            if (v > highV) highV = v, high = i;
        }
        ++i;
    }
    if (bad) return kNotReduced;
    flush(n - 1);
    return m;
}

}  // namespace vx::kern
