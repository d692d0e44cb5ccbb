// Per-sample work of the fast Qt displays: the colour-map column, the curves
// of the waterfall ring, the filled curve outline and the column reduction of
// long curves.  Points are written as (x, y) pairs of doubles, the layout of a
// QPolygonF.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "decimate.h"

namespace vx::kern {

// The colour index of a gap (a NaN value), painted in the background colour.
constexpr int kMeshGap = -1;

// One run of a colour-map column: colour index (or kMeshGap) and the rows it covers.
struct MeshRun {
    int colour;
    long top, bottom;  // canvas rows, top <= bottom
};

// Where a column stopped: t shorter than x.
enum class MeshFault { None, Index };

struct MeshColumn {
    std::vector<MeshRun> runs;
    MeshFault fault = MeshFault::None;
    std::size_t at = 0;  // index of the sample or position at fault
};

// Samples i = 0 .. n-2 with xlow < t[i] < xhigh: colour index
// trunc((x[i]-ylow)*ky) clamped to 0..255 (an infinity to its end, NaN
// kMeshGap), rows base - trunc((t[i]-xlow)*dy) and base -
// trunc((t[i+1]-xlow)*dy), so xlow lies on the base row; a
// sample whose rows are no finite numbers paints nothing. nt is the length
// of t.  Rows are clamped to [-4, limit + 4].
MeshColumn meshColumn(const double* t, std::size_t nt, const double* x, std::size_t n, double xlow, double xhigh,
                      double ylow, double ky, double dy, long base, long limit);

// Paints the runs into a width x height strip of premultiplied ARGB pixels,
// as three vertical lines of width 2 at strip columns 1, 2 and 3 would (columns
// 0..3, rows top-1 .. bottom); later runs win.  colours holds 256 entries;
// a gap's run is painted in gap.
void paintMeshStrip(const std::vector<MeshRun>& runs, const uint32_t* colours, uint32_t gap, uint32_t* strip, int width,
                    long height);

// out[i] = (t[i] + sx, fy*x[i] + sy) for i < n.
void shiftedCurve(const double* t, const double* x, std::size_t n, double sx, double fy, double sy, double* out);

// n copies of the point (px, py).
void repeatPoint(double px, double py, std::size_t n, double* out);

// The outline of a filled curve: (x0, base), (x0 + kx*t[i], base - ky*x[i])
// for i < n, (x0 + kx*tLast, base), (x0, base), leaving out points with a
// coordinate that is no finite number (as a painter path ignores them).
// Returns the number of points; with out null it only counts them.
std::size_t curveOutline(const double* t, const double* x, std::size_t n, double tLast, double x0, double base,
                         double kx, double ky, double* out);

// A curveOutline of np points reduced to what a picture `width` pixels wide
// can show.  The points before the closing one fall in half-pixel cells
// (c / 2, (c + 1) / 2], open on the left, so each cell lies between two pixel
// centres and a crossing on a centre belongs to the cell left of it; cells
// beyond kEdge pixels outside the picture are taken as the edge ones.  Each
// run of consecutive points in one cell keeps its first, lowest, highest and
// last point, in their order and without repeats: the outline crosses each
// pixel centre's row as often, up to parity, left of every centre (the
// odd-even fill is the same) and its stroke covers the same pixels.  The
// closing point is kept.  Writes at most outlineCap(width) points;
// kNotReduced when x decreases before the closing point, a coordinate is
// not finite or np < 2.
inline std::size_t outlineCap(long width) { return 4 * std::size_t(2 * width + 4 * kEdge) + 1; }
std::size_t reduceOutline(const double* pts, std::size_t np, long width, double* out);

// The smallest and largest y of np points (lo > hi for none).
void yRange(const double* pts, std::size_t np, double& lo, double& hi);

// Fills a closed polygon of np points (x, y pairs) under the odd-even rule
// into rows y0 .. y0 + rows - 1 of a width-pixel-wide image (its row 0 is
// canvas row y0): a pixel is filled with colour when its centre lies inside.
void fillOddEven(const double* pts, std::size_t np, uint32_t colour, uint32_t* img, long width, long y0, long rows);

}  // namespace vx::kern
