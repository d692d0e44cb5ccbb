// Direct Fourier sums (no FFT) with the sine sum taken with a plus sign.
#pragma once
#include <cstddef>

namespace vx::kern {

// am = sum x[n] cos(w n), bm = sum x[n] sin(w n), n = 0 .. N-1, with the
// angle (((n*2)*pi)*f)*(1.0/Fs).  xn is N, or 1 for one sample used for all n.
// After a stop request (stop.h) the sums cover only the samples read so far.
void cftPoint(const double* x, size_t xn, size_t N, double f, double Fs, double& am, double& bm);

// Both sums at every bin k = 0 .. N-1 (angle 2*pi*n*k/N from a cos/sin table
// indexed by n*k mod N), scaled by 2/N.  xn is N, or 1.  After a stop request
// (stop.h) the bins not reached yet are left unwritten.
void dft(const double* x, size_t xn, size_t N, double* re, double* im);

}  // namespace vx::kern
