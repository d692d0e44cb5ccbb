// Waterfall kernels: the filled outline of every frame of a time-frequency
// map in one pass, and the upright polygons of its 3-D view.
#pragma once
#include <cstddef>
#include <vector>

namespace vx::kern {

// A map of F frequencies by `cols` frames, row-major (row j = frequency j),
// and the steps of one redraw.  Frames 0 .. N-1 are drawn (N <= cols).
struct WaterfallMap {
    const double* ff;
    const double* Z;
    std::size_t F, cols, N;
    double dx, dy, scale, zmin;
};

// The polygons of one redraw, frame i (i = 0 .. N-1) showing column
// k = N-1-i: x = ff + k*dx, y = scale*(Z[:,k] - zmin) + k*dy, each computed
// in that order.  A frame is filled from y = 0 up to its curve, as
// matplotlib's fill_between gives it: every run of points whose x and y are
// both finite is one polygon of 2n+2 vertices (x0, y0), (x_j, 0) for the run,
// (x_last, y_last), then (x_j, y_j) backwards.  A frame without a finite point
// has no polygon.
struct WaterfallPolygons {
    std::size_t vertices = 0;        // vertex pairs written
    std::vector<std::size_t> poly;   // vertex offset of polygon p; one entry more at the end
    std::vector<std::size_t> frame;  // first polygon of frame i; one entry more at the end
    // Bounds of every vertex (the baseline 0 included); lo > hi when there is none.
    double xlo, xhi, ylo, yhi;
};

// Room, in vertex pairs, that any map of F frequencies and N frames needs:
// a frame's runs never take more than 2F+2 vertices together.
inline std::size_t waterfallCapacity(std::size_t F, std::size_t N) { return N * (2 * F + 2); }

// Writes the vertex pairs to xy (room for waterfallCapacity(F, N) pairs).
// After a stop request (stop.h) it returns between frames: the frames not
// reached have no polygon.
void waterfallPolygons(const WaterfallMap& m, double* xy, WaterfallPolygons& out);

// The 3-D view: out[i][j] = (ff[j], |Z[j][i]|) for every column i and
// j < n, n <= F, with rows 0 and F-1 of every column at height 0.
// out holds cols * n * 2 values.
void waterfallOutlines(const double* ff, const double* Z, std::size_t F, std::size_t cols, std::size_t n, double* out);

}  // namespace vx::kern
