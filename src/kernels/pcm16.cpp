// Peak normalisation of samples to 16-bit PCM (pcm16.h).
#include "pcm16.h"

#include <cmath>

#include "simd.h"
#include "stop.h"

namespace vx::kern {

namespace {

constexpr double kNear = 1 - 1e-9;  // a fraction this close to 1 carries

// One sample: clamp, NaN to 0, truncate by conversion, then carry a fraction
// within 1e-9 of 1 to the whole number.
inline int16_t pcm(double v, double peak) {
    double q = v * 32767 / peak;
    q = q > 32767 ? 32767 : q;
    q = q < -32768 ? -32768 : q;
    q = q == q ? q : 0;
    int32_t t = static_cast<int32_t>(q);
    const double f = q - t;
    t += (f >= kNear) - (f <= -kNear);
    return static_cast<int16_t>(t);
}

#ifdef VX_KERN_X86
// _mm_max_pd / _mm_max_ps return the second operand when either is NaN:
// NaN samples leave the running maximum as it was.
inline __m128d absPd(__m128d v) { return _mm_andnot_pd(_mm_set1_pd(-0.0), v); }
inline __m128 absPs(__m128 v) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), v); }

double peakRange(const double* x, std::size_t lo, std::size_t hi, double p) {
    __m128d m = _mm_set1_pd(p);
    std::size_t i = lo;
    for (; i + 2 <= hi; i += 2) m = _mm_max_pd(absPd(_mm_loadu_pd(x + i)), m);
    double l[2];
    _mm_storeu_pd(l, m);
    p = l[0] > l[1] ? l[0] : l[1];
    for (; i < hi; ++i) {
        const double a = std::fabs(x[i]);
        p = a > p ? a : p;
    }
    return p;
}

double peakRange(const float* x, std::size_t lo, std::size_t hi, double p) {
    __m128 m = _mm_setzero_ps();
    std::size_t i = lo;
    for (; i + 4 <= hi; i += 4) m = _mm_max_ps(absPs(_mm_loadu_ps(x + i)), m);
    float l[4];
    _mm_storeu_ps(l, m);
    for (float v : l) p = v > p ? v : p;
    for (; i < hi; ++i) {
        const double a = std::fabs(static_cast<double>(x[i]));
        p = a > p ? a : p;
    }
    return p;
}

// Two samples at a time, the same steps as pcm().
inline __m128i pcm2(__m128d v, __m128d peak) {
    __m128d q = _mm_div_pd(_mm_mul_pd(v, _mm_set1_pd(32767)), peak);
    q = _mm_min_pd(_mm_set1_pd(32767), q);   // NaN stays
    q = _mm_max_pd(_mm_set1_pd(-32768), q);  // NaN stays
    q = _mm_and_pd(q, _mm_cmpord_pd(q, q));  // NaN -> 0
    __m128d t = _mm_cvtepi32_pd(_mm_cvttpd_epi32(q));
    __m128d f = _mm_sub_pd(q, t);
    __m128d one = _mm_set1_pd(1);
    t = _mm_add_pd(t, _mm_and_pd(_mm_cmpge_pd(f, _mm_set1_pd(kNear)), one));
    t = _mm_sub_pd(t, _mm_and_pd(_mm_cmple_pd(f, _mm_set1_pd(-kNear)), one));
    return _mm_cvttpd_epi32(t);
}

// Four results (two pairs) go out as one 8-byte store.
inline void store4(int16_t* out, __m128i a, __m128i b) {
    __m128i ab = _mm_unpacklo_epi64(a, b);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packs_epi32(ab, ab));
}

std::size_t pcmRange(const double* x, std::size_t lo, std::size_t hi, double peak, int16_t* out) {
    const __m128d p = _mm_set1_pd(peak);
    std::size_t i = lo;
    for (; i + 4 <= hi; i += 4) store4(out + i, pcm2(_mm_loadu_pd(x + i), p), pcm2(_mm_loadu_pd(x + i + 2), p));
    return i;
}

std::size_t pcmRange(const float* x, std::size_t lo, std::size_t hi, double peak, int16_t* out) {
    const __m128d p = _mm_set1_pd(peak);
    std::size_t i = lo;
    for (; i + 4 <= hi; i += 4) {
        __m128 v = _mm_loadu_ps(x + i);
        store4(out + i, pcm2(_mm_cvtps_pd(v), p), pcm2(_mm_cvtps_pd(_mm_movehl_ps(v, v)), p));
    }
    return i;
}
#else
template <class T>
double peakRange(const T* x, std::size_t lo, std::size_t hi, double p) {
    for (std::size_t i = lo; i < hi; ++i) {
        const double a = std::fabs(static_cast<double>(x[i]));
        p = a > p ? a : p;  // false for NaN: skipped
    }
    return p;
}

// No vector path: every sample goes through pcm().
template <class T>
std::size_t pcmRange(const T*, std::size_t lo, std::size_t, double, int16_t*) {
    return lo;
}
#endif

template <class T>
double peakOf(const T* x, std::size_t n) {
    double peak = 0;
    chunked(0, n, [&](std::size_t lo, std::size_t hi) { peak = peakRange(x, lo, hi, peak); });
    return peak;
}

template <class T>
void pcmOf(const T* x, std::size_t n, double peak, int16_t* out) {
    chunked(0, n, [&](std::size_t lo, std::size_t hi) {
        for (std::size_t i = pcmRange(x, lo, hi, peak, out); i < hi; ++i) out[i] = pcm(x[i], peak);
    });
}

}  // namespace

double peakAbs(const double* x, std::size_t n) { return peakOf(x, n); }
double peakAbs(const float* x, std::size_t n) { return peakOf(x, n); }
void toPcm16(const double* x, std::size_t n, double peak, int16_t* out) { pcmOf(x, n, peak, out); }
void toPcm16(const float* x, std::size_t n, double peak, int16_t* out) { pcmOf(x, n, peak, out); }

}  // namespace vx::kern
