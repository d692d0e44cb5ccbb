// Gain masks of the FFT band filters, and the same gains applied in place.
#pragma once
#include <cstddef>

namespace vx::kern {

// H[kl .. kh-1] = 1 in an array of zeros (0 <= kl < kh <= len).
void rfftMask(double* H, size_t len, size_t kl, size_t kh);

// An array of N ones with bins 0 .. kl-1, their mirrors N-kl+1 .. N-1 and the
// high bins kh .. N-kh set to 0 (0 <= kl <= N, 1 <= kh).
void fftMask(double* H, size_t N, size_t kl, size_t kh);

// In place on len complex bins Y (interleaved re, im): every bin outside
// kl .. kh-1 becomes 0 (rfftMask's zeros, without a mask).
void keepBand(double* Y, size_t len, size_t kl, size_t kh);

// In place on the first len bins of an N-point spectrum: the bins that
// fftMask sets to 0 become 0 (len = N, or N/2 + 1 for a real signal's half).
void rejectBins(double* Y, size_t len, size_t N, size_t kl, size_t kh);

}  // namespace vx::kern
