// Haar, 5/3 and 9/7 lifting steps (lifting.h).
#include "lifting.h"

#include "simd.h"
#include "stop.h"

// Each loop runs two positions at a time on F2 and finishes with the plain
// loop; both do the same operations in the same order, so the results are the
// same to the bit.  Division by 2, 4 and 16 is exact scaling, written as a
// product in the vector code.  Loops run in chunks between stop tests.

namespace vx::kern {

namespace {
using simd::F2;
inline F2 num(double v) { return F2::all(v); }
// 9 * (a + b) / 16 - (c + d) / 16
inline F2 predict4(F2 a, F2 b, F2 c, F2 d) { return (num(9) * (a + b)) * num(0.0625) - (c + d) * num(0.0625); }
}  // namespace

void haarForward(const double* x, size_t n, double* diff, double* ave) {
    chunked(0, n, [&](size_t i, size_t end) {
        for (; i + 2 <= end; i += 2) {
            F2 o = F2::odds(x + 2 * i), d = F2::evens(x + 2 * i) - o;
            d.store(diff + i);
            (num(0.5) * d + o).store(ave + i);
        }
        for (; i < end; ++i) {
            diff[i] = x[2 * i] - x[2 * i + 1];
            ave[i] = 0.5 * diff[i] + x[2 * i + 1];
        }
    });
}

void haarInverse(const double* d, const double* a, size_t n, double* out) {
    chunked(0, n, [&](size_t i, size_t end) {
        for (; i + 2 <= end; i += 2) {
            F2 dv = F2::load(d + i), o = F2::load(a + i) - num(0.5) * dv, e = o + dv;
            F2::firsts(e, o).store(out + 2 * i);
            F2::seconds(e, o).store(out + 2 * i + 2);
        }
        for (; i < end; ++i) {
            double o = a[i] - 0.5 * d[i];
            double e = o + d[i];
            out[2 * i] = e;
            out[2 * i + 1] = o;
        }
    });
}

void lt53Forward(const double* x, size_t n, double* c, double* d) {
    bool done = chunked(0, n - 1, [&](size_t i, size_t end) {
        for (; i + 2 <= end; i += 2)
            (F2::odds(x + 2 * i) - (F2::evens(x + 2 * i) + F2::evens(x + 2 * i + 2)) * num(0.5)).store(c + i);
        for (; i < end; ++i) c[i] = x[2 * i + 1] - (x[2 * i] + x[2 * i + 2]) / 2;
    });
    if (!done) return;
    c[n - 1] = x[2 * n - 1] - x[2 * n - 2] / 2;
    done = chunked(1, n - 1, [&](size_t i, size_t end) {
        for (; i + 2 <= end; i += 2)
            (F2::evens(x + 2 * i) + (F2::load(c + i - 1) + F2::load(c + i + 1)) * num(0.25)).store(d + i);
        for (; i < end; ++i) d[i] = x[2 * i] + (c[i - 1] + c[i + 1]) / 4;
    });
    if (!done) return;
    d[0] = x[0] + c[1] / 4;
    d[n - 1] = x[2 * n - 2] + c[n - 2] / 4;
}

namespace {

// out[2i + 1] = value(i) for i in [i, end): two at a time into a buffer, then
// copied, so a two-lane load of out never spans an odd sample just stored.
template <class Two, class One>
void storeOdds(double* out, size_t i, size_t end, Two two, One one) {
    for (double buf[64]; i + 2 <= end;) {
        size_t b = 0;
        for (; b < 64 && i + b + 2 <= end; b += 2) two(i + b).store(buf + b);
        for (size_t j = 0; j < b; ++j) out[2 * (i + j) + 1] = buf[j];
        i += b;
    }
    for (; i < end; ++i) out[2 * i + 1] = one(i);
}

}  // namespace

void lt53Inverse(const double* c, const double* d, size_t n, double* out) {
    // the even samples are rebuilt in place at the even positions of out
    auto e = [out](size_t i) -> double& { return out[2 * i]; };
    bool done = chunked(1, n - 1, [&](size_t i, size_t end) {
        for (; i + 2 <= end; i += 2)
            (F2::load(d + i) - (F2::load(c + i - 1) + F2::load(c + i + 1)) * num(0.25)).storeEvens(out + 2 * i);
        for (; i < end; ++i) e(i) = d[i] - (c[i - 1] + c[i + 1]) / 4;
    });
    if (!done) return;
    e(0) = d[0] - c[1] / 4;
    e(n - 1) = d[n - 1] - c[n - 2] / 4;
    done = chunked(0, n - 1, [&](size_t i, size_t end) {
        storeOdds(
            out, i, end,
            [&](size_t k) {
                return F2::load(c + k) + (F2::evens(out + 2 * k) + F2::evens(out + 2 * k + 2)) * num(0.5);
            },
            [&](size_t k) { return c[k] + (e(k) + e(k + 1)) / 2; });
    });
    if (!done) return;
    out[2 * n - 1] = c[n - 1] + e(n - 1) / 2;
}

namespace {

// Four-point interpolating prediction of the odd sample between s[i] and
// s[i+1]; the three edge rows leave out what lies beyond the ends.  s is read
// with a stride of 2 (the even samples of a signal).
inline double predict(const double* s, size_t i) {
    return 9 * (s[2 * i] + s[2 * i + 2]) / 16 - (s[2 * i - 2] + s[2 * i + 4]) / 16;
}
inline double predictFirst(const double* s) { return 9 * (s[0] + s[2]) / 16 - s[4] / 16; }
inline double predictNextToLast(const double* s, size_t n) {
    return 9 * (s[2 * n - 4] + s[2 * n - 2]) / 16 - s[2 * n - 6] / 16;
}
inline double predictLast(const double* s, size_t n) { return 9 * s[2 * n - 2] / 16 - s[2 * n - 4] / 16; }

// predict(s, i) and predict(s, i+1)
inline F2 predict2(const double* s, size_t i) {
    return predict4(F2::evens(s + 2 * i), F2::evens(s + 2 * i + 2), F2::evens(s + 2 * i - 2), F2::evens(s + 2 * i + 4));
}

}  // namespace

void lt97Forward(const double* x, size_t n, double* d1, double* s1) {
    bool done = chunked(1, n - 2, [&](size_t i, size_t end) {
        for (; i + 2 <= end; i += 2) (F2::odds(x + 2 * i) - predict2(x, i)).store(d1 + i);
        for (; i < end; ++i) d1[i] = x[2 * i + 1] - predict(x, i);
    });
    if (!done) return;
    d1[0] = x[1] - predictFirst(x);
    d1[n - 2] = x[2 * n - 3] - predictNextToLast(x, n);
    d1[n - 1] = x[2 * n - 1] - predictLast(x, n);
    done = chunked(1, n, [&](size_t i, size_t end) {
        for (; i + 2 <= end; i += 2)
            (F2::evens(x + 2 * i) + (F2::load(d1 + i - 1) + F2::load(d1 + i)) * num(0.25)).store(s1 + i);
        for (; i < end; ++i) s1[i] = x[2 * i] + (d1[i - 1] + d1[i]) / 4;
    });
    if (!done) return;
    s1[0] = x[0] + d1[0] / 4;
}

void lt97Inverse(const double* d1, const double* s1, size_t n, double* out) {
    // the even samples are rebuilt in place at the even positions of out
    bool done = chunked(1, n, [&](size_t i, size_t end) {
        for (; i + 2 <= end; i += 2)
            (F2::load(s1 + i) - (F2::load(d1 + i - 1) + F2::load(d1 + i)) * num(0.25)).storeEvens(out + 2 * i);
        for (; i < end; ++i) out[2 * i] = s1[i] - (d1[i - 1] + d1[i]) / 4;
    });
    if (!done) return;
    out[0] = s1[0] - d1[0] / 4;
    done = chunked(1, n - 2, [&](size_t i, size_t end) {
        storeOdds(
            out, i, end, [&](size_t k) { return F2::load(d1 + k) + predict2(out, k); },
            [&](size_t k) { return d1[k] + predict(out, k); });
    });
    if (!done) return;
    out[1] = d1[0] + predictFirst(out);
    out[2 * (n - 2) + 1] = d1[n - 2] + predictNextToLast(out, n);
    out[2 * (n - 1) + 1] = d1[n - 1] + predictLast(out, n);
}

}  // namespace vx::kern
