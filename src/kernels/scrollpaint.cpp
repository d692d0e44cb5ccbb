// Colour-map columns and curves of the fast Qt displays (scrollpaint.h).
#include "scrollpaint.h"

#include <algorithm>
#include <cmath>

namespace vx::kern {

MeshColumn meshColumn(const double* t, std::size_t nt, const double* x, std::size_t n, double xlow, double xhigh,
                      double ylow, double ky, double dy, long base, long limit) {
    MeshColumn col;
    if (n < 2) return col;
    col.runs.reserve(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (i >= nt) {
            col.fault = MeshFault::Index;
            col.at = i;
            return col;
        }
        double p = t[i];
        if (!(xlow < p && p < xhigh)) continue;
        if (i + 1 >= nt) {
            col.fault = MeshFault::Index;
            col.at = i + 1;
            return col;
        }
        double a = (p - xlow) * dy, b = (t[i + 1] - xlow) * dy;
        if (!std::isfinite(a) || !std::isfinite(b)) continue;  // no rows: nothing painted
        // a NaN value is a gap; infinities lie beyond the table's ends
        double v = (x[i] - ylow) * ky;
        int k = std::isnan(v) ? kMeshGap : static_cast<int>(std::clamp(std::trunc(v), 0.0, 255.0));
        auto row = [&](double r) {
            return static_cast<long>(
                std::clamp(static_cast<double>(base) - std::trunc(r), -4.0, static_cast<double>(limit) + 4.0));
        };
        long ra = row(a), rb = row(b);
        col.runs.push_back({k, std::min(ra, rb), std::max(ra, rb)});
    }
    col.at = 0;
    return col;
}

void paintMeshStrip(const std::vector<MeshRun>& runs, const uint32_t* colours, uint32_t gap, uint32_t* strip, int width,
                    long height) {
    for (const MeshRun& r : runs) {
        long y0 = std::max(r.top - 1, 0L), y1 = std::min(r.bottom, height - 1);
        uint32_t c = r.colour == kMeshGap ? gap : colours[r.colour];
        for (long y = y0; y <= y1; ++y) std::fill(strip + y * width, strip + y * width + std::min(width, 4), c);
    }
}

void shiftedCurve(const double* t, const double* x, std::size_t n, double sx, double fy, double sy, double* out) {
    for (std::size_t i = 0; i < n; ++i) {
        out[2 * i] = t[i] + sx;
        out[2 * i + 1] = fy * x[i] + sy;
    }
}

void repeatPoint(double px, double py, std::size_t n, double* out) {
    for (std::size_t i = 0; i < n; ++i) {
        out[2 * i] = px;
        out[2 * i + 1] = py;
    }
}

std::size_t curveOutline(const double* t, const double* x, std::size_t n, double tLast, double x0, double base,
                         double kx, double ky, double* out) {
    std::size_t m = 0;
    auto put = [&](double px, double py) {
        if (!std::isfinite(px) || !std::isfinite(py)) return;
        if (out) {
            out[2 * m] = px;
            out[2 * m + 1] = py;
        }
        ++m;
    };
    put(x0, base);
    for (std::size_t i = 0; i < n; ++i) put(x0 + kx * t[i], base - ky * x[i]);
    put(x0 + kx * tLast, base);
    put(x0, base);
    return m;
}

std::size_t reduceOutline(const double* pts, std::size_t np, long width, double* out) {
    if (np < 2) return kNotReduced;
    const std::size_t n = np - 1;
    const double lo = double(-2 * kEdge), hi = double(2 * (width + kEdge) - 1);
    auto cell = [&](double x) { return std::min(std::max(-std::floor(-2 * x) - 1, lo), hi); };
    std::size_t m = 0;
    auto put = [&](std::size_t i) {
        if (m > 0 && out[2 * m - 2] == pts[2 * i] && out[2 * m - 1] == pts[2 * i + 1]) return;
        out[2 * m] = pts[2 * i];
        out[2 * m + 1] = pts[2 * i + 1];
        ++m;
    };
    std::size_t first = 0, low = 0, high = 0;
    auto flush = [&](std::size_t last) {
        put(first);
        put(std::min(low, high));
        put(std::max(low, high));
        put(last);
    };
    for (std::size_t i = 0; i < n; ++i) {
        double x = pts[2 * i], y = pts[2 * i + 1];
        if (!std::isfinite(x) || !std::isfinite(y) || (i > 0 && x < pts[2 * i - 2])) return kNotReduced;
        if (i > 0 && cell(x) != cell(pts[2 * i - 2])) {
            flush(i - 1);
            first = low = high = i;
            continue;
        }
        if (y < pts[2 * low + 1]) low = i;
        if (y > pts[2 * high + 1]) high = i;
    }
    flush(n - 1);
    out[2 * m] = pts[2 * n];
    out[2 * m + 1] = pts[2 * n + 1];
    return m + 1;
}

void yRange(const double* pts, std::size_t np, double& lo, double& hi) {
    lo = 1, hi = 0;
    for (std::size_t i = 0; i < np; ++i) {
        double y = pts[2 * i + 1];
        if (i == 0 || y < lo) lo = i == 0 ? y : std::min(lo, y);
        if (i == 0 || y > hi) hi = i == 0 ? y : std::max(hi, y);
    }
}

void fillOddEven(const double* pts, std::size_t np, uint32_t colour, uint32_t* img, long width, long y0, long rows) {
    if (np < 3 || rows <= 0 || width <= 0) return;
    // rows an edge crosses: centres yc = r + 0.5 with min(ya, yb) <= yc < max(ya, yb)
    auto span = [&](std::size_t i, long& r0, long& r1, double& xa, double& ya, double& xb, double& yb) {
        std::size_t j = (i + 1) % np;
        xa = pts[2 * i], ya = pts[2 * i + 1], xb = pts[2 * j], yb = pts[2 * j + 1];
        double lo = std::min(ya, yb), hi = std::max(ya, yb);
        if (!(hi > lo) || !std::isfinite(xa) || !std::isfinite(xb) || !std::isfinite(lo) || !std::isfinite(hi))
            return false;  // horizontal or not finite
        double first = std::ceil(lo - 0.5), last = std::ceil(hi - 0.5) - 1;
        first = std::max(first, double(y0));
        last = std::min(last, double(y0 + rows - 1));
        if (first > last) return false;
        r0 = long(first) - y0;
        r1 = long(last) - y0;
        return true;
    };
    std::vector<std::size_t> start(std::size_t(rows) + 1, 0);
    long r0, r1;
    double xa, ya, xb, yb;
    for (std::size_t i = 0; i < np; ++i)
        if (span(i, r0, r1, xa, ya, xb, yb))
            for (long r = r0; r <= r1; ++r) ++start[std::size_t(r) + 1];
    for (long r = 0; r < rows; ++r) start[std::size_t(r) + 1] += start[std::size_t(r)];
    std::vector<double> xs(start.back());
    std::vector<std::size_t> fill(start.begin(), start.end() - 1);
    for (std::size_t i = 0; i < np; ++i) {
        if (!span(i, r0, r1, xa, ya, xb, yb)) continue;
        double k = (xb - xa) / (yb - ya);
        for (long r = r0; r <= r1; ++r) {
            double yc = double(r + y0) + 0.5;
            xs[fill[std::size_t(r)]++] = xa + (yc - ya) * k;
        }
    }
    for (long r = 0; r < rows; ++r) {
        double* b = xs.data() + start[std::size_t(r)];
        double* e = xs.data() + start[std::size_t(r) + 1];
        std::sort(b, e);
        uint32_t* line = img + r * width;
        for (double* p = b; p + 1 < e; p += 2) {
            // pixels whose centre px + 0.5 lies in [p[0], p[1])
            double a = std::max(std::ceil(p[0] - 0.5), 0.0), z = std::min(std::ceil(p[1] - 0.5), double(width));
            if (a < z) std::fill(line + long(a), line + long(z), colour);
        }
    }
}

}  // namespace vx::kern
