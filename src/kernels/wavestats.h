// The waveform statistics of one block in a single pass.
#pragma once

namespace vx::kern {

struct WaveStats {
    double mn = 0, mx = 0;  // NaN when a sample is NaN
    double sum = 0, sum2 = 0, sum4 = 0;
    double m2 = 0;  // sum of squared deviations from the mean
};

// n samples of x (n >= 1).  After a stop request (stop.h) the sums cover only
// the samples read so far.
WaveStats waveStats(const double* x, long n);

}  // namespace vx::kern
