// Polynomial arithmetic of the transfer-function stand-in.  A polynomial is
// its coefficients, highest power first, as numpy's poly functions hold them.
#pragma once
#include <complex>
#include <cstddef>
#include <vector>

namespace vx::poly {

using Poly = std::vector<double>;

// Without its leading zeros; the zero polynomial is {0}.
Poly trim(Poly p);
bool isZero(const Poly& p);
Poly add(const Poly& a, const Poly& b);  // aligned at the constant term
Poly sub(const Poly& a, const Poly& b);
Poly mul(const Poly& a, const Poly& b);
Poly pow(const Poly& a, unsigned n);  // pow(a, 0) is {1}
Poly neg(Poly a);

// H = num(1j*w) / den(1j*w) at each of n angular frequencies: magnitude and
// phase in radians (atan2).  A root of den hit exactly gives inf or NaN.
void freqResp(const Poly& num, const Poly& den, const double* w, std::size_t n, double* mag, double* phase);

}  // namespace vx::poly
