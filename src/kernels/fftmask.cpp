// Gain masks of the FFT band filters (fftmask.h).
#include "fftmask.h"

namespace vx::kern {

void rfftMask(double* H, size_t len, size_t kl, size_t kh) {
    for (size_t i = kl; i < kh && i < len; ++i) H[i] = 1;
}

void fftMask(double* H, size_t N, size_t kl, size_t kh) {
    for (size_t i = 0; i < N; ++i) H[i] = 1;
    for (size_t i = 0; i < kl; ++i) H[i] = 0;
    for (size_t i = N - kl + 1; i < N; ++i) H[i] = 0;
    for (size_t i = kh; i + kh <= N; ++i) H[i] = 0;
}

}  // namespace vx::kern
