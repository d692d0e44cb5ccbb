// The monitor's screen over a kept background (screen.h).
#include "screen.h"

#include "../QvPlotBlit.h"

#include "../../core/convert.h"

#include <algorithm>
#include <cmath>

using namespace pybind11::literals;

namespace vx::panels::screen {

using blit::fresh;
using blit::setAnimated;

namespace {

// On the canvas: {"bg": the figure's background or None, "key": what it holds
// good for, "over": what is drawn over it, "box": the part of the canvas
// that changes, "capturing": our own whole drawing runs, "drew": it drew}.
const char* const kState = "_vexa_screen";

// draw_event of the canvas: any drawing but the one show asks for drops the
// background (a savefig, a resize, a script's draw may leave other pixels).
void onDraw(handle event) {
    py::object st = vx::getattr(event.attr("canvas"), kState, none());
    if (st.is_none()) return;
    if (truthy(py::object(st["capturing"])))
        st["drew"] = true;
    else
        st["bg"] = none();
}

long count(handle seq) { return long(py::len(seq)); }

// The figure draws the axes ax and nothing else, with no layout run at
// drawing time.
bool onlyAxes(handle fig, handle ax) {
    py::list axes = fig.attr("axes");
    if (count(axes) != 1 || !py::object(axes[0]).is(ax)) return false;
    for (const char* kind : {"lines", "patches", "texts", "images", "legends", "artists", "subfigs"})
        if (count(fig.attr(kind)) != 0) return false;
    py::object engine = vx::getattr(fig, "get_layout_engine", none());
    return engine.is_none() || engine().is_none();
}

// What the axes draw from the first trace on, in their drawing order (as
// Axes.draw sorts them: animated artists left out), or None when the screen
// is not shown this way: another artist in the figure, a layout run when
// drawing, rasterized layers, an image or inner axes, or no trace drawn.
py::object overList(handle self, handle fig, handle ax) {
    if (!onlyAxes(fig, ax)) return none();
    if (!vx::getattr(ax, "_rasterization_zorder", none()).is_none()) return none();
    py::list kids = ax.attr("get_children")();
    py::object patch = ax.attr("patch");
    bool axison = truthy(ax.attr("axison"));
    bool frame = axison && truthy(ax.attr("get_frame_on")());
    py::set skip;
    skip.add(patch);
    if (!frame)
        for (handle s : ax.attr("spines").attr("values")()) skip.add(s);
    if (!axison)
        for (handle a : {ax.attr("xaxis"), ax.attr("yaxis")}) skip.add(a);
    py::object image = import("matplotlib.image").attr("_ImageBase");
    py::object axes = import("matplotlib.axes").attr("Axes");
    py::list drawn;
    for (handle a : kids) {
        if (PySet_Contains(skip.ptr(), a.ptr()) == 1) continue;
        if (py::isinstance(a, image) || py::isinstance(a, axes)) return none();
        if (!truthy(a.attr("get_animated")())) drawn.append(a);
    }
    py::list order = builtin("sorted")(drawn, "key"_a = import("operator").attr("attrgetter")("zorder"));
    py::set traces = builtin("set")(self.attr("ccc").attr("tolist")());
    long n = count(order);
    for (long i = 0; i < n; ++i)
        if (PySet_Contains(traces.ptr(), py::object(order[i]).ptr()) == 1)
            return order[check(PySlice_New(py::int_(i).ptr(), nullptr, nullptr))];
    return none();
}

// The axes' box widened by the spines' half width and a few pixels, whole
// pixels within the figure: all a line clipped to the axes or a spine draws.
py::object paddedBox(handle fig, handle ax) {
    double dpi = toDouble(fig.attr("dpi")), pad = 0;
    for (handle s : ax.attr("spines").attr("values")())
        pad = std::max(pad, toDouble(s.attr("get_linewidth")()) * dpi / 144.0);
    pad = std::ceil(pad) + 4;
    py::tuple b = ax.attr("bbox").attr("extents"), f = fig.attr("bbox").attr("extents");
    auto at = [](py::tuple t, int i) { return toDouble(t[i]); };
    return import("matplotlib.transforms")
        .attr("Bbox")
        .attr("from_extents")(
            std::max(at(f, 0), std::floor(at(b, 0) - pad)), std::max(at(f, 1), std::floor(at(b, 1) - pad)),
            std::min(at(f, 2), std::ceil(at(b, 2) + pad)), std::min(at(f, 3), std::ceil(at(b, 3) + pad)));
}

// What of overs must be drawn over the background: the lines clipped to the
// axes and the spines, which stay within box, and the texts that reach into
// it; a text wholly outside box covers none of their pixels, so it may stay
// in the background, and one that draws nothing is left out.  None when
// another kind of artist is among them (then all are drawn over).
py::object overBox(handle canvas, handle ax, handle overs, handle box) {
    py::object Line2D = import("matplotlib.lines").attr("Line2D");
    py::object Spine = import("matplotlib.spines").attr("Spine"), Text = import("matplotlib.text").attr("Text");
    py::object axBounds = ax.attr("bbox").attr("bounds");
    py::object renderer;
    py::list inside;
    for (handle a : overs) {
        if (py::isinstance(a, Spine)) {
            inside.append(a);
        } else if (py::isinstance(a, Line2D)) {
            py::object clip = a.attr("get_clip_box")();
            if (!truthy(a.attr("get_clip_on")()) || !a.attr("get_clip_path")().is_none() || clip.is_none() ||
                !eq(clip.attr("bounds"), axBounds))
                return none();
            inside.append(a);
        } else if (py::isinstance(a, Text)) {
            if (!truthy(a.attr("get_visible")()) || !truthy(a.attr("get_text")())) continue;
            if (!renderer) renderer = canvas.attr("get_renderer")();
            if (truthy(a.attr("get_window_extent")(renderer).attr("overlaps")(box))) inside.append(a);
        } else {
            return none();
        }
    }
    return inside;
}

// What the background holds good for: the same artists drawn over it (in
// whatever order: the background is all the others), size, limits, renderer.
py::object key(handle canvas, handle fig, handle ax, handle overs) {
    return py::make_tuple(builtin("frozenset")(overs), canvas.attr("get_width_height")(), fig.attr("dpi"),
                          ax.attr("bbox").attr("bounds"), ax.attr("get_xlim")(), ax.attr("get_ylim")(),
                          vx::getattr(canvas, "renderer", none()));
}

py::object state(const Call& c, handle canvas) {
    py::object st = vx::getattr(canvas, kState, none());
    if (!st.is_none()) return st;
    st = py::dict("bg"_a = none(), "key"_a = none(), "capturing"_a = false, "drew"_a = false);
    static py::object* fn = new py::object(
        makeFunction("on_draw", "QvMonitor.on_draw", body(onDraw), {"event"}, Policy(), c.globals(), c.g("__name__")));
    canvas.attr("mpl_connect")("draw_event", *fn);
    py::setattr(canvas, kState, st);
    return st;
}

}  // namespace

bool changedElsewhere(handle self) { return truthy(self.attr("fig").attr("stale")); }

void pointsOnly(const Call& c, handle self, bool wasChanged) {
    state(c, self.attr("chart"));
    if (!wasChanged) fresh(self.attr("fig"), self.attr("ax"));
}

void show(handle self) {
    py::object canvas = self.attr("chart");
    py::object st = vx::getattr(canvas, kState, none());
    if (st.is_none()) {
        canvas.attr("draw")();
        return;
    }
    py::object fig = canvas.attr("figure"), ax = self.attr("ax");
    py::object overs = overList(self, fig, ax);
    if (overs.is_none()) {
        st["bg"] = none();
        canvas.attr("draw")();
        return;
    }
    if (!truthy(fig.attr("stale")) && !py::object(st["bg"]).is_none() &&
        eq(py::object(st["key"]), key(canvas, fig, ax, overs))) {
        canvas.attr("restore_region")(py::object(st["bg"]));
        py::object over = st["over"];  // in the order the axes draw them now
        for (handle a : overs)
            if (PySet_Contains(over.ptr(), a.ptr()) == 1) ax.attr("draw_artist")(a);
        canvas.attr("blit")(py::object(st["box"]));
        fresh(fig, ax);
        return;
    }
    // Drawn whole without what lies from the first trace on, which is then
    // drawn over the background kept: the pixels of a plain drawing.
    st["bg"] = none();
    py::object box = paddedBox(fig, ax), over = overBox(canvas, ax, overs, box);
    if (over.is_none()) {
        over = overs;
        box = fig.attr("bbox");
    }
    st["drew"] = false;
    st["capturing"] = true;
    setAnimated(over, true);
    auto done = [&] {
        st["capturing"] = false;
        setAnimated(over, false);
    };
    try {
        canvas.attr("draw")();
    } catch (...) {
        done();
        throw;
    }
    done();
    if (!truthy(py::object(st["drew"]))) {  // nothing drawn (a drawing already under way)
        fig.attr("stale") = true;
        return;
    }
    py::object bg = canvas.attr("copy_from_bbox")(fig.attr("bbox"));
    for (handle a : over) ax.attr("draw_artist")(a);
    canvas.attr("blit")(box);
    st["bg"] = bg;
    st["over"] = builtin("frozenset")(over);
    st["box"] = box;
    st["key"] = key(canvas, fig, ax, overs);
    fresh(fig, ax);
}

}  // namespace vx::panels::screen
