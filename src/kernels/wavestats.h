// The waveform statistics of one block in a single pass.
#pragma once

namespace vxk {

struct WaveStats {
    long crossings = 0;  // rising zero crossings among the first `pairs` sample pairs
    long first = -1, last = -1;
    double mn = 0, mx = 0;  // NaN when a sample is NaN
    double sum = 0, sum2 = 0, sum4 = 0;
    double m2 = 0;  // sum of squared deviations from the mean
};

// n samples of x (n >= 1); crossing tests for i < pairs (pairs <= n - 1).
WaveStats waveStats(const double* x, long n, long pairs);

}  // namespace vxk
