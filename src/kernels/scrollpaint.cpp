// Colour-map columns and curves of the fast Qt displays (scrollpaint.h).
#include "scrollpaint.h"

#include "mappeak.h"

#include <algorithm>
#include <cmath>

namespace vx::kern {

namespace {

// The clamp comes before the cast because converting an out-of-range double to int is undefined;
// -0.5 gives 0, and 300 or infinity gives 255.
int colourIndex(double v) { return std::isnan(v) ? kMeshGap : static_cast<int>(std::clamp(std::trunc(v), 0.0, 255.0)); }

// Rows of the band handed out once each, last run first: next[r] is the
// first row at or after r not yet taken (path halving).
struct FreeRows {
    // The extra entry at index rows is never taken, so find returns rows once no free row is left.
    std::vector<long> next;
    explicit FreeRows(long rows) : next(std::size_t(rows) + 1) {
        for (long r = 0; r <= rows; ++r) next[std::size_t(r)] = r;
    }
    long find(long r) {
        while (next[std::size_t(r)] != r) {
            next[std::size_t(r)] = next[std::size_t(next[std::size_t(r)])];
            r = next[std::size_t(r)];
        }
        return r;
    }
    void take(long r) { next[std::size_t(r)] = r + 1; }
};

}  // namespace

// Works in two stages. The loop over samples records the run of rows each one covers and the peak
// of the samples falling on each row. Then the runs are painted, and rows that hold a sample are
// recoloured from their peak, so run colours remain only on rows between samples.
MeshColumn meshColumn(const double* t, std::size_t nt, const double* x, std::size_t n, double xlow, double xhigh,
                      double ylow, double ky, double dy, long top, long base, long height) {
    MeshColumn col;
    col.top = top;
    // band reaches down to base, while rows stops at the canvas bottom: top 10, base 109 and
    // height 100 give band 100 and rows 90.
    const long band = base - top + 1, rows = std::max(std::min(base, height - 1) - top + 1, 0L);
    col.rows.assign(std::size_t(rows), kMeshNone);
    if (n < 2 || rows == 0) return col;
    struct Run {
        long lo, hi;  // band rows, lo <= hi
        std::size_t i;
    };
    std::vector<Run> runs;
    std::vector<double> peak(std::size_t(rows), std::nan(""));
    std::vector<char> hit(std::size_t(rows), 0);
    std::size_t last = n;                                                   // the last sample drawn
    const double from = std::min(xlow, xhigh), to = std::max(xlow, xhigh);  // reversed limits: mirrored
    // a value that is no finite number is a gap, as a masked one
    auto value = [&](std::size_t i) { return std::isfinite(x[i]) ? x[i] : std::nan(""); };
    // band row (0 = top) of an offset a = (p-xlow)*dy, clamped to the band
    auto bandRow = [&](double a) {
        return static_cast<long>(
            std::clamp(static_cast<double>(base - top) - std::trunc(a), 0.0, static_cast<double>(band - 1)));
    };
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Checked before t[i] is read. The break leaves the loop only, so the samples before the
        // fault are still painted.
        if (i >= nt) {
            col.fault = MeshFault::Index;
            col.at = i;
            break;
        }
        double p = t[i];
        // Written as a negated test so that a NaN position is skipped as well.
        if (!(from <= p && p <= to)) continue;
        if (i + 1 >= nt) {
            col.fault = MeshFault::Index;
            col.at = i + 1;
            break;
        }
        double a = (p - xlow) * dy, b = (t[i + 1] - xlow) * dy;
        if (!std::isfinite(a)) continue;  // no row: nothing painted
        last = i;
        long ra = bandRow(a), rb = std::isfinite(b) ? bandRow(b) : ra;
        // rows beyond the canvas are left out
        long lo = std::max(std::min(ra, rb) - 1, 0L), hi = std::min(std::max(ra, rb), rows - 1);
        if (lo <= hi) runs.push_back({lo, hi, i});
        // A sample below the canvas has no peak row, but its run, pushed above, may still reach
        // visible rows.
        if (ra >= rows) continue;
        double& pk = peak[std::size_t(ra)];
        takePeak(pk, value(i));  // the largest value; NaN only if all are
        hit[std::size_t(ra)] = 1;
    }
    if (last == n) return col;
    FreeRows free(rows);
    // Going from the last run to the first and giving each row out once has the same result as
    // painting in order with later runs on top, without repainting overlaps.
    for (auto r = runs.rbegin(); r != runs.rend(); ++r) {
        int k = colourIndex((value(r->i) - ylow) * ky);
        for (long y = free.find(r->lo); y <= r->hi; y = free.find(y + 1)) {
            col.rows[std::size_t(y)] = k;
            free.take(y);
        }
    }
    for (long y = 0; y < rows; ++y)
        if (hit[std::size_t(y)]) col.rows[std::size_t(y)] = colourIndex((peak[std::size_t(y)] - ylow) * ky);
    // This is the colour of the last drawn sample itself, which can differ from the peak colour of
    // its row.
    col.last = colourIndex((value(last) - ylow) * ky);
    return col;
}

void paintMeshStrip(const MeshColumn& col, const uint32_t* colours, uint32_t gap, uint32_t* strip, int width,
                    long height) {
    for (std::size_t j = 0; j < col.rows.size(); ++j) {
        long y = col.top + long(j);
        int k = col.rows[j];
        // A row no run covered keeps the pixels strip already has.
        if (k == kMeshNone || y < 0 || y >= height) continue;
        uint32_t c = k == kMeshGap ? gap : colours[k];
        std::fill(strip + y * width, strip + y * width + std::min(width, 4), c);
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

// Builds the closed outline from the base line along the curve and back. With out null it only
// counts, so a caller can size the buffer first; n + 3 points is the upper bound.
std::size_t curveOutline(const double* t, const double* x, std::size_t n, double tLast, double x0, double base,
                         double kx, double ky, double* out) {
    std::size_t m = 0;
    auto put = [&](double px, double py) {
        // A point that is not finite is dropped, and its neighbours become joined directly.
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

// Keeps at most four points of each half-pixel column: the first, the lowest, the highest and the
// last. On kNotReduced out may already be partly written and must not be used.
std::size_t reduceOutline(const double* pts, std::size_t np, long width, double* out) {
    if (np < 2) return kNotReduced;
    // The last point closes the outline and may lie left of the one before, so it stays out of the
    // ascending test and is appended at the end.
    const std::size_t n = np - 1;
    const double lo = double(-2 * kEdge), hi = double(2 * (width + kEdge) - 1);
    // Equals ceil(2x) - 1, so cells are half a pixel wide and closed on the right: 1.0 falls in
    // cell 1 and 1.2 in cell 2. The limits gather all points far off either side into one cell.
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
        // Ordering the two extremes by index keeps the points in the order of the curve.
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
    // With no points lo stays above hi, which marks an empty range.
    lo = 1, hi = 0;
    for (std::size_t i = 0; i < np; ++i) {
        double y = pts[2 * i + 1];
        if (i == 0 || y < lo) lo = i == 0 ? y : std::min(lo, y);
        if (i == 0 || y > hi) hi = i == 0 ? y : std::max(hi, y);
    }
}

// Scanline fill in two passes over the edges: the first counts the crossings of each row, the
// second stores their x positions. Each row is then sorted and painted between pairs of crossings.
void fillOddEven(const double* pts, std::size_t np, uint32_t colour, uint32_t* img, long width, long y0, long rows) {
    if (np < 3 || rows <= 0 || width <= 0) return;
    // rows an edge crosses: centres yc = r + 0.5 with min(ya, yb) <= yc < max(ya, yb)
    auto span = [&](std::size_t i, long& r0, long& r1, double& xa, double& ya, double& xb, double& yb) {
        std::size_t j = (i + 1) % np;
        xa = pts[2 * i], ya = pts[2 * i + 1], xb = pts[2 * j], yb = pts[2 * j + 1];
        double lo = std::min(ya, yb), hi = std::max(ya, yb);
        if (!(hi > lo) || !std::isfinite(xa) || !std::isfinite(xb) || !std::isfinite(lo) || !std::isfinite(hi))
            return false;  // horizontal or not finite
        // An edge from 1.2 to 3.5 gives first 1 and last 2, as centre 3.5 is excluded. This
        // half-open rule stops a vertex shared by two edges from being counted twice where the
        // outline passes through a row.
        double first = std::ceil(lo - 0.5), last = std::ceil(hi - 0.5) - 1;
        // Clipping happens while the values are still doubles, so the conversion to long stays in
        // range.
        first = std::max(first, double(y0));
        last = std::min(last, double(y0 + rows - 1));
        if (first > last) return false;
        r0 = long(first) - y0;
        r1 = long(last) - y0;
        return true;
    };
    // Counts go one slot up, so the running sum turns start[r] into the index of row r's first
    // crossing and start[r + 1] into its end.
    std::vector<std::size_t> start(std::size_t(rows) + 1, 0);
    long r0, r1;
    double xa, ya, xb, yb;
    for (std::size_t i = 0; i < np; ++i)
        if (span(i, r0, r1, xa, ya, xb, yb))
            for (long r = r0; r <= r1; ++r) ++start[std::size_t(r) + 1];
    for (long r = 0; r < rows; ++r) start[std::size_t(r) + 1] += start[std::size_t(r)];
    std::vector<double> xs(start.back());
    // Separate write positions, because start is needed unchanged to find each row's crossings
    // later.
    std::vector<std::size_t> fill(start.begin(), start.end() - 1);
    for (std::size_t i = 0; i < np; ++i) {
        if (!span(i, r0, r1, xa, ya, xb, yb)) continue;
        // span has refused horizontal edges, so the divisor is not zero.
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
        // A crossing without a partner is ignored.
        for (double* p = b; p + 1 < e; p += 2) {
            // pixels whose centre px + 0.5 lies in [p[0], p[1])
            double a = std::max(std::ceil(p[0] - 0.5), 0.0), z = std::min(std::ceil(p[1] - 0.5), double(width));
            // Crossings at 2.5 and 5.2 paint pixels 2, 3 and 4; a span wholly off one side gives a
            // >= z and paints nothing.
            if (a < z) std::fill(line + long(a), line + long(z), colour);
        }
    }
}

}  // namespace vx::kern
