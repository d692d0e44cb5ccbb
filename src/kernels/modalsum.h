// Magnitude and phase of a complex frequency response.
#pragma once
#include <complex>
#include <cstddef>

namespace vx::kern {

using cplx = std::complex<double>;

// magdb[i] = 20 * log10(abs(H[i])), phase[i] = the angle of H[i] in degrees
// (atan2, -180 < phase <= 180).  abs(0) gives -inf dB; NaN stays NaN.
void magPhaseDeg(const cplx* H, std::size_t n, double* magdb, double* phase);

}  // namespace vx::kern
