// Overlap-add of filtered blocks (overlapadd.h).
#include "overlapadd.h"

namespace vx::kern {

// Writes the output in hops of L samples: each hop is the head of block b plus the nfft - L
// samples block b - 1 has beyond its own hop, so out needs no clearing first.
void overlapAdd(const double* Y, std::size_t nb, std::size_t nfft, std::size_t L, double* out, std::size_t N) {
    const std::size_t tail = nfft - L;
    for (std::size_t b = 0; b < nb; ++b) {
        const std::size_t at = b * L;
        if (at >= N) break;
        const double* y = Y + b * nfft;
        const double* prev = b ? Y + (b - 1) * nfft + L : nullptr;
        std::size_t n = L < N - at ? L : N - at;
        std::size_t j = 0;
        if (prev)
            for (; j < tail && j < n; ++j) out[at + j] = prev[j] + y[j];
        for (; j < n; ++j) out[at + j] = y[j];
    }
}

}  // namespace vx::kern
