// Peak normalisation of a sample array to 16-bit PCM, as a player sends it to
// the sound output.  Float32 input (decoded sound) is read as it is.
#pragma once
#include <cstddef>
#include <cstdint>

namespace vx::kern {

// The largest |x[i]|; NaN samples are skipped, 0 when no sample is a number.
// After a stop request (stop.h) the peak covers only the samples read so far.
double peakAbs(const double* x, std::size_t n);
double peakAbs(const float* x, std::size_t n);

// out[i] = x[i] * 32767 / peak truncated toward zero (the multiplication
// first, then the division, in double precision).  A quotient within 1e-9 of
// a whole number is that number: rounding noise never decides the truncation,
// so a sample at the peak gives exactly +-32767 and two arrays that differ by
// a constant factor give the same output.  NaN gives 0; a quotient beyond the
// 16-bit range (a peak below the true one) is clamped.  peak > 0.  After a
// stop request the rest of out is left unwritten.
void toPcm16(const double* x, std::size_t n, double peak, int16_t* out);
void toPcm16(const float* x, std::size_t n, double peak, int16_t* out);

}  // namespace vx::kern
