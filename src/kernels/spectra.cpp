// Spectrum peak correction and period search (spectra.h).
#include "spectra.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "simd.h"

namespace vx::kern {

namespace {
// Counts rising zero crossings, scales an amplitude spectrum together with its bin frequencies,
// and corrects spectral peaks in place. The three entry points work on the caller's arrays and do
// not call each other. Counting and scaling take an AVX2 loop when simd::path() selects it, and
// scalar code finishes the elements that do not fill a vector block. Peak correction uses the
// two-lane F2 on every build.
inline bool rising(const double* x, long i) { return x[i] <= 0 && x[i + 1] > 0; }

// Rising crossings among pairs lo..hi (x[hi + 1] readable), without branches:
// V lanes, two accumulators.
template <class V, class C>
long countRisingLanes(const double* x, long lo, long hi) {
    constexpr long w = sizeof(V) / sizeof(double);
    const V zero = V::all(0);
    C acc0, acc1;
    long k = lo;
    // A block reads up to x[k + 2w], so this bound keeps the last read at x[hi + 1]. With w = 4,
    // lo = 0, hi = 9, one block covers pairs 0..7 and the scalar loop takes 8 and 9.
    for (; k + 2 * w <= hi + 1; k += 2 * w) {
        acc0.add((V::load(x + k) <= zero) & (V::load(x + k + 1) > zero));
        acc1.add((V::load(x + k + w) <= zero) & (V::load(x + k + w + 1) > zero));
    }
    long count = acc0.total() + acc1.total();
    for (; k <= hi; ++k) count += rising(x, k);
    return count;
}

using CountFn = long (*)(const double*, long, long);

#ifdef VX_KERN_X86
// flatten inlines the template and its lane operations here, so they are compiled for AVX2.
VX_KERN_AVX2 long countRisingAvx2(const double* x, long lo, long hi) {
    return countRisingLanes<simd::F4, simd::C4>(x, lo, hi);
}
#endif

CountFn countRisingPath() {
#ifdef VX_KERN_X86
    if (simd::path() == simd::Path::Avx2) return countRisingAvx2;
#endif
    return countRisingLanes<simd::F2, simd::C2>;
}

long countRising(const double* x, long lo, long hi) {
    static const CountFn fn = countRisingPath();
    return fn(x, lo, hi);
}
}  // namespace

namespace {
// amp[k] = (2 * amp[k]) / N and f[k] = (k * Fs) / N for k in [from, K).
void scaleTail(double* amp, double* f, long from, long K, double N, double Fs) {
    for (long k = from; k < K; ++k) amp[k] = (2.0 * amp[k]) / N;
    for (long k = from; k < K; ++k) f[k] = (static_cast<double>(k) * Fs) / N;
}

#ifdef VX_KERN_X86
// Four lanes at a time, the same IEEE operations; returns where it stopped.
VX_KERN_AVX2 long scaleAvx2(double* amp, double* f, long K, double N, double Fs) {
    const __m256d two = _mm256_set1_pd(2.0), n = _mm256_set1_pd(N), fs = _mm256_set1_pd(Fs);
    const __m256d step = _mm256_set1_pd(4.0);
    // Bin numbers are kept as doubles, which hold them exactly below 2^53.
    __m256d k4 = _mm256_set_pd(3.0, 2.0, 1.0, 0.0);
    long k = 0;
    for (; k + 4 <= K; k += 4) {
        _mm256_storeu_pd(amp + k, _mm256_div_pd(_mm256_mul_pd(two, _mm256_loadu_pd(amp + k)), n));
        _mm256_storeu_pd(f + k, _mm256_div_pd(_mm256_mul_pd(k4, fs), n));
        k4 = _mm256_add_pd(k4, step);
    }
    // K = 10 returns 8, leaving bins 8 and 9 to scaleTail.
    return k;
}
#endif
}  // namespace

void scaleSpectrum(double* amp, double* f, long K, double N, double Fs, long long FsInt, bool intRate) {
    // An int rate whose products stay below 2^53 multiplies exactly in doubles.
    bool exact =
        !intRate || (K > 0 && static_cast<double>(K) * std::fabs(static_cast<double>(FsInt)) < 9007199254740992.0);
    if (intRate && !exact) {
        for (long k = 0; k < K; ++k) amp[k] = (2.0 * amp[k]) / N;
        // The product is formed unsigned because it may pass 64 bits: unsigned arithmetic wraps,
        // where signed overflow would be undefined.
        for (long k = 0; k < K; ++k)
            f[k] = static_cast<double>(static_cast<long long>(static_cast<unsigned long long>(k) *
                                                              static_cast<unsigned long long>(FsInt))) /
                   N;
        return;
    }
    double fs = intRate ? static_cast<double>(FsInt) : Fs;
    long from = 0;
#ifdef VX_KERN_X86
    if (simd::path() == simd::Path::Avx2) from = scaleAvx2(amp, f, K, N, fs);
#endif
    scaleTail(amp, f, from, K, N, fs);
}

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
    using simd::F2;
    const F2 first = F2::all(K > 0 ? amp[0] : 0);
    F2 m0 = first, m1 = first;
    simd::M2 bad = simd::M2::none();
    long i = 0;
    for (; i + 4 <= K; i += 4) {
        const F2 a = F2::load(amp + i), b = F2::load(amp + i + 2);
        // maxOf returns its second argument when either is NaN, so a NaN in m0 or m1 is lost at
        // the next step; bad remembers it.
        bad = bad | isNan(a) | isNan(b);
        m0 = maxOf(m0, a);
        m1 = maxOf(m1, b);
    }
    const F2 m = maxOf(m0, m1);
    double mx = std::max(m.lane0(), m.lane1());
    bool nan = bad.any();
    for (; i < K; ++i) {
        nan |= amp[i] != amp[i];
        mx = amp[i] > mx ? amp[i] : mx;
    }
    // A NaN threshold makes every comparison below false, so no peak is found and the arrays stay
    // unchanged.
    if (nan) mx = NAN;
    const double aa = 0.4 * mx;
    const double N1 = N / 2;
    const double upper = std::trunc(N1 / 2 - 3);
    long hi = upper < 3 ? 3 : static_cast<long>(upper);
    // Keeps amp[i + 2] within the K bins. hi is exclusive: N = 1024 gives 253, so bin 252 is the
    // last candidate.
    if (hi > K - 2) hi = K - 2;  // never reached for a real spectrum: int(N/4 - 3) + 1 < K
    std::vector<long> peaks;
    // Bins above the threshold are rare: skip four at a time until one is found.
    const F2 thr = F2::all(aa);
    i = 3;
    while (i < hi) {
        if (i + 4 <= hi && !((F2::load(amp + i) > thr) | (F2::load(amp + i + 2) > thr)).any()) {
            i += 4;
            continue;
        }
        const long e = i + 4 < hi ? i + 4 : hi;
        for (; i < e; ++i) {
            const double v = amp[i];
            // Strict comparisons reject equal neighbours. Peaks are collected first and corrected
            // afterwards, so a raised amplitude cannot affect the test of a later bin.
            if (v > aa && v > amp[i - 1] && v > amp[i - 2] && v > amp[i + 1] && v > amp[i + 2]) peaks.push_back(i);
        }
    }
    for (long k : peaks) {
        const double P = amp[k], L = amp[k - 1], R = amp[k + 1];
        double d, df;
        // The frequency moves towards the larger neighbour. P = 1, L = 0.5, R = 0.25 gives d =
        // 0.75 / 2.25 = 1/3, so f[k] drops by f0 / 3 and the amplitude becomes about 1.209.
        if (L >= R) {
            d = (R + L) / (2 * P - R + L);
            df = d * f0;
        } else {
            d = (R + L) / (2 * P - L + R);
            df = -d * f0;
        }
        // Small offsets leave the peak as it is, which also keeps d = 0 from dividing by sin(0).
        if (d > 0.05) {
            amp[k] = P * M_PI * d / std::sin(M_PI * d);
            f[k] = f[k] - df;
        }
    }
    return static_cast<long>(peaks.size());
}

}  // namespace vx::kern
