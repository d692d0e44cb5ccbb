// Frequency response of a linear system as a sum over its modes.
#pragma once
#include <complex>
#include <cstddef>

namespace vx::kern {

using cplx = std::complex<double>;

// H[o, i, k] = D[o, i] + sum_j L[o, j] * R[j, i] / (1j * omega[k] - lam[j])
// for no outputs, ni inputs, m modes and nw frequencies.  L is no x m, R is
// m x ni, D is no x ni (null: zero), all row-major; H is no x ni x nw,
// frequency index fastest.  A frequency at which 1j * omega equals an
// eigenvalue gives non-finite entries, no error.
void modalSum(const cplx* L, const cplx* R, const cplx* lam, std::size_t m, const double* D, std::size_t no,
              std::size_t ni, const double* omega, std::size_t nw, cplx* H);

// magdb[i] = 20 * log10(abs(H[i])), phase[i] = the angle of H[i] in degrees
// (atan2, -180 < phase <= 180).  abs(0) gives -inf dB; NaN stays NaN.
void magPhaseDeg(const cplx* H, std::size_t n, double* magdb, double* phase);

}  // namespace vx::kern
