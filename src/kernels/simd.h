// Lane types for the kernels' vector loops.
//
// F2 holds two float64 lanes: SSE2 on x86 (part of x86-64 itself, so no CPU
// test), plain doubles elsewhere or when VEXA_SCALAR_KERNELS is defined.  Both
// forms do the same IEEE operations lane by lane, so a loop written on F2
// gives the same bits on either path.  Masks (M2) come from comparisons and
// are only combined, tested and counted.
//
// Wider lanes (F4, AVX2) exist on x86 builds only; a kernel that has an F4
// form runs it from a function marked VX_KERN_AVX2, chosen through path(),
// which tests the CPU once.
//
// Include this from kernel sources only (never from a kernel's public header):
// VEXA_SCALAR_KERNELS is defined for the kernels library alone.
#pragma once
#include <cstddef>

#if !defined(VEXA_SCALAR_KERNELS) && (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__)
#define VX_KERN_X86 1
#include <immintrin.h>
#endif

namespace vx::kern::simd {

enum class Path { Scalar, Sse2, Avx2 };

// The widest path of this build on this CPU, decided on the first call.
Path path();
const char* pathName();

#ifdef VX_KERN_X86

struct M2 {
    __m128d m;
    static M2 none() { return {_mm_setzero_pd()}; }
    friend M2 operator&(M2 a, M2 b) { return {_mm_and_pd(a.m, b.m)}; }
    friend M2 operator|(M2 a, M2 b) { return {_mm_or_pd(a.m, b.m)}; }
    bool any() const { return _mm_movemask_pd(m) != 0; }
};

struct F2 {
    __m128d v;
    static F2 load(const double* p) { return {_mm_loadu_pd(p)}; }
    static F2 all(double x) { return {_mm_set1_pd(x)}; }
    static F2 of(double l0, double l1) { return {_mm_set_pd(l1, l0)}; }
    // (p[0], p[2]) and (p[1], p[3])
    static F2 evens(const double* p) { return {_mm_unpacklo_pd(_mm_loadu_pd(p), _mm_loadu_pd(p + 2))}; }
    static F2 odds(const double* p) { return {_mm_unpackhi_pd(_mm_loadu_pd(p), _mm_loadu_pd(p + 2))}; }
    // (a[0], b[0]) and (a[1], b[1])
    static F2 firsts(F2 a, F2 b) { return {_mm_unpacklo_pd(a.v, b.v)}; }
    static F2 seconds(F2 a, F2 b) { return {_mm_unpackhi_pd(a.v, b.v)}; }
    void store(double* p) const { _mm_storeu_pd(p, v); }
    // p[0] = lane 0, p[2] = lane 1
    void storeEvens(double* p) const {
        _mm_storel_pd(p, v);
        _mm_storeh_pd(p + 2, v);
    }
    double lane0() const { return _mm_cvtsd_f64(v); }
    double lane1() const { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }
    friend F2 operator+(F2 a, F2 b) { return {_mm_add_pd(a.v, b.v)}; }
    friend F2 operator-(F2 a, F2 b) { return {_mm_sub_pd(a.v, b.v)}; }
    friend F2 operator*(F2 a, F2 b) { return {_mm_mul_pd(a.v, b.v)}; }
    // a < b ? a : b and a > b ? a : b, lane by lane (b when either is NaN)
    friend F2 minOf(F2 a, F2 b) { return {_mm_min_pd(a.v, b.v)}; }
    friend F2 maxOf(F2 a, F2 b) { return {_mm_max_pd(a.v, b.v)}; }
    friend M2 operator<=(F2 a, F2 b) { return {_mm_cmple_pd(a.v, b.v)}; }
    friend M2 operator>(F2 a, F2 b) { return {_mm_cmpgt_pd(a.v, b.v)}; }
    friend M2 isNan(F2 a) { return {_mm_cmpunord_pd(a.v, a.v)}; }
};

// Counts true mask lanes (a true lane is all ones, i.e. -1).
struct C2 {
    __m128i c = _mm_setzero_si128();
    void add(M2 m) { c = _mm_sub_epi64(c, _mm_castpd_si128(m.m)); }
    long total() const {
        long long l[2];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(l), c);
        return static_cast<long>(l[0] + l[1]);
    }
};

#define VX_KERN_AVX2 __attribute__((target("avx2"), flatten))
#define VX_AVX2_OP __attribute__((target("avx2")))

struct M4 {
    __m256d m;
    VX_AVX2_OP friend M4 operator&(M4 a, M4 b) { return {_mm256_and_pd(a.m, b.m)}; }
};

struct F4 {
    __m256d v;
    VX_AVX2_OP static F4 load(const double* p) { return {_mm256_loadu_pd(p)}; }
    VX_AVX2_OP static F4 all(double x) { return {_mm256_set1_pd(x)}; }
    VX_AVX2_OP void store(double* p) const { _mm256_storeu_pd(p, v); }
    // lanes 0-1 and lanes 2-3
    VX_AVX2_OP F2 low() const { return {_mm256_castpd256_pd128(v)}; }
    VX_AVX2_OP F2 high() const { return {_mm256_extractf128_pd(v, 1)}; }
    // as F2's minOf and maxOf
    VX_AVX2_OP friend F4 minOf(F4 a, F4 b) { return {_mm256_min_pd(a.v, b.v)}; }
    VX_AVX2_OP friend F4 maxOf(F4 a, F4 b) { return {_mm256_max_pd(a.v, b.v)}; }
    VX_AVX2_OP friend M4 operator<=(F4 a, F4 b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_LE_OQ)}; }
    VX_AVX2_OP friend M4 operator>(F4 a, F4 b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_GT_OQ)}; }
};

struct C4 {
    __m256i c;
    VX_AVX2_OP C4() : c(_mm256_setzero_si256()) {}
    VX_AVX2_OP void add(M4 m) { c = _mm256_sub_epi64(c, _mm256_castpd_si256(m.m)); }
    VX_AVX2_OP long total() const {
        long long l[4];
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(l), c);
        return static_cast<long>((l[0] + l[1]) + (l[2] + l[3]));
    }
};

#else  // scalar lanes

struct M2 {
    bool m[2];
    static M2 none() { return {{false, false}}; }
    friend M2 operator&(M2 a, M2 b) { return {{a.m[0] && b.m[0], a.m[1] && b.m[1]}}; }
    friend M2 operator|(M2 a, M2 b) { return {{a.m[0] || b.m[0], a.m[1] || b.m[1]}}; }
    bool any() const { return m[0] || m[1]; }
};

struct F2 {
    double v[2];
    static F2 load(const double* p) { return {{p[0], p[1]}}; }
    static F2 all(double x) { return {{x, x}}; }
    static F2 of(double l0, double l1) { return {{l0, l1}}; }
    static F2 evens(const double* p) { return {{p[0], p[2]}}; }
    static F2 odds(const double* p) { return {{p[1], p[3]}}; }
    static F2 firsts(F2 a, F2 b) { return {{a.v[0], b.v[0]}}; }
    static F2 seconds(F2 a, F2 b) { return {{a.v[1], b.v[1]}}; }
    void store(double* p) const {
        p[0] = v[0];
        p[1] = v[1];
    }
    void storeEvens(double* p) const {
        p[0] = v[0];
        p[2] = v[1];
    }
    double lane0() const { return v[0]; }
    double lane1() const { return v[1]; }
    friend F2 operator+(F2 a, F2 b) { return {{a.v[0] + b.v[0], a.v[1] + b.v[1]}}; }
    friend F2 operator-(F2 a, F2 b) { return {{a.v[0] - b.v[0], a.v[1] - b.v[1]}}; }
    friend F2 operator*(F2 a, F2 b) { return {{a.v[0] * b.v[0], a.v[1] * b.v[1]}}; }
    friend F2 minOf(F2 a, F2 b) { return {{a.v[0] < b.v[0] ? a.v[0] : b.v[0], a.v[1] < b.v[1] ? a.v[1] : b.v[1]}}; }
    friend F2 maxOf(F2 a, F2 b) { return {{a.v[0] > b.v[0] ? a.v[0] : b.v[0], a.v[1] > b.v[1] ? a.v[1] : b.v[1]}}; }
    friend M2 operator<=(F2 a, F2 b) { return {{a.v[0] <= b.v[0], a.v[1] <= b.v[1]}}; }
    friend M2 operator>(F2 a, F2 b) { return {{a.v[0] > b.v[0], a.v[1] > b.v[1]}}; }
    friend M2 isNan(F2 a) { return {{a.v[0] != a.v[0], a.v[1] != a.v[1]}}; }
};

struct C2 {
    long c[2] = {0, 0};
    void add(M2 m) {
        c[0] += m.m[0];
        c[1] += m.m[1];
    }
    long total() const { return c[0] + c[1]; }
};

#endif

}  // namespace vx::kern::simd
