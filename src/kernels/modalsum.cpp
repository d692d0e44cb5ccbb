// Magnitude and phase of a complex frequency response (modalsum.h).
#include "modalsum.h"

#include <cmath>
#include <vector>

namespace vx::kern {

namespace {
constexpr double kDeg = 180.0 / 3.141592653589793;  // numpy's rad2deg factor
}

void magPhaseDeg(const cplx* H, std::size_t n, double* magdb, double* phase) {
    for (std::size_t i = 0; i < n; ++i) {
        magdb[i] = 20.0 * std::log10(std::hypot(H[i].real(), H[i].imag()));
        phase[i] = std::atan2(H[i].imag(), H[i].real()) * kDeg;
    }
}

}  // namespace vx::kern
