// Bars updated in place (bars.h).
#include "bars.h"

#include <algorithm>
#include <string>

#include "QvPlotBlit.h"
#include "ownlook.h"
#include "plotargs.h"
#include "redraw.h"

using namespace pybind11::literals;
using py::handle;

namespace vx::charts {

bool bareAxes(handle ax, std::initializer_list<std::string_view> held) {
    for (std::string_view k : {"lines", "texts", "patches", "collections", "images", "tables", "artists", "child_axes"})
        if (std::find(held.begin(), held.end(), k) == held.end() && py::len(ax.attr(std::string(k).c_str())) != 0)
            return false;
    if (!ax.attr("get_legend")().is_none()) return false;
    if (!eq(ax.attr("get_xlabel")(), py::str("")) || !eq(ax.attr("get_ylabel")(), py::str(""))) return false;
    for (const char* loc : {"left", "right"})
        if (!eq(ax.attr("get_title")("loc"_a = loc), py::str(""))) return false;
    return true;
}

long numericLength(handle np, handle v) {
    if (plotargs::masked(v)) return -1;  // drawn with its gaps by the full redraw
    py::object a = np.attr("asarray")(v);
    if (py::cast<long>(a.attr("ndim")) != 1) return -1;
    std::string k = py::cast<std::string>(a.attr("dtype").attr("kind"));
    if (k != "f" && k != "i" && k != "u") return -1;
    long n = py::cast<long>(a.attr("size"));
    return n > 0 ? n : -1;
}

namespace bars {

namespace {

constexpr const char* kKept = "_vexa_bar";

// The heights bar() gives its rectangles for the values X: at least int64,
// and each value plus 0 (so -0.0 becomes 0.0), as its unit conversion makes them.
py::object barHeights(handle np, handle X) {
    py::object d = np.attr("promote_types")(X.attr("dtype"), np.attr("int64"));
    return np.attr("add")(X.attr("astype")(d), 0);
}

// The data limits bar() leaves, taken from every corner of every rectangle
// (none has zero width): along x as the last full redraw left them (`xs`:
// lowest, highest, smallest positive), along y from 0 and the heights H.
void barLimits(handle np, handle ax, handle xs, handle H) {
    py::object y = H.attr("astype")(np.attr("float64"));
    py::object lo = np.attr("minimum")(y.attr("min")(), 0.0), hi = np.attr("maximum")(y.attr("max")(), 0.0);
    py::object pos = np.attr("where")(np.attr("greater")(y, 0.0), y, np.attr("inf")).attr("min")();
    py::object xpos = xs[py::int_(2)];
    if (!truthy(np.attr("isfinite")(xpos))) xpos = xs[py::int_(0)];
    if (!truthy(np.attr("isfinite")(pos))) pos = lo;
    py::list corners;
    corners.append(py::make_tuple(xs[py::int_(0)], lo));
    corners.append(py::make_tuple(xs[py::int_(1)], hi));
    corners.append(py::make_tuple(xpos, pos));
    ax.attr("ignore_existing_data_limits") = true;
    ax.attr("update_datalim")(np.attr("array")(corners, "dtype"_a = np.attr("float64")));
}

// rect.set_height(h) for each rectangle and height, its work done here: the
// height and the staleness set on each, and each stale callback told once
// (they all tell the same axes).
void setHeights(handle rects, handle H) {
    static PyObject* const height = PyUnicode_InternFromString("_height");
    static PyObject* const stale = PyUnicode_InternFromString("_stale");
    static PyObject* const animated = PyUnicode_InternFromString("_animated");
    static PyObject* const callback = PyUnicode_InternFromString("stale_callback");
    py::object told = py::none();
    py::iterator r = py::iter(rects);
    for (handle h : H) {
        py::object rect = py::reinterpret_borrow<py::object>(*r);
        ++r;
        if (PyObject_GenericSetAttr(rect.ptr(), height, h.ptr()) < 0 ||
            PyObject_GenericSetAttr(rect.ptr(), stale, Py_True) < 0)
            throw py::error_already_set();
        if (truthy(rect.attr(animated))) continue;  // not drawn with the figure: nothing told
        py::object tell = rect.attr(callback);
        if (tell.is_none() || tell.is(told)) continue;
        tell(rect, true);
        told = tell;
    }
}

}  // namespace

void record(const Call& c, handle ax, handle box, handle t, handle look) {
    py::object lim = ax.attr("dataLim"), xs = py::none();
    py::object np = c.g("np");
    bool finite = truthy(np.attr("isfinite")(box.attr("datavalues")).attr("all")());
    if (finite && py::len(box) && truthy(box[py::int_(0)].attr("get_width")())) {
        py::list ends = lim.attr("intervalx").attr("tolist")();
        ends.append(lim.attr("minposx"));
        xs = ends;
    }
    ax.attr(kKept) = py::make_tuple(box, look, np.attr("array")(t), xs);
}

void forget(handle ax) { ax.attr(kKept) = py::none(); }

bool inPlace(const Call& c, handle self, handle t, handle x, handle look, void (*limits)(handle self, handle ax)) {
    py::object ax = self.attr("ax");
    py::object made = vx::getattr(ax, kKept, py::none());
    // A figure changed since its last drawing (a bar restyled, say) is drawn anew.
    if (made.is_none() || blit::changed(self.attr("fig"))) return false;
    py::object box = made[py::int_(0)], at = made[py::int_(2)];
    py::object rects = box.attr("patches");
    py::list boxes = ax.attr("containers");
    if (py::len(boxes) != 1 || !py::object(boxes[0]).is(box)) return false;
    // the axes' artists are the rectangles, in order (every list of the axes
    // is a view of these: each of them read once, not once a list)
    if (!eq(py::list(ax.attr("_children")), rects)) return false;
    if (!bareAxes(ax, {"lines", "texts", "patches", "collections", "images", "tables", "artists"}) ||
        !eq(made[py::int_(1)], look))
        return false;
    py::object np = c.g("np");
    long n = static_cast<long>(py::len(rects));
    if (numericLength(np, x) != n || numericLength(np, t) != n) return false;
    py::object T = np.attr("asarray")(t), X = np.attr("asarray")(x);
    if (!eq(T.attr("dtype"), at.attr("dtype")) || !truthy(np.attr("array_equal")(T, at))) return false;
    if (!truthy(np.attr("isfinite")(X).attr("all")()) || !truthy(np.attr("isfinite")(T).attr("all")())) return false;
    py::object xs = made[py::int_(3)];
    if (xs.is_none() || !own::unchanged(ax, rects)) return false;
    py::object H = barHeights(np, X);

    setHeights(rects, H);
    box.attr("datavalues") = H;
    ax.attr("set_autoscalex_on")(true);
    ax.attr("set_autoscaley_on")(true);
    limits(self, ax);
    barLimits(np, ax, xs, H);
    ax.attr("autoscale_view")();
    bool regrid = blit::grid(ax, self.attr("cf2"));
    if (regrid) own::keep(ax, rects);
    own::freshTicks(ax);
    blit::showAll(c, self, ax, rects, look, regrid);
    return true;
}

}  // namespace bars
}  // namespace vx::charts
