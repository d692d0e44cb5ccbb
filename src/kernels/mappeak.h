// The peak rule of every map display: where a map has more cells (or
// positions) than the screen has pixels, each pixel row or column shows the
// largest value that falls on it, as a spectrum analyser's peak detector does.
#pragma once
#include <cmath>
#include <cstddef>
#include <vector>

namespace vx::kern {

// pk becomes the larger of pk and v; a NaN v is left out, so pk (starting
// as NaN) stays NaN only where every value is NaN.
inline void takePeak(double& pk, double v) {
    if (!(v <= pk) && !std::isnan(v)) pk = v;
}

// One axis of a map on the screen: segments of whole pixels, ascending, and
// the run of cells each holds.
struct PixelBins {
    std::vector<double> edges;          // k + 1 edges of k segments, in pixels
    std::vector<std::size_t> from, to;  // segment s holds cells [from[s], to[s])
};

// e: the n + 1 edges of n cells in screen pixels (cell k between e[k] and
// e[k + 1]), ascending or descending.  Pixel p covers [p, p + 1).  The map
// covers the pixels from round(lowest edge) to round(highest edge), which are
// those whose middle lies on it (at least the pixel of its middle, so a map
// thinner than a pixel shows), clipped to the pixels [lo, hi).  Each pixel
// holds every cell that overlaps it, and the map's first and last pixel also
// the cells between them and the map's ends (a row at an edge thinner than
// half a pixel still shows); neighbouring pixels holding the same cells make
// one segment, so a cell wider than a pixel is one segment.
// False, and no segments, for an edge that is no finite number or edges that
// are not in order; true and no segments for a map outside [lo, hi).
// O(visible pixels x log n).
bool pixelBins(const double* e, std::size_t n, long lo, long hi, PixelBins& out);

// out[i * cols.size() + j] = the peak (takePeak) of the cells z[r * nc + c]
// with r among rows' cells of segment i and c among cols' cells of segment
// j; a cell with gap[r * nc + c] non-zero (gap may be null) counts as NaN.
// NaN where every such cell is NaN or a gap.
void peakMap(const double* z, const unsigned char* gap, std::size_t nc, const PixelBins& rows, const PixelBins& cols,
             double* out);

}  // namespace vx::kern
