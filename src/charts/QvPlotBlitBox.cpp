// The boxes the blit road restores (QvPlotBlitBox.h).
#include "QvPlotBlitBox.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

using namespace pybind11::literals;

namespace vx::blit::box {

namespace {

// A line style or marker that draws something (not "None", "" or " ").
bool drawn(py::handle style) {
    // A marker can be something other than a string (a number, tuple or path), and that counts as
    // drawing.
    if (!py::isinstance<py::str>(style)) return true;
    std::string v = py::cast<std::string>(style);
    return v != "None" && !v.empty() && v != " ";
}

}  // namespace

py::object region(py::handle fig, py::handle draw, py::handle own, py::handle renderer) {
    double px = py::cast<double>(fig.attr("dpi")) / 72.0;
    double inf = std::numeric_limits<double>::infinity();
    // Starts inside out, so the first extents added replace all four sides; if none are added it
    // stays infinite and the result is None.
    double e[4] = {inf, inf, -inf, -inf};
    auto add = [&](py::handle extents, double pad) {
        py::tuple t = py::reinterpret_borrow<py::object>(extents);
        for (int i = 0; i < 4; ++i) {
            double v = py::cast<double>(t[size_t(i)]) + (i < 2 ? -pad : pad);
            e[i] = i < 2 ? std::min(e[i], v) : std::max(e[i], v);
        }
    };
    py::object line = mpl("matplotlib.lines", "Line2D");
    for (py::handle a : draw) {
        if (contains(own, a)) {
            // Clipping bounds these artists wherever their data lies, so their points need not be
            // measured. An artist clipped to a shape other than a rectangle has no clip box, and
            // the extents of its clip path serve instead.
            py::object box = a.attr("get_clip_box")();
            if (box.is_none())
                box = a.attr("get_clip_path")().attr("get_fully_transformed_path")().attr("get_extents")();
            add(box.attr("extents"), 2);
        } else if (py::isinstance(a, line)) {
            if (!truthy(a.attr("get_visible")())) continue;
            py::object xy = a.attr("get_transform")().attr("transform")(a.attr("get_xydata")());
            // An empty line must be skipped here, as numpy's min and max raise on an empty array.
            if (count(xy) == 0) continue;
            double pad = 1;
            if (drawn(a.attr("get_linestyle")())) pad += py::cast<double>(a.attr("get_linewidth")()) * px / 2;
            // The full marker size is taken, not half, because tick marks are markers that may
            // extend wholly to one side of their point. At px 2, width 1, size 6 and edge width 1
            // the pad is 1 + 1 + 13 = 15.
            if (drawn(a.attr("get_marker")()))
                pad += (py::cast<double>(a.attr("get_markersize")()) +
                        py::cast<double>(a.attr("get_markeredgewidth")()) / 2) *
                       px;
            py::object lo = xy.attr("min")("axis"_a = 0), hi = xy.attr("max")("axis"_a = 0);
            add(py::make_tuple(lo[py::int_(0)], lo[py::int_(1)], hi[py::int_(0)], hi[py::int_(1)]), pad);
        } else {  // a spine: its own path (a spine's extent holds a tick even where none is drawn)
            add(mpl("matplotlib.patches", "Patch").attr("get_window_extent")(a, renderer).attr("extents"),
                py::cast<double>(a.attr("get_linewidth")()) * px / 2 + 2);
        }
    }
    py::tuple f = fig.attr("bbox").attr("extents");
    auto at = [&](int i) { return py::cast<double>(f[size_t(i)]); };
    // Rounded outwards, then cut to the figure: 10.3 to 20.2 becomes 10 to 21.
    double x0 = std::max(at(0), std::floor(e[0])), y0 = std::max(at(1), std::floor(e[1]));
    double x1 = std::min(at(2), std::ceil(e[2])), y1 = std::min(at(3), std::ceil(e[3]));
    // Parts lying wholly off the figure leave no width or height after the cut, which gives None
    // too.
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1) || !(x1 > x0) ||
        !(y1 > y0))
        return py::none();
    return mpl("matplotlib.transforms", "Bbox").attr("from_extents")(x0, y0, x1, y1);
}

bool reached(py::handle texts, py::handle box, py::handle renderer) {
    for (py::handle t : texts)
        if (truthy(t.attr("get_visible")()) && truthy(t.attr("get_text")()) &&
            truthy(t.attr("get_window_extent")(renderer).attr("overlaps")(box)))
            return true;
    return false;
}

bool covered(py::handle fig, py::handle ax, py::handle renderer) {
    // The sort is stable, so axes of equal zorder keep the figure's order, and those following ax
    // are the ones drawn over it.
    py::list axes = builtin("sorted")(fig.attr("axes"), "key"_a = mpl("operator", "attrgetter")("zorder"));
    bool after = false;
    py::object mine = py::none();
    for (py::handle other : axes) {
        if (!after) {
            after = other.is(ax);
            continue;
        }
        if (!truthy(other.attr("get_visible")())) continue;
        // Measured once, and only when a later visible axes exists.
        if (mine.is_none()) mine = ax.attr("get_tightbbox")(renderer);
        py::object theirs = other.attr("get_tightbbox")(renderer);
        // An extent that cannot be told counts as reaching.
        if (mine.is_none() || theirs.is_none() || truthy(theirs.attr("overlaps")(mine))) return true;
    }
    return false;
}

}  // namespace vx::blit::box
