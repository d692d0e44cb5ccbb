#include "lifting.h"


namespace vx::kern {

void haarForward(const double* x, size_t n, double* diff, double* ave) {
    for (size_t i = 0; i < n; ++i) {
        diff[i] = x[2 * i] - x[2 * i + 1];
        ave[i] = 0.5 * diff[i] + x[2 * i + 1];
    }
}

void haarInverse(const double* d, const double* a, size_t n, double* out) {
    for (size_t i = 0; i < n; ++i) {
        double o = a[i] - 0.5 * d[i];
        double e = o + d[i];
        out[2 * i] = e;
        out[2 * i + 1] = o;
    }
}

void lt53Forward(const double* x, size_t n, double* c, double* d) {
    for (size_t i = 0; i + 1 < n; ++i) c[i] = x[2 * i + 1] - (x[2 * i] + x[2 * i + 2]) / 2;
    c[n - 1] = x[2 * n - 1] - x[2 * n - 2] / 2;
    for (size_t i = 1; i + 1 < n; ++i) d[i] = x[2 * i] + (c[i - 1] + c[i + 1]) / 4;
    d[0] = x[0] + c[1] / 4;
    d[n - 1] = x[2 * n - 2] + c[n - 2] / 4;
}

void lt53Inverse(const double* c, const double* d, size_t n, double* out) {
    // the even samples are rebuilt in place at the even positions of out
    auto e = [out](size_t i) -> double& { return out[2 * i]; };
    for (size_t i = 1; i + 1 < n; ++i) e(i) = d[i] - (c[i - 1] + c[i + 1]) / 4;
    e(0) = d[0] - c[1] / 4;
    e(n - 1) = d[n - 1] - c[n - 2] / 4;
    for (size_t i = 0; i + 1 < n; ++i) out[2 * i + 1] = c[i] + (e(i) + e(i + 1)) / 2;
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

}  // namespace

void lt97Forward(const double* x, size_t n, double* d1, double* s1) {
    for (size_t i = 1; i + 3 <= n; ++i) d1[i] = x[2 * i + 1] - predict(x, i);
    d1[0] = x[1] - predictFirst(x);
    d1[n - 2] = x[2 * n - 3] - predictNextToLast(x, n);
    d1[n - 1] = x[2 * n - 1] - predictLast(x, n);
    for (size_t i = 1; i < n; ++i) s1[i] = x[2 * i] + (d1[i - 1] + d1[i]) / 4;
    s1[0] = x[0] + d1[0] / 4;
}

void lt97Inverse(const double* d1, const double* s1, size_t n, double* out) {
    // the even samples are rebuilt in place at the even positions of out
    for (size_t i = 1; i < n; ++i) out[2 * i] = s1[i] - (d1[i - 1] + d1[i]) / 4;
    out[0] = s1[0] - d1[0] / 4;
    for (size_t i = 1; i + 3 <= n; ++i) out[2 * i + 1] = d1[i] + predict(out, i);
    out[1] = d1[0] + predictFirst(out);
    out[2 * (n - 2) + 1] = d1[n - 2] + predictNextToLast(out, n);
    out[2 * (n - 1) + 1] = d1[n - 1] + predictLast(out, n);
}

}  // namespace vx::kern
