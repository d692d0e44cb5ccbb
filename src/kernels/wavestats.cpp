// Waveform statistics of one block in a single pass (wavestats.h).
#include "wavestats.h"

#include <cmath>

#include "stop.h"

namespace vx::kern {

// One pass gathers plain power sums over the samples and, per block of 256, sums of differences
// from that block's first sample, which then merge into the running mean and m2. x[0] is read
// before the loop, so n must be at least 1.
WaveStats waveStats(const double* x, long n) {
    WaveStats s;
    double mn = x[0], mx = x[0];
    bool nan = false;
    double sum = 0, sum2 = 0, sum4 = 0;
    double mean = 0, m2 = 0;  // merged block by block (Chan et al.), no division per sample
    long count = 0;
    const long block = 256;
    for (long b = 0; b < n; b += block) {
        if (b % long(kStopChunk) == 0 && stopRequested()) break;
        const long e = b + block < n ? b + block : n;
        // Small differences keep a large offset from swallowing the digits: for 1e9+1 and 1e9+3,
        // s1 = 2 and s2 = 4, so m2B = 4 - 4/2 = 2.
        const double shift = x[b];
        double s1 = 0, s2 = 0;
        for (long i = b; i < e; ++i) {
            const double v = x[i];
            mn = v < mn ? v : mn;
            mx = v > mx ? v : mx;
            // Comparisons with NaN are false, so mn and mx would skip a later NaN without this
            // flag.
            nan |= v != v;
            const double sq = v * v;
            sum += v;
            sum2 += sq;
            sum4 += sq * sq;
            const double d = v - shift;
            s1 += d;
            s2 += d * d;
        }
        const double nb = static_cast<double>(e - b);
        const double meanB = shift + s1 / nb;
        const double m2B = s2 - s1 * s1 / nb;
        const double nOld = static_cast<double>(count), nNew = nOld + nb;
        const double delta = meanB - mean;
        mean += delta * nb / nNew;
        m2 += m2B + delta * delta * nOld * nb / nNew;
        count = e;
    }
    s.mn = nan ? NAN : mn;
    s.mx = nan ? NAN : mx;
    s.sum = sum;
    s.sum2 = sum2;
    s.sum4 = sum4;
    s.m2 = m2;
    return s;
}

}  // namespace vx::kern
