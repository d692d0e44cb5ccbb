// Polynomial arithmetic of the transfer-function stand-in (poly.h).
#include "poly.h"

#include <cmath>

namespace vx::poly {

// Does the coefficient arithmetic and evaluation behind the transfer functions. Index 0 holds the
// highest power, so sums line up at the back of the vectors while products add indices. Only trim
// removes leading zeros: {1, 2} - {1, 1} comes out of sub as {0, 1}. trim keeps the last entry
// even when it is zero and turns an empty vector into {0}.
Poly trim(Poly p) {
    std::size_t k = 0;
    while (k + 1 < p.size() && p[k] == 0.0) ++k;
    p.erase(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(k));
    if (p.empty()) p.push_back(0.0);
    return p;
}

bool isZero(const Poly& p) {
    for (double c : p)
        if (c != 0.0) return false;
    return true;
}

namespace {
Poly addScaled(const Poly& a, const Poly& b, double sb) {
    // For {1, 2, 3} + {5}, n is 3, so the 5 goes to index 2 and the sum is {1, 2, 8}.
    const std::size_t n = a.size() > b.size() ? a.size() : b.size();
    Poly r(n, 0.0);
    for (std::size_t i = 0; i < a.size(); ++i) r[n - a.size() + i] += a[i];
    for (std::size_t i = 0; i < b.size(); ++i) r[n - b.size() + i] += sb * b[i];
    return r;
}
}  // namespace

Poly add(const Poly& a, const Poly& b) { return addScaled(a, b, 1.0); }
Poly sub(const Poly& a, const Poly& b) { return addScaled(a, b, -1.0); }

Poly mul(const Poly& a, const Poly& b) {
    // Without this, two empty operands would make the size below wrap around.
    if (a.empty() || b.empty()) return {0.0};
    Poly r(a.size() + b.size() - 1, 0.0);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j) r[i + j] += a[i] * b[j];
    return r;
}

Poly pow(const Poly& a, unsigned n) {
    Poly r{1.0};
    for (unsigned i = 0; i < n; ++i) r = mul(r, a);
    return r;
}

Poly neg(Poly a) {
    for (double& c : a) c = -c;
    return a;
}

namespace {
std::complex<double> horner(const Poly& p, std::complex<double> x) {
    std::complex<double> y = 0.0;
    // Horner's rule, with no powers computed: {1, 2, 3} gives (1*x + 2)*x + 3.
    for (double c : p) y = y * x + c;
    return y;
}
}  // namespace

void freqResp(const Poly& num, const Poly& den, const double* w, std::size_t n, double* mag, double* phase) {
    for (std::size_t k = 0; k < n; ++k) {
        const std::complex<double> s(0.0, w[k]);
        const std::complex<double> h = horner(num, s) / horner(den, s);
        mag[k] = std::abs(h);
        phase[k] = std::arg(h);
    }
}

}  // namespace vx::poly
