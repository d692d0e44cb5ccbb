// A long line reduced to its pixel columns (QvPlotBlitLine.h).
#include "QvPlotBlitLine.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "../core/ndbuf.h"
#include "../kernels/decimate.h"

namespace vx::blit {

namespace {

long count(py::handle seq) { return long(py::len(seq)); }

// A style the reduction leaves as it is: a plain solid line on linear axes
// without units, its data drawn through the axes' own transform.
bool reducible(py::handle ax, py::handle line) {
    py::str linear("linear");
    if (!eq(ax.attr("get_xscale")(), linear) || !eq(ax.attr("get_yscale")(), linear)) return false;
    if (truthy(ax.attr("xaxis").attr("have_units")()) || truthy(ax.attr("yaxis").attr("have_units")())) return false;
    if (!line.attr("get_transform")().is(ax.attr("transData"))) return false;
    py::object marker = line.attr("get_marker")();
    if (!py::isinstance<py::str>(marker)) return false;
    std::string m = py::cast<std::string>(marker);
    if (m != "None" && m != "" && m != " ") return false;
    if (!eq(line.attr("get_linestyle")(), py::str("-")) || !eq(line.attr("get_drawstyle")(), py::str("default")))
        return false;
    if (!line.attr("get_sketch_params")().is_none() || count(line.attr("get_path_effects")()) != 0) return false;
    return true;
}

// The line's own data as float64, without recaching the line; not ok for
// masked arrays and what numpy cannot turn into numbers.
F64In plain(py::handle v) {
    F64In b;
    py::object np = import("numpy");
    if (py::isinstance(v, np.attr("ma").attr("MaskedArray"))) return b;
    try {
        b = readF64(v, np);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_Exception)) throw;
        b.release();
    }
    return b;
}

// The points of `line` reduced to the pixel columns of the axes (first,
// lowest, highest, last of each), as an (m, 2) array; None when the line is
// not reducible, holds too few points to gain, or its abscissas decrease or
// a coordinate is not finite.
py::object reduced(const Call& c, py::handle ax, py::handle line) {
    if (!reducible(ax, line)) return py::none();
    py::object tr = ax.attr("transData");
    if (!truthy(tr.attr("is_affine"))) return py::none();
    py::object mat = tr.attr("get_matrix")();
    auto at = [&](int i, int j) { return py::cast<double>(mat[py::make_tuple(i, j)]); };
    double kx = at(0, 0), bx = at(0, 2);
    if (at(0, 1) != 0 || at(1, 0) != 0 || !(kx > 0) || !std::isfinite(kx) || !std::isfinite(bx)) return py::none();
    py::tuple box = ax.attr("bbox").attr("extents");
    double left = std::floor(py::cast<double>(box[0])), right = std::ceil(py::cast<double>(box[2]));
    if (!std::isfinite(left) || !std::isfinite(right) || !(right > left) || right - left > 1e5) return py::none();
    long cols = long(right - left);
    size_t cap = size_t(4 * (cols + 2 * kern::kEdge));
    F64In t = plain(line.attr("get_xdata")()), v = plain(line.attr("get_ydata")());
    if (!t.ok() || !v.ok() || t.n != v.n || t.n <= cap) return py::none();
    size_t lo = 0, hi = t.n;
    if (hi > 1000 && truthy(line.attr("get_clip_on")()) && line.attr("get_markevery")().is_none()) {
        // the points the line itself draws: from the last before the x range
        // to the first after it
        if (!kern::nonDecreasing(t.p, t.n)) return py::none();
        py::tuple xb = ax.attr("get_xbound")();
        double x0 = py::cast<double>(xb[0]), x1 = py::cast<double>(xb[1]);
        size_t i0 = size_t(std::lower_bound(t.p, t.p + t.n, x0) - t.p);
        size_t i1 = size_t(std::upper_bound(t.p, t.p + t.n, x1) - t.p);
        lo = i0 > 0 ? i0 - 1 : 0;
        hi = std::min(t.n, i1 + 1);
    }
    size_t n = hi > lo ? hi - lo : 0;
    if (n <= cap) return py::none();
    static std::vector<double> xy;                               // the GUI thread's, kept between frames
    if (xy.capacity() > 16 * n) std::vector<double>().swap(xy);  // no large block kept for small lines
    xy.resize(2 * n);
    F64Out out = newF64(c, py::make_tuple(cap, 2), "empty");
    size_t m = 0;
    c.kernel(n, [&] {
        for (size_t i = 0; i < n; ++i) {
            xy[2 * i] = t.p[lo + i];
            xy[2 * i + 1] = v.p[lo + i];
        }
        m = kern::columnPoints(xy.data(), n, bx - left, kx, cols, out.p);
    });
    if (m == kern::kNotReduced) return py::none();
    return out.array()[py::slice(0, long(m), 1)];
}

}  // namespace

void drawLine(const Call& c, py::handle st, py::handle ax, py::handle line) {
    py::object pts = reduced(c, ax, line);
    if (pts.is_none()) {
        ax.attr("draw_artist")(line);
        return;
    }
    py::dict d = py::reinterpret_borrow<py::dict>(st);
    if (!d.contains("proxy")) d["proxy"] = import("matplotlib.lines").attr("Line2D")(py::list(), py::list());
    py::object proxy = d["proxy"];
    proxy.attr("update_from")(line);
    proxy.attr("set_data")(pts.attr("T"));
    ax.attr("draw_artist")(proxy);
}

}  // namespace vx::blit
