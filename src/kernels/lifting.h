// One level of Haar, 5/3 and 9/7 lifting on float64 buffers, both ways.
// Forward: x holds 2n samples (more are ignored); detail and approximation
// get n values each.  Inverse: detail and approximation hold n values each,
// out gets 2n samples, even samples first.  Neighbours beyond the ends count
// as 0.  The 5/3 steps need n >= 2, the 9/7 steps n >= 3 (callers check).
// After a stop request (stop.h) they return between chunks of 4096 positions
// and the outputs not reached yet are left unwritten.
#pragma once
#include <cstddef>

namespace vx::kern {

void haarForward(const double* x, size_t n, double* diff, double* ave);
void haarInverse(const double* d, const double* a, size_t n, double* out);
void lt53Forward(const double* x, size_t n, double* c, double* d);
void lt53Inverse(const double* c, const double* d, size_t n, double* out);
void lt97Forward(const double* x, size_t n, double* d1, double* s1);
void lt97Inverse(const double* d1, const double* s1, size_t n, double* out);

}  // namespace vx::kern
