// Euler integration of the Lorenz system (lorenz.h).
#include "lorenz.h"

namespace vx::kern {

// Advances the state one Euler step per pass, taking all three slopes from entry i before entry i
// + 1 is written, so entry 0 must be set beforehand.
void lorenz(double* xs, double* ys, double* zs, long steps) {
    for (long i = 0; i < steps; ++i) {
        const double x_dot = 10 * (ys[i] - xs[i]);
        const double y_dot = (28 * xs[i] - ys[i]) - xs[i] * zs[i];
        const double z_dot = xs[i] * ys[i] - 2.667 * zs[i];
        xs[i + 1] = xs[i] + x_dot * 0.01;
        ys[i + 1] = ys[i] + y_dot * 0.01;
        zs[i + 1] = zs[i] + z_dot * 0.01;
    }
}

}  // namespace vx::kern
