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
// A row the column leaves as it was.
constexpr int kMeshNone = -2;

// Where a column stopped: t shorter than x.
enum class MeshFault { None, Index };

// One colour-map column over the canvas rows top .. base: the colour index
// of each row (0..255, kMeshGap or kMeshNone), rows[0] being row top.
struct MeshColumn {
    std::vector<int> rows;
    long top = 0;
    int last = kMeshNone;  // the colour of the last sample drawn
    MeshFault fault = MeshFault::None;
    std::size_t at = 0;  // index of the sample or position at fault
};

// Samples i = 0 .. n-2 with t[i] between xlow and xhigh (both included, in
// either order: reversed limits draw the band mirrored) are drawn.  Position
// p lies on row base - trunc((p-xlow)*dy), so xlow lies on the base row.  A
// value's colour index is trunc((v-ylow)*ky) clamped to 0..255; a value that
// is no finite number (NaN, an infinity) is kMeshGap.  A row on which positions lie takes the largest of
// their values (NaN only where all are NaN); any other row takes the sample
// drawn last whose run covers it: the rows from its own row to that of
// t[i+1], and one row above (the reach of a pen 2 wide), all clipped to
// top .. base.  Rows from height on are left out (rows holds those above).
// A next position that is no finite number gives a run of the
// sample's own row; a sample whose own row is no finite number paints
// nothing.  nt is the length of t.  O(n + rows).
MeshColumn meshColumn(const double* t, std::size_t nt, const double* x, std::size_t n, double xlow, double xhigh,
                      double ylow, double ky, double dy, long top, long base, long height);

// Paints a column into a width x height strip of premultiplied ARGB pixels,
// its rows across the strip's columns 0..3; kMeshNone rows stay as they are.
// colours holds 256 entries; a gap is painted in gap.
void paintMeshStrip(const MeshColumn& col, const uint32_t* colours, uint32_t gap, uint32_t* strip, int width,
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
