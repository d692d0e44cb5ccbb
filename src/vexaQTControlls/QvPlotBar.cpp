// QvPlotBar: QvPlot's host and buttons with bars at the stored limit pairs;
// its pop-up is the bar chart's shared one.
#include "../charts/QvPlotBlit.h"
#include "../charts/charts3.h"
#include "../charts/ownlook.h"
#include "../charts/redraw.h"
#include "chart2d.h"

namespace {

using py::handle;
using namespace pybind11::literals;

const vx::chart2d::Kind kBar{"bar", false, false};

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
    if (!vx::truthy(np.attr("isfinite")(xpos))) xpos = xs[py::int_(0)];
    if (!vx::truthy(np.attr("isfinite")(pos))) pos = lo;
    py::list corners;
    corners.append(py::make_tuple(xs[py::int_(0)], lo));
    corners.append(py::make_tuple(xs[py::int_(1)], hi));
    corners.append(py::make_tuple(xpos, pos));
    ax.attr("ignore_existing_data_limits") = true;
    ax.attr("update_datalim")(np.attr("array")(corners, "dtype"_a = np.attr("float64")));
}

// setValue2D on axes that hold only the bars of the last full redraw: with
// as many finite heights at the same positions, the title, colours, scales and
// look (vx::own) unchanged, the rectangles and their container take the new heights, the
// limits and data limits are set as the full redraw sets them, and the figure
// is drawn whole.  False (nothing touched) when the full redraw would build
// anything else.
bool barsInPlace(vx::Call& c, handle self, handle t, handle x) {
    py::object ax = self.attr("ax");
    py::object made = vx::getattr(ax, "_vexa_bar", py::none());
    // A figure changed since its last drawing (a bar restyled, say) is drawn anew.
    if (made.is_none() || vx::blit::changed(self.attr("fig"))) return false;
    py::object box = made[py::int_(0)], at = made[py::int_(2)];
    py::object rects = box.attr("patches");
    py::list boxes = ax.attr("containers");
    if (py::len(boxes) != 1 || !py::object(boxes[0]).is(box)) return false;
    if (!vx::eq(py::list(ax.attr("patches")), rects)) return false;
    if (!vx::chart2d::bare(ax, {"patches"}) || !vx::eq(made[py::int_(1)], vx::chart2d::madeLook(self, ax)))
        return false;
    py::object np = c.g("np");
    long n = static_cast<long>(py::len(rects));
    if (vx::chart2d::numeric(np, x) != n || vx::chart2d::numeric(np, t) != n) return false;
    py::object T = np.attr("asarray")(t), X = np.attr("asarray")(x);
    if (!vx::eq(T.attr("dtype"), at.attr("dtype")) || !vx::truthy(np.attr("array_equal")(T, at))) return false;
    if (!vx::truthy(np.attr("isfinite")(X).attr("all")()) || !vx::truthy(np.attr("isfinite")(T).attr("all")()))
        return false;
    py::object xs = made[py::int_(3)];
    if (xs.is_none() || !vx::own::unchanged(ax, rects)) return false;
    py::object H = barHeights(np, X);

    py::list rs(rects);
    size_t i = 0;
    for (handle h : H) rs[i++].attr("set_height")(h);
    box.attr("datavalues") = H;
    ax.attr("set_autoscalex_on")(true);
    ax.attr("set_autoscaley_on")(true);
    vx::chart2d::applyLimits(kBar, self, ax);
    barLimits(np, ax, xs, H);
    ax.attr("autoscale_view")();
    if (vx::blit::grid(ax, self.attr("cf2"))) vx::own::keep(ax, rects);
    vx::own::freshTicks(ax);
    vx::charts::redraw(self);
    return true;
}

void setValue2D(vx::Call& c, handle self, handle t0, handle x0) {
    vx::chart2d::Data d = vx::chart2d::data(c, kBar, self, t0, x0);
    self.attr("t") = d.t;
    self.attr("x") = d.x;
    if (vx::isInt(d.x) || barsInPlace(c, self, d.t, d.x)) return;
    vx::chart2d::setValue2D(c, kBar, self, d.t, d.x);
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvPlotBar) {
    vx::ClassDef cls = vx::chart2d::classWith<kBar>(m, "QvPlotBar");
    cls.def("setInner", vx::charts::barSetInner, {"self", "event"}, vx::GUARD)
        .def("setValue2D", setValue2D, {"self", vx::P("t").any(), vx::P("x").any()}, vx::SHOW);
    vx::chart2d::finish<kBar>(cls, false);
}
