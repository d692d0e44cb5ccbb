// Explicit Euler integration of the Lorenz system (sigma 10, rho 28, beta 2.667, dt 0.01).
#pragma once

namespace vx::kern {

// xs, ys, zs hold steps + 1 entries; element 0 is the starting point.
void lorenz(double* xs, double* ys, double* zs, long steps);

}  // namespace vx::kern
