#include "spectra.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vxk {

namespace {
inline bool rising(const double* x, long i) { return x[i] <= 0 && x[i + 1] > 0; }

// Rising crossings among pairs lo..hi (x[hi + 1] readable), without branches.
long countRisingSSE2(const double* x, long lo, long hi) {
    const __m128d zero = _mm_setzero_pd();
    __m128i acc = _mm_setzero_si128();
    long k = lo;
    for (; k + 2 <= hi + 1; k += 2) {
        __m128d a = _mm_loadu_pd(x + k), b = _mm_loadu_pd(x + k + 1);
        __m128d m = _mm_and_pd(_mm_cmple_pd(a, zero), _mm_cmpgt_pd(b, zero));
        acc = _mm_sub_epi64(acc, _mm_castpd_si128(m));
    }
    long lanes[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), acc);
    long count = lanes[0] + lanes[1];
    for (; k <= hi; ++k) count += rising(x, k);
    return count;
}

__attribute__((target("avx2"))) long countRisingAVX2(const double* x, long lo, long hi) {
    const __m256d zero = _mm256_setzero_pd();
    __m256i acc0 = _mm256_setzero_si256(), acc1 = _mm256_setzero_si256();
    long k = lo;
    for (; k + 8 <= hi + 1; k += 8) {
        __m256d a0 = _mm256_loadu_pd(x + k), b0 = _mm256_loadu_pd(x + k + 1);
        __m256d a1 = _mm256_loadu_pd(x + k + 4), b1 = _mm256_loadu_pd(x + k + 5);
        __m256d m0 = _mm256_and_pd(_mm256_cmp_pd(a0, zero, _CMP_LE_OQ), _mm256_cmp_pd(b0, zero, _CMP_GT_OQ));
        __m256d m1 = _mm256_and_pd(_mm256_cmp_pd(a1, zero, _CMP_LE_OQ), _mm256_cmp_pd(b1, zero, _CMP_GT_OQ));
        acc0 = _mm256_sub_epi64(acc0, _mm256_castpd_si256(m0));
        acc1 = _mm256_sub_epi64(acc1, _mm256_castpd_si256(m1));
    }
    long lanes[4];
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes), _mm256_add_epi64(acc0, acc1));
    long count = lanes[0] + lanes[1] + lanes[2] + lanes[3];
    for (; k <= hi; ++k) count += rising(x, k);
    return count;
}

long countRising(const double* x, long lo, long hi) {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 ? countRisingAVX2(x, lo, hi) : countRisingSSE2(x, lo, hi);
}
}  // namespace

Crossings risingCrossings(const double* x, long pairs) {
    Crossings c;
    long i = 0;
    while (i < pairs && !rising(x, i)) ++i;  // first crossing
    if (i == pairs) return c;
    c.first = i;
    long j = pairs - 1;
    while (!rising(x, j)) --j;  // last crossing (j >= first)
    c.last = j;
    c.count = countRising(x, c.first, j);
    return c;
}

long correctPeaks(double* amp, double* f, long K, double N, double f0) {
    // Threshold: 0.4 of the maximum (NaN propagates, as numpy's max does).
    const __m128d first = _mm_set1_pd(K > 0 ? amp[0] : 0);
    __m128d m0 = first, m1 = first, bad = _mm_setzero_pd();
    long i = 0;
    for (; i + 4 <= K; i += 4) {
        const __m128d a = _mm_loadu_pd(amp + i), b = _mm_loadu_pd(amp + i + 2);
        bad = _mm_or_pd(bad, _mm_or_pd(_mm_cmpunord_pd(a, a), _mm_cmpunord_pd(b, b)));
        m0 = _mm_max_pd(m0, a);
        m1 = _mm_max_pd(m1, b);
    }
    double lanes[2];
    _mm_storeu_pd(lanes, _mm_max_pd(m0, m1));
    double mx = std::max(lanes[0], lanes[1]);
    bool nan = _mm_movemask_pd(bad) != 0;
    for (; i < K; ++i) {
        nan |= amp[i] != amp[i];
        mx = amp[i] > mx ? amp[i] : mx;
    }
    if (nan) mx = NAN;
    const double aa = 0.4 * mx;
    const double N1 = N / 2;
    const double upper = std::trunc(N1 / 2 - 3);
    long hi = upper < 3 ? 3 : static_cast<long>(upper);
    if (hi > K - 2) hi = K - 2;  // never reached for a real spectrum: int(N/4 - 3) + 1 < K
    std::vector<long> peaks;
    // Bins above the threshold are rare: skip four at a time until one is found.
    const __m128d thr = _mm_set1_pd(aa);
    i = 3;
    while (i < hi) {
        if (i + 4 <= hi) {
            const __m128d a = _mm_loadu_pd(amp + i), b = _mm_loadu_pd(amp + i + 2);
            if (!_mm_movemask_pd(_mm_or_pd(_mm_cmpgt_pd(a, thr), _mm_cmpgt_pd(b, thr)))) {
                i += 4;
                continue;
            }
        }
        const long e = i + 4 < hi ? i + 4 : hi;
        for (; i < e; ++i) {
            const double v = amp[i];
            if (v > aa && v > amp[i - 1] && v > amp[i - 2] && v > amp[i + 1] && v > amp[i + 2]) peaks.push_back(i);
        }
    }
    for (long k : peaks) {
        const double P = amp[k], L = amp[k - 1], R = amp[k + 1];
        double d, df;
        if (L >= R) {
            d = (R + L) / (2 * P - R + L);
            df = d * f0;
        } else {
            d = (R + L) / (2 * P - L + R);
            df = -d * f0;
        }
        if (d > 0.05) {
            amp[k] = P * M_PI * d / std::sin(M_PI * d);
            f[k] = f[k] - df;
        }
    }
    return static_cast<long>(peaks.size());
}

}  // namespace vxk
