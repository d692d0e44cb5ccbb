#include "spectra.h"

#include <cmath>
#include <vector>

namespace vxk {

Crossings risingCrossings(const double* x, long pairs) {
    Crossings c;
    for (long i = 0; i < pairs; ++i) {
        if (x[i] <= 0 && x[i + 1] > 0) {
            if (c.count == 0) c.first = i;
            c.last = i;
            ++c.count;
        }
    }
    return c;
}

long correctPeaks(double* amp, double* f, long K, double N, double f0) {
    // Threshold: 0.4 of the maximum (NaN propagates, as numpy's max does).
    double mx = -INFINITY;
    for (long i = 0; i < K; ++i) {
        double v = amp[i];
        if (std::isnan(v)) {
            mx = v;
            break;
        }
        if (v > mx) mx = v;
    }
    const double aa = 0.4 * mx;
    const double N1 = N / 2;
    const double upper = std::trunc(N1 / 2 - 3);
    long hi = upper < 3 ? 3 : static_cast<long>(upper);
    if (hi > K - 2) hi = K - 2;  // never reached for a real spectrum: int(N/4 - 3) + 1 < K
    std::vector<long> peaks;
    for (long i = 3; i < hi; ++i) {
        const double v = amp[i];
        if (v > amp[i - 1] && v > amp[i - 2] && v > amp[i + 1] && v > amp[i + 2] && v > aa) peaks.push_back(i);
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
