// The peak rule of the map displays (mappeak.h).
#include "mappeak.h"

#include <algorithm>
#include <limits>

namespace vx::kern {

bool pixelBins(const double* e, std::size_t n, long lo, long hi, PixelBins& out) {
    out = PixelBins();
    if (n == 0) return true;
    const bool asc = e[n] >= e[0];
    std::vector<double> a(n + 1);  // the edges ascending
    for (std::size_t k = 0; k <= n; ++k) {
        a[k] = asc ? e[k] : e[n - k];
        if (!std::isfinite(a[k]) || (k > 0 && a[k] < a[k - 1])) return false;
    }
    // off-screen edges onto the pixels just outside [lo, hi), in order
    for (double& v : a) v = std::clamp(v, double(lo) - 2, double(hi) + 2);
    long p0 = std::lround(a[0]), p1 = std::lround(a[n]);
    if (p1 <= p0) {
        p0 = long(std::floor((a[0] + a[n]) / 2));
        p1 = p0 + 1;
    }
    const long first = p0, last = p1 - 1;  // the map's own end pixels
    p0 = std::max(p0, lo);
    p1 = std::min(p1, hi);
    for (long p = p0; p < p1; ++p) {
        // cells j (ascending) with a[j + 1] > p and a[j] < p + 1; the end
        // pixels also hold the cells in the part of a pixel beyond them
        long j0 = long(std::upper_bound(a.begin(), a.end(), double(p)) - a.begin()) - 1;
        long j1 = long(std::lower_bound(a.begin(), a.end(), double(p + 1)) - a.begin()) - 1;
        if (p == first) j0 = 0;
        if (p == last) j1 = long(n) - 1;
        j0 = std::clamp(j0, 0L, long(n) - 1);
        j1 = std::clamp(j1, j0, long(n) - 1);
        std::size_t f = asc ? std::size_t(j0) : n - 1 - std::size_t(j1);
        std::size_t t = asc ? std::size_t(j1) + 1 : n - std::size_t(j0);
        if (!out.from.empty() && out.from.back() == f && out.to.back() == t) {
            out.edges.back() = double(p + 1);
            continue;
        }
        if (out.edges.empty()) out.edges.push_back(double(p));
        out.edges.push_back(double(p + 1));
        out.from.push_back(f);
        out.to.push_back(t);
    }
    return true;
}

void peakMap(const double* z, const unsigned char* gap, std::size_t nc, const PixelBins& rows, const PixelBins& cols,
             double* out) {
    const std::size_t R = rows.from.size(), C = cols.from.size();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::fill(out, out + R * C, nan);
    for (std::size_t i = 0; i < R; ++i)
        for (std::size_t r = rows.from[i]; r < rows.to[i]; ++r) {
            const double* zr = z + r * nc;
            const unsigned char* gr = gap ? gap + r * nc : nullptr;
            double* o = out + i * C;
            for (std::size_t j = 0; j < C; ++j) {
                double pk = o[j];
                for (std::size_t c = cols.from[j]; c < cols.to[j]; ++c)
                    if (!gr || !gr[c]) takePeak(pk, zr[c]);
                o[j] = pk;
            }
        }
}

}  // namespace vx::kern
