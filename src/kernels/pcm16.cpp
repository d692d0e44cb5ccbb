#include "pcm16.h"

#include <cmath>

#include "stop.h"

namespace vx::kern {

double peakAbs(const double* x, std::size_t n) {
    double peak = 0;
    chunked(0, n, [&](std::size_t lo, std::size_t hi) {
        double p = peak;
        for (std::size_t i = lo; i < hi; ++i) {
            const double a = std::fabs(x[i]);
            p = a > p ? a : p;  // false for NaN: skipped
        }
        peak = p;
    });
    return peak;
}

void toPcm16(const double* x, std::size_t n, double peak, int16_t* out) {
    chunked(0, n, [&](std::size_t lo, std::size_t hi) {
        for (std::size_t i = lo; i < hi; ++i) {
            const double q = x[i] * 32767 / peak;
            const double r = std::nearbyint(q);
            double s = std::fabs(q - r) <= 1e-9 ? r : std::trunc(q);
            if (s != s) s = 0;
            s = s > 32767 ? 32767 : (s < -32768 ? -32768 : s);
            out[i] = static_cast<int16_t>(s);
        }
    });
}

}  // namespace vx::kern
