// Filled outlines of waterfall frames (waterfall.h).
#include "waterfall.h"

#include <cmath>
#include <limits>

#include "stop.h"

namespace vx::kern {

namespace {

// Turns the columns of a time-frequency map into vertex pairs for drawing. One entry point builds
// closed, filled polygons per frame, splitting a frame at non-finite points, and gathers offsets
// and bounds as it writes; the other writes a fixed-size outline per column.
struct Bounds {
    // xlo must stay declared first, as the other initialisers read it.
    double xlo = std::numeric_limits<double>::infinity(), xhi = -xlo, ylo = xlo, yhi = -xlo;
    void add(double x, double y) {
        xlo = x < xlo ? x : xlo;
        xhi = x > xhi ? x : xhi;
        ylo = y < ylo ? y : ylo;
        yhi = y > yhi ? y : yhi;
    }
};

// One polygon over the run [a, b) of the frame's points, written at o;
// returns the end of what it wrote.
double* run(const double* x, const double* y, std::size_t a, std::size_t b, double* o, Bounds& bd) {
    *o++ = x[a];
    *o++ = y[a];
    for (std::size_t j = a; j < b; ++j) {
        *o++ = x[j];
        *o++ = 0.0;
    }
    *o++ = x[b - 1];
    *o++ = y[b - 1];
    // Testing before the decrement lets the unsigned index stop correctly at a = 0.
    for (std::size_t j = b; j-- > a;) {
        *o++ = x[j];
        *o++ = y[j];
        bd.add(x[j], y[j]);
    }
    // One baseline point is enough: the others repeat x values already added.
    bd.add(x[a], 0.0);
    return o;
}

}  // namespace

void waterfallPolygons(const WaterfallMap& m, double* xy, WaterfallPolygons& out) {
    out.poly.clear();
    out.frame.clear();
    out.poly.reserve(m.N + 1);
    out.frame.reserve(m.N + 1);
    std::vector<double> x(m.F), y(m.F);
    Bounds bd;
    double* o = xy;
    auto polygon = [&](std::size_t a, std::size_t b) {
        out.poly.push_back(std::size_t(o - xy) / 2);
        o = run(x.data(), y.data(), a, b, o, bd);
    };
    for (std::size_t i = 0; i < m.N; ++i) {
        if (stopRequested()) break;
        // Recorded before the frame's polygons, so a frame without any gets the same index as the
        // next entry.
        out.frame.push_back(out.poly.size());
        const std::size_t k = m.N - 1 - i;
        const double kx = double(k) * m.dx, ky = double(k) * m.dy;
        bool finite = true;
        for (std::size_t j = 0; j < m.F; ++j) {
            x[j] = m.ff[j] + kx;
            y[j] = m.scale * (m.Z[j * m.cols + k] - m.zmin) + ky;
            finite &= std::isfinite(x[j]) && std::isfinite(y[j]);
        }
        if (finite) {
            if (m.F) polygon(0, m.F);
            continue;
        }
        std::size_t j = 0;
        // With F = 4 and only point 2 non-finite, the runs [0, 2) and [3, 4) take 6 + 4 = 10
        // vertices, exactly 2F + 2.
        while (j < m.F) {
            while (j < m.F && !(std::isfinite(x[j]) && std::isfinite(y[j]))) ++j;
            std::size_t a = j;
            while (j < m.F && std::isfinite(x[j]) && std::isfinite(y[j])) ++j;
            if (j > a) polygon(a, j);
        }
    }
    out.vertices = std::size_t(o - xy) / 2;
    // Closing entries let polygon p end at poly[p + 1] and frame i at frame[i + 1]. After a stop,
    // frame holds only the frames begun plus this one.
    out.frame.push_back(out.poly.size());
    out.poly.push_back(out.vertices);
    out.xlo = bd.xlo;
    out.xhi = bd.xhi;
    out.ylo = bd.ylo;
    out.yhi = bd.yhi;
}

void waterfallOutlines(const double* ff, const double* Z, std::size_t F, std::size_t cols, std::size_t n, double* out) {
    for (std::size_t i = 0; i < cols; ++i) {
        double* o = out + i * n * 2;
        for (std::size_t j = 0; j < n; ++j) {
            o[2 * j] = ff[j];
            // The last row is grounded only when n reaches F; F = 5 with n = 3 zeroes row 0 alone.
            o[2 * j + 1] = (j == 0 || j + 1 == F) ? 0.0 : std::fabs(Z[j * cols + i]);
        }
    }
}

}  // namespace vx::kern
