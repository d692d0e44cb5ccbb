#include "scrollpaint.h"

#include <algorithm>
#include <cmath>

namespace vx::kern {

namespace {

// trunc(v) as a row below base, or false for a value int() refuses.
bool row(double v, long base, long limit, MeshFault& fault, long& out) {
    if (std::isnan(v)) {
        fault = MeshFault::NaN;
        return false;
    }
    if (std::isinf(v)) {
        fault = MeshFault::Infinite;
        return false;
    }
    double r = static_cast<double>(base) - std::trunc(v);
    out = static_cast<long>(std::clamp(r, -4.0, static_cast<double>(limit) + 4.0));
    return true;
}

}  // namespace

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
        double v = (x[i] - ylow) * ky;
        col.at = i;
        if (std::isnan(v)) {
            col.fault = MeshFault::NaN;
            return col;
        }
        if (std::isinf(v)) {
            col.fault = MeshFault::Infinite;
            return col;
        }
        int k = static_cast<int>(std::clamp(std::trunc(v), 0.0, 255.0));
        long a, b;
        if (!row(p * dy, base, limit, col.fault, a)) return col;
        if (i + 1 >= nt) {
            col.fault = MeshFault::Index;
            col.at = i + 1;
            return col;
        }
        col.at = i + 1;
        if (!row(t[i + 1] * dy, base, limit, col.fault, b)) return col;
        col.runs.push_back({k, std::min(a, b), std::max(a, b)});
    }
    col.at = 0;
    return col;
}

void paintMeshStrip(const std::vector<MeshRun>& runs, const uint32_t* colours, uint32_t* strip, int width,
                    long height) {
    for (const MeshRun& r : runs) {
        long y0 = std::max(r.top - 1, 0L), y1 = std::min(r.bottom, height - 1);
        uint32_t c = colours[r.colour];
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

void curveOutline(const double* t, const double* x, std::size_t n, double tLast, double x0, double base, double kx,
                  double ky, double* out) {
    out[0] = x0;
    out[1] = base;
    for (std::size_t i = 0; i < n; ++i) {
        out[2 * i + 2] = x0 + kx * t[i];
        out[2 * i + 3] = base - ky * x[i];
    }
    out[2 * n + 2] = x0 + kx * tLast;
    out[2 * n + 3] = base;
    out[2 * n + 4] = x0;
    out[2 * n + 5] = base;
}

}  // namespace vx::kern
