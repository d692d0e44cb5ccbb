// Direct Fourier sums with cos/sin tables (fourier.h).
#include "fourier.h"

#include <cmath>
#include <vector>

#include "simd.h"
#include "stop.h"

namespace vx::kern {

namespace {
constexpr double kPi = 3.141592653589793;  // numpy's pi
}

void cftPoint(const double* x, size_t xn, size_t N, double f, double Fs, double& am, double& bm) {
    // cos and sin of the angle: exact at the start of every block of 64
    // samples, rotated by one step inside it (four lanes for speed).
    const double inv = 1.0 / Fs;
    auto angle = [&](size_t n) { return ((static_cast<double>(n * 2) * kPi) * f) * inv; };
    const double step4 = angle(4), c4 = std::cos(step4), s4 = std::sin(step4);
    double a[4] = {0, 0, 0, 0}, b[4] = {0, 0, 0, 0};
    for (size_t n0 = 0; n0 < N; n0 += 64) {
        if (n0 % kStopChunk == 0 && stopRequested()) break;
        size_t end = n0 + 64 < N ? n0 + 64 : N;
        double c[4], s[4];
        for (int j = 0; j < 4; ++j) {
            c[j] = std::cos(angle(n0 + j));
            s[j] = std::sin(angle(n0 + j));
        }
        for (size_t n = n0; n < end; n += 4) {
            for (int j = 0; j < 4; ++j) {
                if (n + j < end) {
                    double v = x[xn == 1 ? 0 : n + j];
                    a[j] += v * c[j];
                    b[j] += v * s[j];
                }
                double cn = c[j] * c4 - s[j] * s4;
                s[j] = s[j] * c4 + c[j] * s4;
                c[j] = cn;
            }
        }
    }
    am = (a[0] + a[1]) + (a[2] + a[3]);
    bm = (b[0] + b[1]) + (b[2] + b[3]);
}

namespace {

struct Sums {
    double ae = 0, be = 0, ao = 0, bo = 0;  // cosine and sine sums over even and odd n
};

// Sums over n = 1 .. M-1 of p[n] c[nk mod N] and q[n] s[nk mod N], split by
// the parity of n.  pq holds the pairs (p[n], q[n]) and cs the pairs
// (c[m], s[m]) side by side; four independent index chains (n = 1, 2, 3, 4
// mod 4); Pow2 wraps with a mask.
template <bool Pow2>
Sums pairSums(const double* pq, size_t M, const double* cs, size_t N, size_t k) {
    auto wrap = [N](size_t i) { return Pow2 ? (i & (N - 1)) : (i - (N & (0 - static_cast<size_t>(i >= N)))); };
    const size_t k4 = (4 * k) % N;
    size_t idx[4];
    for (size_t j = 0; j < 4; ++j) idx[j] = ((1 + j) * k) % N;
    size_t n = 1;
    simd::F2 acc[4] = {simd::F2::all(0), simd::F2::all(0), simd::F2::all(0), simd::F2::all(0)};
    for (; n + 4 <= M; n += 4) {
        for (int j = 0; j < 4; ++j) {
            acc[j] = acc[j] + simd::F2::load(pq + 2 * (n + j)) * simd::F2::load(cs + 2 * idx[j]);
            idx[j] = wrap(idx[j] + k4);
        }
    }
    double r[4][2];
    for (int j = 0; j < 4; ++j) acc[j].store(r[j]);
    Sums out;
    out.ao = r[0][0] + r[2][0];
    out.bo = r[0][1] + r[2][1];
    out.ae = r[1][0] + r[3][0];
    out.be = r[1][1] + r[3][1];
    for (size_t m = (n * k) % N; n < M; ++n) {
        double a = pq[2 * n] * cs[2 * m], b = pq[2 * n + 1] * cs[2 * m + 1];
        (n % 2 ? out.ao : out.ae) += a;
        (n % 2 ? out.bo : out.be) += b;
        m = (m + k) % N;
    }
    return out;
}

}  // namespace

void dft(const double* x, size_t xn, size_t N, double* re, double* im) {
    std::vector<double> cs(2 * N);
    for (size_t m = 0; m < N; ++m) {
        double ang = (static_cast<double>(m * 2) * kPi) / static_cast<double>(N);
        cs[2 * m] = std::cos(ang);
        cs[2 * m + 1] = std::sin(ang);
    }
    auto X = [&](size_t n) { return x[xn == 1 ? 0 : n]; };
    // Real samples: n and N-n share the cosine and have opposite sines, so the
    // sums run over pairs (p = sum, q = difference) up to M = ceil(N/2).
    const size_t M = (N + 1) / 2;
    std::vector<double> pq(2 * M);
    for (size_t n = 1; n < M; ++n) {
        pq[2 * n] = X(n) + X(N - n);
        pq[2 * n + 1] = X(n) - X(N - n);
    }
    const bool pow2 = (N & (N - 1)) == 0;
    const bool even = N % 2 == 0;
    auto store = [&](size_t k, double sa, double sb) {
        // the first and the middle sample stand alone
        sa += X(0);
        if (even) {
            size_t m = (N / 2 * k) % N;
            sa += X(N / 2) * cs[2 * m];
            sb += X(N / 2) * cs[2 * m + 1];
        }
        re[k] = (2 * sa) / static_cast<double>(N);
        im[k] = (2 * sb) / static_cast<double>(N);
        // bin N-k has the cosine sum of bin k and the sine sum negated
        if (k > 0 && N - k != k) {
            re[N - k] = re[k];
            im[N - k] = -im[k];
        }
    };
    // For even N, bin N/2-k has the angles pi*n - (angle of bin k): its sums are
    // the even-n sums minus the odd-n ones (sines negated), so one pass gives both.
    const size_t last = even ? N / 4 : N / 2;
    for (size_t k = 0; k <= last; ++k) {
        if (stopRequested()) return;
        Sums t = pow2 ? pairSums<true>(pq.data(), M, cs.data(), N, k) : pairSums<false>(pq.data(), M, cs.data(), N, k);
        store(k, t.ae + t.ao, t.be + t.bo);
        if (even && N / 2 - k != k) store(N / 2 - k, t.ae - t.ao, -(t.be - t.bo));
    }
}

}  // namespace vx::kern
