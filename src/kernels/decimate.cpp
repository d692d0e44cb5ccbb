// Clamp and min/max decimation of canvas chart samples (decimate.h).
#include "decimate.h"

#include <cmath>
#include <limits>

#include "simd.h"
#include "stop.h"

namespace vx::kern {

// Turns sample arrays into flat lists of x, y pairs, with one vertex per sample or a reduced set
// per pixel column. The kernels that take in and out clamp first, store to out, and only then
// decide whether a sample is drawn, so out also holds the samples that get no vertex. They test
// for a stop request as they go, so out and xy may end early. The polyline functions have no such
// test: polyPoints and polyPointsStepped build t, v pairs, which clipToColumns can cut and
// columnPoints can reduce, with a, k and cols meaning the same columns in each.
void sampleVertices(const double* in, std::size_t n, double* out, double lo, double hi, double k, double left,
                    const YMap& y, std::vector<double>& xy) {
    // Reserves the worst case, two doubles per sample, so that push_back does not reallocate
    // inside the loop.
    xy.reserve(xy.size() + 2 * n);
    chunked(0, n, [&](std::size_t i, std::size_t end) {
        for (; i < end; ++i) {
            double v = clampY(in[i], lo, hi);
            out[i] = v;
            // With k = 0.25 and left = 10, samples 0 to 3 share column 10 and sample 4 starts
            // column 11.
            double c = std::trunc(double(i) * k + left);
            if (std::isnan(v) || !std::isfinite(c)) continue;
            xy.push_back(c);
            xy.push_back(y(v));
        }
    });
}

namespace {

// Clamps in[i0, i1) into out and widens [mn, mx] by the clamped samples.
// Comparisons that are false for NaN leave NaN out of both extremes.
template <class In>
void clampRange(In in, std::size_t i0, std::size_t i1, double* out, double lo, double hi, double& mn, double& mx) {
    // The extremes run in locals: through the references, a store to out could alias them and
    // force a reload.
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

// Gives the pointer a type of its own so that the const double* overload of clampRange can call
// the template for its tail; passing the bare pointer would select that overload again and
// recurse.
struct Ptr {
    const double* p;
    double operator[](std::size_t i) const { return p[i]; }
};

// The same on contiguous samples, two accumulators of V lanes at a time;
// reduce folds a V accumulator into an F2 (least: the minimum).  Returns where
// it stopped.
template <class V, class Reduce>
inline std::size_t clampLanes(const double* in, std::size_t i, std::size_t i1, double* out, double lo, double hi,
                              double& mn, double& mx, Reduce reduce) {
    // Two lanes for F2 and four for F4, so one step of the loop takes 4 or 8 samples and leaves a
    // shorter tail to the caller.
    constexpr std::size_t w = sizeof(V) / sizeof(double);
    const V vlo = V::all(lo), vhi = V::all(hi);
    V a0 = V::all(mn), a1 = a0, b0 = V::all(mx), b1 = b0;
    for (; i + 2 * w <= i1; i += 2 * w) {
        // v < lo ? lo : v, then v > hi ? hi : v
        V x0 = minOf(vhi, maxOf(vlo, V::load(in + i))), x1 = minOf(vhi, maxOf(vlo, V::load(in + i + w)));
        x0.store(out + i);
        x1.store(out + i + w);
        // The arguments keep the order of the scalar v < a ? v : a, sample first. SSE min and max
        // return their second operand when one is NaN, so with them a swap would let NaN into the
        // extremes.
        a0 = minOf(x0, a0);
        a1 = minOf(x1, a1);
        b0 = maxOf(x0, b0);
        b1 = maxOf(x1, b1);
    }
    // Every lane started from the incoming mn and mx, so extremes found before the call survive
    // this fold.
    simd::F2 a = reduce(minOf(a1, a0), true), b = reduce(maxOf(b1, b0), false);
    mn = a.lane1() < a.lane0() ? a.lane1() : a.lane0();
    mx = b.lane1() > b.lane0() ? b.lane1() : b.lane0();
    return i;
}

using ClampFn = std::size_t (*)(const double*, std::size_t, std::size_t, double*, double, double, double&, double&);

// F2 is already the two-lane type that the final fold expects, so reduce hands it back unchanged.
std::size_t clampSse2(const double* in, std::size_t i, std::size_t i1, double* out, double lo, double hi, double& mn,
                      double& mx) {
    return clampLanes<simd::F2>(in, i, i1, out, lo, hi, mn, mx, [](simd::F2 v, bool) { return v; });
}

#ifdef VX_KERN_X86
// Folds the upper half of F4 onto the lower one. Must run only on a CPU with AVX2, which clampPath
// tests before handing it out.
VX_KERN_AVX2 std::size_t clampAvx2(const double* in, std::size_t i, std::size_t i1, double* out, double lo, double hi,
                                   double& mn, double& mx) {
    auto halves = [](simd::F4 v, bool least) { return least ? minOf(v.high(), v.low()) : maxOf(v.high(), v.low()); };
    return clampLanes<simd::F4>(in, i, i1, out, lo, hi, mn, mx, halves);
}
#endif

ClampFn clampPath() {
#ifdef VX_KERN_X86
    if (simd::path() == simd::Path::Avx2) return clampAvx2;
#endif
    return clampSse2;
}

void clampRange(const double* in, std::size_t i0, std::size_t i1, double* out, double lo, double hi, double& mn,
                double& mx) {
    // The path is chosen once, on the first call, and kept for later ones.
    static const ClampFn lanes = clampPath();
    std::size_t i = i0;
    // Needs i0 <= i1, as the difference is unsigned. Fewer than 8 samples would not fill one AVX2
    // step and go straight to the template. With 21 samples, AVX2 takes 16 and the template the
    // last 5.
    if (i1 - i0 >= 8) i = lanes(in, i0, i1, out, lo, hi, mn, mx);
    clampRange(Ptr{in}, i, i1, out, lo, hi, mn, mx);
}

// Takes one column per pass: finds the end j of the run sharing col, clamps that run in one call,
// and maps just its two extremes through y.
void strokes(const double* in, std::size_t n, double* out, double lo, double hi, double k, double left, const YMap& y,
             std::vector<double>& xy) {
    const double inf = std::numeric_limits<double>::infinity();
    auto colOf = [&](std::size_t i) { return std::trunc(double(i) * k + left); };
    std::size_t i = 0, check = 0;
    while (i < n) {
        // The test falls on column starts, so a column longer than kStopChunk is finished before a
        // stop is noticed.
        if (i >= check) {
            if (stopRequested()) return;
            check = i + kStopChunk;
        }
        double col = colOf(i);
        // Columns are runs of equal trunc(i*k + left); for k > 0 the run's end
        // is estimated, then settled with the exact formula.
        std::size_t j = i + 1;
        if (k > 0) {
            // For k = 0.25, left = 10 and i = 0 this gives (11 - 10) / 0.25 = 4, the first sample
            // of column 11. In negative columns trunc rounds towards zero, so the estimate
            // overshoots and the loop below walks back. It is compared with n before the cast,
            // since converting a double too large for size_t is undefined.
            double est = std::ceil((col + 1 - left) / k);
            if (est > double(j)) j = est >= double(n) ? n : std::size_t(est);
            while (j > i + 1 && colOf(j - 1) != col) --j;
        }
        while (j < n && colOf(j) == col) ++j;
        double mn = inf, mx = -inf;
        clampRange(in, i, j, out, lo, hi, mn, mx);
        if (mn <= mx && std::isfinite(col)) {  // a column holding only NaN gets no stroke
            // With base 100, h 100, lo 0 and span 10, the values 8 and 2 map to 20 and 80, so the
            // larger sample is on top. The comparisons keep top before bottom even if the sign of
            // h or span reverses this.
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
    using simd::F2;
    const bool exact = start >= 0 && double(start) + double(n) < 9007199254740992.0;  // counts stay exact in doubles
    chunked(0, n, [&](std::size_t i, std::size_t end) {
        if (exact) {
            const F2 four = F2::all(4), step = F2::all(dx);
            // Counts restart from the chunk's own i, and each is multiplied by dx rather than dx
            // being added repeatedly, so no rounding error builds up and the scalar tail continues
            // with the same formula.
            const double s = double(start) + double(i);
            F2 c0 = F2::of(s, s + 1), c1 = F2::of(s + 2, s + 3);
            for (; i + 4 <= end; i += 4) {
                (c0 * step).store(t + i);
                (c1 * step).store(t + i + 2);
                c0 = c0 + four;
                c1 = c1 + four;
            }
        }
        // Finishes the tail, or does the whole chunk when exact is false: the count is then summed
        // as an integer and rounded once on conversion.
        for (; i < end; ++i) t[i] = double(start + static_cast<long long>(i)) * dx;
    });
}

void clampCopy(const double* in, std::size_t n, double* out, double lo, double hi) {
    const double inf = std::numeric_limits<double>::infinity();
    chunked(0, n, [&](std::size_t i, std::size_t end) {
        // clampRange is used for its vector path; the extremes it needs are thrown away here.
        double mn = inf, mx = -inf;
        clampRange(in, i, end, out, lo, hi, mn, mx);
    });
}

void columnStrokes(const double* in, std::size_t n, double* out, double lo, double hi, double k, double left,
                   const YMap& y, std::vector<double>& xy) {
    strokes(in, n, out, lo, hi, k, left, y, xy);
}

void abscissaVertices(const double* in, const double* t, std::size_t n, double* out, double lo, double hi, double left,
                      double w, double t0, double tspan, const YMap& y, std::vector<double>& xy) {
    chunked(0, n, [&](std::size_t i, std::size_t end) {
        for (; i < end; ++i) {
            double v = clampY(in[i], lo, hi);
            out[i] = v;
            double xs = left + w * (t[i] - t0) / tspan;
            // With left 50, w 400, t0 0 and tspan 10, t = 5 lands on 250 and is kept, while t = 0
            // lands on the edge 50 and is dropped.
            if (left < xs && xs < left + w && !std::isnan(v)) {  // NaN abscissas fail the test
                xy.push_back(xs);
                xy.push_back(y(v));
            }
        }
    });
}

bool nonDecreasing(const double* t, std::size_t n) {
    for (std::size_t i = 1; i < n; ++i)
        if (!(t[i - 1] <= t[i])) return false;
    // A single value is never compared in the loop, so a lone NaN has to be caught here.
    return n == 0 || t[0] == t[0];
}

void abscissaStrokes(const double* in, const double* t, std::size_t n, double* out, double lo, double hi, double left,
                     double w, double t0, double tspan, const YMap& y, std::vector<double>& xy) {
    const double inf = std::numeric_limits<double>::infinity();
    // Kept outside the chunk lambda so that a column crossing a chunk border stays one stroke. The
    // crossed extremes make the first flush write nothing.
    double col = -inf, a = inf, b = -inf;
    auto flush = [&] {
        if (a <= b) {
            xy.push_back(col);
            xy.push_back(a);
            xy.push_back(col);
            xy.push_back(b);
        }
    };
    chunked(0, n, [&](std::size_t i, std::size_t end) {
        for (; i < end; ++i) {
            double v = clampY(in[i], lo, hi);
            out[i] = v;
            double xs = left + w * (t[i] - t0) / tspan;
            if (!(left < xs && xs < left + w) || std::isnan(v)) continue;
            double c = std::trunc(xs);
            // Only the previous column is remembered, hence the need for non-decreasing t: a
            // column met again later would get a second stroke.
            if (c != col) {
                flush();
                col = c;
                a = inf;
                b = -inf;
            }
            double o = y(v);
            a = o < a ? o : a;
            b = o > b ? o : b;
        }
    });
    // The last column has no successor to flush it. After a stop this stroke covers the samples
    // read so far.
    flush();
}

namespace {

// Four running minima and maxima in place of one chain.  Values compare equal
// only when identical or zeros of either sign: a zero lo or hi is found again
// in one pass, so the first of them is kept.  z sums v * 0 (and t * 0 where
// the positions are tracked): 0 while every value is finite, NaN after any
// other.  Untracked positions are monotonic: their ends bound them.
template <bool Track, class T>
bool polyFill(T t, const double* x, std::size_t n, double* xy, PolyRanges& r) {
    struct Lane {
        double l, h, tl, th, z;
    } a[4];
    // Reads item 0, so n must not be 0. A NaN there makes every later comparison false and stays
    // as the extreme.
    for (Lane& q : a) q = {x[0], x[0], t(0), t(0), 0.0};
    auto put = [&](std::size_t i, Lane& q) {
        double v = x[i], u = t(i);
        xy[2 * i] = u;
        xy[2 * i + 1] = v;
        q.l = v < q.l ? v : q.l;
        q.h = v > q.h ? v : q.h;
        if (Track) {
            q.tl = u < q.tl ? u : q.tl;
            q.th = u > q.th ? u : q.th;
            q.z += u * 0.0;
        }
        q.z += v * 0.0;
    };
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        put(i, a[0]);
        put(i + 1, a[1]);
        put(i + 2, a[2]);
        put(i + 3, a[3]);
    }
    for (; i < n; ++i) put(i, a[0]);
    r.lo = a[0].l, r.hi = a[0].h, r.t0 = a[0].tl, r.tn = a[0].th;
    double z = a[0].z;
    for (int k = 1; k < 4; ++k) {
        r.lo = a[k].l < r.lo ? a[k].l : r.lo;
        r.hi = a[k].h > r.hi ? a[k].h : r.hi;
        r.t0 = a[k].tl < r.t0 ? a[k].tl : r.t0;
        r.tn = a[k].th > r.tn ? a[k].th : r.tn;
        z += a[k].z;
    }
    // A negative dx makes the last position the smallest, hence the comparison. If both ends are
    // finite, so are the steps between them.
    if (!Track) {
        double first = t(0), last = t(n - 1);
        r.t0 = first < last ? first : last;
        r.tn = first < last ? last : first;
        z += first * 0.0 + last * 0.0;
    }
    // With -0.0 at index 1 and 0.0 at index 4, the fold starts from lane 0 and would keep the
    // later zero.
    if (r.lo == 0 || r.hi == 0) {
        double l = x[0], h = x[0];
        for (std::size_t j = 1; j < n; ++j) {
            if (x[j] < l) l = x[j];
            if (x[j] > h) h = x[j];
        }
        r.lo = l, r.hi = h;
    }
    r.finite = z == 0;
    return r.finite;
}

}  // namespace

bool polyPoints(const double* t, const double* x, std::size_t n, double* xy, PolyRanges& r) {
    return polyFill<true>([t](std::size_t i) { return t[i]; }, x, n, xy, r);
}

bool polyPointsStepped(double dx, const double* x, std::size_t n, double* xy, PolyRanges& r) {
    return polyFill<false>([dx](std::size_t i) { return double(i) * dx; }, x, n, xy, r);
}

// A run of 8 points that stays in the current column, ascends and is finite
// is taken at once (its lowest and highest value, first of equals); anything
// else point by point.
std::size_t columnPoints(const double* xy, std::size_t n, double a, double k, long cols, double* out) {
    constexpr std::size_t B = 8;
    if (n == 0) return 0;
    // For cols = 100 the columns run from -4 to 103, which is 108 columns and at most 432 pairs in
    // out.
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
    // The cast rounds towards zero: -2.5 becomes -2, which is above x, so 1 is taken off to give
    // -3.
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
    // Writes low and high by index, not by value: with first 10, high 11, low 13 and last 15 the
    // order is 10, 11, 13, 15. Where these coincide, put drops the repeat.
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
                // Joined with & rather than && to keep the loop free of branches; a NaN fails its
                // comparison and clears ok.
                ok &= (tj >= tp) & (std::fabs(tj) <= big) & (std::fabs(v[j]) <= big);
                tp = tj;
            }
            if (ok) {
                double l = mn(mn(mn(v[0], v[1]), mn(v[2], v[3])), mn(mn(v[4], v[5]), mn(v[6], v[7])));
                double h = mx(mx(mx(v[0], v[1]), mx(v[2], v[3])), mx(mx(v[4], v[5]), mx(v[6], v[7])));
                // Strict comparison keeps the earlier point on a tie with the column so far, and
                // the search then finds the first equal value within the run.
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
        // A run that failed has changed no state, so its first point is simply handled alone and a
        // run is tried again from the next.
        double t = xy[2 * i], v = xy[2 * i + 1];
        // Once set, bad stays set and turns the runs off; the function gives up at the next column
        // change or at the end.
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

namespace {

// The t span of the columns [-kEdge, cols + kEdge - 1]; false when it is not finite.
bool columnSpan(double a, double k, long cols, double& t0, double& t1) {
    if (!(k > 0)) return false;
    t0 = (double(-kEdge) - a) / k;
    // The right border of the last column, hence no - 1: a = 0, k = 2 and cols = 100 give the span
    // -2 to 52.
    t1 = (double(cols + kEdge) - a) / k;
    return std::isfinite(t0) && std::isfinite(t1);
}

}  // namespace

bool withinColumns(const double* xy, std::size_t n, double a, double k, long cols) {
    double t0, t1;
    if (n == 0 || !columnSpan(a, k, cols, t0, t1)) return false;
    return xy[0] >= t0 && xy[0] <= t1 && xy[2 * n - 2] >= t0 && xy[2 * n - 2] <= t1;
}

bool clipToColumns(const double* xy, std::size_t n, double a, double k, long cols, std::vector<double>& out) {
    out.clear();
    double t0, t1;
    if (!columnSpan(a, k, cols, t0, t1)) return false;
    // Both callers have t strictly between the two ends, so the divisor is positive. From (0, 10)
    // to (4, 30), a cut at 1 gives 10 + 20 * 0.25 = 15.
    auto cut = [&](std::size_t i, double t) {  // the segment from point i - 1 to point i at t
        double ta = xy[2 * i - 2], va = xy[2 * i - 1], tb = xy[2 * i], vb = xy[2 * i + 1];
        out.push_back(t);
        out.push_back(va + (vb - va) * ((t - ta) / (tb - ta)));
    };
    double prev = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double t = xy[2 * i], v = xy[2 * i + 1];
        if (!std::isfinite(t) || !std::isfinite(v) || (i > 0 && t < prev)) return false;
        // One segment can cross both borders, so t0 is cut first to keep the output ascending. A
        // point exactly on a border causes no cut and is kept once, as itself.
        if (i > 0 && prev < t0 && t > t0) cut(i, t0);
        if (i > 0 && prev < t1 && t > t1) cut(i, t1);
        if (t >= t0 && t <= t1) {
            out.push_back(t);
            out.push_back(v);
        }
        prev = t;
    }
    return true;
}

}  // namespace vx::kern
