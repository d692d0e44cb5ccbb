// Overlap-add of filtered blocks into one output.
#pragma once
#include <cstddef>

namespace vx::kern {

// Y holds nb filtered blocks of nfft samples each (row-major); block b starts
// at output index b * L (L <= nfft, nfft - L <= L so at most two blocks
// overlap).  out[0 .. N-1] = the sum of every block's samples at each index;
// samples beyond N are dropped.
void overlapAdd(const double* Y, std::size_t nb, std::size_t nfft, std::size_t L, double* out, std::size_t N);

}  // namespace vx::kern
