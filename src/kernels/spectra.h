// Spectrum peak correction and period search over blocks of samples.
#pragma once
#include <cstddef>

namespace vx::kern {

// Rising zero crossings: indices i in [0, pairs) with x[i] <= 0 and x[i+1] > 0.
struct Crossings {
    long count = 0;
    long first = -1;
    long last = -1;
};
Crossings risingCrossings(const double* x, long pairs);

// amp[k] = (2 * amp[k]) / N in place, and f[k] = (k * FsInt) / N when intRate
// (numpy's int64 product) else (k * Fs) / N, for k < K: the scaling of a
// single-sided amplitude spectrum and its bin frequencies, rounded as numpy's
// element-wise expressions round them.
void scaleSpectrum(double* amp, double* f, long K, double N, double Fs, long long FsInt, bool intRate);

// Peaks of the amplitude spectrum amp (K bins, FFT length N) in bins 3 .. int(N/4 - 3) - 1
// that beat both neighbours on each side and 0.4 of the largest amplitude get their
// amplitude and frequency corrected by interpolation between neighbouring bins
// (f0 = bin spacing).  Returns the number of corrected peaks.
long correctPeaks(double* amp, double* f, long K, double N, double f0);

}  // namespace vx::kern
