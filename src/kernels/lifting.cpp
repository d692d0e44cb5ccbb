#include "lifting.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Each loop runs two positions at a time with SSE2 where it can and finishes
// with the plain loop; both do the same operations in the same order, so the
// results are the same to the bit.  Division by 2, 4 and 16 is exact scaling,
// written as a product in the vector code.

namespace vx::kern {

#ifdef __SSE2__
namespace {
using V = __m128d;
inline V ld(const double* p) { return _mm_loadu_pd(p); }
inline void st(double* p, V v) { _mm_storeu_pd(p, v); }
inline V num(double v) { return _mm_set1_pd(v); }
// (p[0], p[2]) and (p[1], p[3])
inline V evens(const double* p) { return _mm_unpacklo_pd(ld(p), ld(p + 2)); }
inline V odds(const double* p) { return _mm_unpackhi_pd(ld(p), ld(p + 2)); }
// p[0] = v[0], p[2] = v[1]
inline void stEvens(double* p, V v) {
    _mm_storel_pd(p, v);
    _mm_storeh_pd(p + 2, v);
}
inline V add(V a, V b) { return _mm_add_pd(a, b); }
inline V sub(V a, V b) { return _mm_sub_pd(a, b); }
inline V mul(V a, V b) { return _mm_mul_pd(a, b); }
// 9 * (a + b) / 16 - (c + d) / 16
inline V predict4(V a, V b, V c, V d) {
    return sub(mul(mul(num(9), add(a, b)), num(0.0625)), mul(add(c, d), num(0.0625)));
}
}  // namespace
#endif

void haarForward(const double* x, size_t n, double* diff, double* ave) {
    size_t i = 0;
#ifdef __SSE2__
    for (; i + 2 <= n; i += 2) {
        V o = odds(x + 2 * i), d = sub(evens(x + 2 * i), o);
        st(diff + i, d);
        st(ave + i, add(mul(num(0.5), d), o));
    }
#endif
    for (; i < n; ++i) {
        diff[i] = x[2 * i] - x[2 * i + 1];
        ave[i] = 0.5 * diff[i] + x[2 * i + 1];
    }
}

void haarInverse(const double* d, const double* a, size_t n, double* out) {
    size_t i = 0;
#ifdef __SSE2__
    for (; i + 2 <= n; i += 2) {
        V dv = ld(d + i), o = sub(ld(a + i), mul(num(0.5), dv)), e = add(o, dv);
        st(out + 2 * i, _mm_unpacklo_pd(e, o));
        st(out + 2 * i + 2, _mm_unpackhi_pd(e, o));
    }
#endif
    for (; i < n; ++i) {
        double o = a[i] - 0.5 * d[i];
        double e = o + d[i];
        out[2 * i] = e;
        out[2 * i + 1] = o;
    }
}

void lt53Forward(const double* x, size_t n, double* c, double* d) {
    size_t i = 0;
#ifdef __SSE2__
    for (; i + 2 <= n - 1; i += 2)
        st(c + i, sub(odds(x + 2 * i), mul(add(evens(x + 2 * i), evens(x + 2 * i + 2)), num(0.5))));
#endif
    for (; i + 1 < n; ++i) c[i] = x[2 * i + 1] - (x[2 * i] + x[2 * i + 2]) / 2;
    c[n - 1] = x[2 * n - 1] - x[2 * n - 2] / 2;
    i = 1;
#ifdef __SSE2__
    for (; i + 2 <= n - 1; i += 2)
        st(d + i, add(evens(x + 2 * i), mul(add(ld(c + i - 1), ld(c + i + 1)), num(0.25))));
#endif
    for (; i + 1 < n; ++i) d[i] = x[2 * i] + (c[i - 1] + c[i + 1]) / 4;
    d[0] = x[0] + c[1] / 4;
    d[n - 1] = x[2 * n - 2] + c[n - 2] / 4;
}

void lt53Inverse(const double* c, const double* d, size_t n, double* out) {
    // the even samples are rebuilt in place at the even positions of out
    auto e = [out](size_t i) -> double& { return out[2 * i]; };
    size_t i = 1;
#ifdef __SSE2__
    for (; i + 2 <= n - 1; i += 2)
        stEvens(out + 2 * i, sub(ld(d + i), mul(add(ld(c + i - 1), ld(c + i + 1)), num(0.25))));
#endif
    for (; i + 1 < n; ++i) e(i) = d[i] - (c[i - 1] + c[i + 1]) / 4;
    e(0) = d[0] - c[1] / 4;
    e(n - 1) = d[n - 1] - c[n - 2] / 4;
    i = 0;
#ifdef __SSE2__
    // in blocks through a buffer: a load never spans an odd sample just stored
    for (double buf[64]; i + 2 <= n - 1;) {
        size_t b = 0;
        for (; b < 64 && i + b + 2 <= n - 1; b += 2)
            st(buf + b, add(ld(c + i + b), mul(add(evens(out + 2 * (i + b)), evens(out + 2 * (i + b) + 2)), num(0.5))));
        for (size_t j = 0; j < b; ++j) out[2 * (i + j) + 1] = buf[j];
        i += b;
    }
#endif
    for (; i + 1 < n; ++i) out[2 * i + 1] = c[i] + (e(i) + e(i + 1)) / 2;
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

#ifdef __SSE2__
// predict(s, i) and predict(s, i+1)
inline V predict2(const double* s, size_t i) {
    return predict4(evens(s + 2 * i), evens(s + 2 * i + 2), evens(s + 2 * i - 2), evens(s + 2 * i + 4));
}
#endif

}  // namespace

void lt97Forward(const double* x, size_t n, double* d1, double* s1) {
    size_t i = 1;
#ifdef __SSE2__
    for (; i + 2 <= n - 2; i += 2) st(d1 + i, sub(odds(x + 2 * i), predict2(x, i)));
#endif
    for (; i + 3 <= n; ++i) d1[i] = x[2 * i + 1] - predict(x, i);
    d1[0] = x[1] - predictFirst(x);
    d1[n - 2] = x[2 * n - 3] - predictNextToLast(x, n);
    d1[n - 1] = x[2 * n - 1] - predictLast(x, n);
    i = 1;
#ifdef __SSE2__
    for (; i + 2 <= n; i += 2) st(s1 + i, add(evens(x + 2 * i), mul(add(ld(d1 + i - 1), ld(d1 + i)), num(0.25))));
#endif
    for (; i < n; ++i) s1[i] = x[2 * i] + (d1[i - 1] + d1[i]) / 4;
    s1[0] = x[0] + d1[0] / 4;
}

void lt97Inverse(const double* d1, const double* s1, size_t n, double* out) {
    // the even samples are rebuilt in place at the even positions of out
    size_t i = 1;
#ifdef __SSE2__
    for (; i + 2 <= n; i += 2) stEvens(out + 2 * i, sub(ld(s1 + i), mul(add(ld(d1 + i - 1), ld(d1 + i)), num(0.25))));
#endif
    for (; i < n; ++i) out[2 * i] = s1[i] - (d1[i - 1] + d1[i]) / 4;
    out[0] = s1[0] - d1[0] / 4;
    i = 1;
#ifdef __SSE2__
    // in blocks through a buffer: a load never spans an odd sample just stored
    for (double buf[64]; i + 2 <= n - 2;) {
        size_t b = 0;
        for (; b < 64 && i + b + 2 <= n - 2; b += 2) st(buf + b, add(ld(d1 + i + b), predict2(out, i + b)));
        for (size_t j = 0; j < b; ++j) out[2 * (i + j) + 1] = buf[j];
        i += b;
    }
#endif
    for (; i + 3 <= n; ++i) out[2 * i + 1] = d1[i] + predict(out, i);
    out[1] = d1[0] + predictFirst(out);
    out[2 * (n - 2) + 1] = d1[n - 2] + predictNextToLast(out, n);
    out[2 * (n - 1) + 1] = d1[n - 1] + predictLast(out, n);
}

}  // namespace vx::kern
