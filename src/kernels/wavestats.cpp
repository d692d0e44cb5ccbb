#include "wavestats.h"

#include <cmath>

namespace vxk {

WaveStats waveStats(const double* x, long n, long pairs) {
    WaveStats s;
    double mn = x[0], mx = x[0];
    bool nan = false;
    double mean = 0, m2 = 0, sum = 0, sum2 = 0, sum4 = 0;
    for (long i = 0; i < n; ++i) {
        const double v = x[i];
        if (i < pairs && v <= 0 && x[i + 1] > 0) {
            if (s.crossings == 0) s.first = i;
            s.last = i;
            ++s.crossings;
        }
        if (v < mn) mn = v;
        if (v > mx) mx = v;
        nan |= std::isnan(v);
        const double sq = v * v;
        sum += v;
        sum2 += sq;
        sum4 += sq * sq;
        const double delta = v - mean;
        mean += delta / static_cast<double>(i + 1);
        m2 += delta * (v - mean);
    }
    s.mn = nan ? NAN : mn;
    s.mx = nan ? NAN : mx;
    s.sum = sum;
    s.sum2 = sum2;
    s.sum4 = sum4;
    s.m2 = m2;
    return s;
}

}  // namespace vxk
