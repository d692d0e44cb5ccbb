// Frequency response of a linear system as a sum over its modes (modalsum.h).
#include "modalsum.h"

#include <cmath>
#include <vector>

namespace vx::kern {

namespace {
constexpr double kDeg = 180.0 / 3.141592653589793;  // numpy's rad2deg factor
}

void modalSum(const cplx* L, const cplx* R, const cplx* lam, std::size_t m, const double* D, std::size_t no,
              std::size_t ni, const double* omega, std::size_t nw, cplx* H) {
    // Residues of every output/input pair once: P[(o * ni + i) * m + j] = L[o, j] * R[j, i].
    const std::size_t pairs = no * ni;
    std::vector<cplx> P(pairs * m);
    for (std::size_t o = 0; o < no; ++o)
        for (std::size_t i = 0; i < ni; ++i)
            for (std::size_t j = 0; j < m; ++j) P[(o * ni + i) * m + j] = L[o * m + j] * R[j * ni + i];
    std::vector<cplx> t(m);
    for (std::size_t k = 0; k < nw; ++k) {
        const cplx jw(0.0, omega[k]);
        for (std::size_t j = 0; j < m; ++j) t[j] = 1.0 / (jw - lam[j]);
        for (std::size_t q = 0; q < pairs; ++q) {
            const cplx* p = &P[q * m];
            double re = 0.0, im = 0.0;
            for (std::size_t j = 0; j < m; ++j) {
                re += p[j].real() * t[j].real() - p[j].imag() * t[j].imag();
                im += p[j].real() * t[j].imag() + p[j].imag() * t[j].real();
            }
            H[q * nw + k] = cplx(re + (D ? D[q] : 0.0), im);
        }
    }
}

void magPhaseDeg(const cplx* H, std::size_t n, double* magdb, double* phase) {
    for (std::size_t i = 0; i < n; ++i) {
        magdb[i] = 20.0 * std::log10(std::hypot(H[i].real(), H[i].imag()));
        phase[i] = std::atan2(H[i].imag(), H[i].real()) * kDeg;
    }
}

}  // namespace vx::kern
