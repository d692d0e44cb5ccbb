// Gain masks of the FFT band filters (fftmask.h).
#include "fftmask.h"

namespace vx::kern {

// Sets frequency bins to one or zero by index, in a separate mask or directly in an interleaved
// spectrum.
void rfftMask(double* H, size_t len, size_t kl, size_t kh) {
    for (size_t i = kl; i < kh && i < len; ++i) H[i] = 1;
}

void fftMask(double* H, size_t N, size_t kl, size_t kh) {
    for (size_t i = 0; i < N; ++i) H[i] = 1;
    for (size_t i = 0; i < kl; ++i) H[i] = 0;
    // N = 8 and kl = 3 clear bins 6 and 7, the mirrors of 2 and 1; kl = 0 clears none.
    for (size_t i = N - kl + 1; i < N; ++i) H[i] = 0;
    for (size_t i = kh; i + kh <= N; ++i) H[i] = 0;
}

namespace {
void zero(double* Y, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) Y[2 * i] = Y[2 * i + 1] = 0;
}
}  // namespace

void keepBand(double* Y, size_t len, size_t kl, size_t kh) {
    if (kh > len) kh = len;
    // An empty band makes both ranges meet at kh, so every bin is cleared.
    if (kl > kh) kl = kh;
    zero(Y, 0, kl);
    zero(Y, kh, len);
}

void rejectBins(double* Y, size_t len, size_t N, size_t kl, size_t kh) {
    auto clamp = [len](size_t i) { return i < len ? i : len; };
    zero(Y, 0, clamp(kl));
    if (kl > 0) zero(Y, clamp(N - kl + 1), clamp(N));
    if (kh <= N) zero(Y, clamp(kh), clamp(N - kh + 1));
}

}  // namespace vx::kern
