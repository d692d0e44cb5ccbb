// QvPlot's curve over a cached background, reduced to its pixel columns (QvPlotBlit.h).
#include "QvPlotBlit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "../core/ndbuf.h"
#include "../kernels/decimate.h"
#include "redraw.h"

using namespace pybind11::literals;

namespace vx::blit {

namespace {

const char* kState = "_vexa_blit";

long count(py::handle seq) { return long(py::len(seq)); }

void setAnimated(py::handle line, py::handle artists, bool v) {
    line.attr("set_animated")(v);
    for (py::handle a : artists) a.attr("set_animated")(v);
}

// The figure's drawing counts as current again (showing an artist marks it stale).
void fresh(py::handle fig, py::handle ax) {
    fig.attr("stale") = false;
    ax.attr("stale") = false;
}

// The spines drawn after `line` in the axes' own order, or None when other
// artists would be drawn after it or over the axes (the figure is then always
// drawn whole).
py::object overs(py::handle fig, py::handle ax, py::handle line) {
    py::list one = fig.attr("axes");
    if (count(one) != 1 || !py::object(one[0]).is(ax)) return py::none();
    for (const char* kind : {"texts", "lines", "patches", "images", "legends", "artists"})
        if (count(fig.attr(kind)) != 0) return py::none();
    py::list lines = ax.attr("lines");
    if (count(lines) != 1 || !py::object(lines[0]).is(line)) return py::none();
    for (const char* kind : {"texts", "patches", "collections", "images", "tables", "artists", "child_axes"})
        if (count(ax.attr(kind)) != 0) return py::none();
    if (!ax.attr("get_legend")().is_none()) return py::none();
    // an unclipped line may reach beyond the box the blit restores
    if (!truthy(line.attr("get_visible")()) || !truthy(line.attr("get_clip_on")())) return py::none();
    py::object z = line.attr("get_zorder")();
    for (const char* axis : {"xaxis", "yaxis"}) {
        py::object a = ax.attr(axis);
        if (truthy(a.attr("get_visible")()) && truthy(ax.attr("axison")) && ge(a.attr("get_zorder")(), z))
            return py::none();
    }
    py::list out;
    if (truthy(ax.attr("axison")) && truthy(ax.attr("get_frame_on")()))
        for (py::handle s : ax.attr("spines").attr("values")())
            if (truthy(s.attr("get_visible")()) && ge(s.attr("get_zorder")(), z)) out.append(s);
    return builtin("sorted")(out, "key"_a = import("operator").attr("attrgetter")("zorder"));
}

// The axes' box widened by the half width of its spines and two pixels,
// whole pixels, inside the figure.
py::object padded(py::handle fig, py::handle ax, py::handle spines) {
    double dpi = py::cast<double>(fig.attr("dpi"));
    double half = 0;
    for (py::handle s : spines) half = std::max(half, py::cast<double>(s.attr("get_linewidth")()) * dpi / 144.0);
    double pad = std::ceil(half) + 2;
    py::tuple b = ax.attr("bbox").attr("extents");
    py::tuple f = fig.attr("bbox").attr("extents");
    auto at = [](py::tuple t, int i) { return py::cast<double>(t[i]); };
    double x0 = std::max(at(f, 0), std::floor(at(b, 0) - pad)), y0 = std::max(at(f, 1), std::floor(at(b, 1) - pad));
    double x1 = std::min(at(f, 2), std::ceil(at(b, 2) + pad)), y1 = std::min(at(f, 3), std::ceil(at(b, 3) + pad));
    return import("matplotlib.transforms").attr("Bbox").attr("from_extents")(x0, y0, x1, y1);
}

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

// Draws `line` over the restored background: a copy reduced to the pixel
// columns where that changes no pixel beyond antialiasing, else the line.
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

py::object limits(py::handle ax) { return py::make_tuple(ax.attr("get_xlim")(), ax.attr("get_ylim")()); }

py::object key(py::handle canvas, py::handle fig, py::handle ax, py::handle look) {
    return py::make_tuple(look, canvas.attr("get_width_height")(), fig.attr("dpi"), ax.attr("bbox").attr("bounds"),
                          ax.attr("get_xlim")(), ax.attr("get_ylim")());
}

// draw_event of the canvas.  After show's own whole drawing (the line and the
// spines over it left out as animated) it caches the background, then draws
// them; after any other drawing the cache is dropped.
void onDraw(py::handle event) {
    py::object canvas = event.attr("canvas");
    py::object st = vx::getattr(canvas, kState, py::none());
    if (st.is_none()) return;
    st["bg"] = py::none();
    py::object ax0 = py::getattr(st, "get")("ax");
    if (!ax0.is_none()) st["last"] = limits(ax0);
    if (!truthy(py::object(st["capture"])) || truthy(canvas.attr("is_saving")())) return;
    st["capture"] = false;
    py::object fig = canvas.attr("figure"), ax = st["ax"], line = st["line"], ov = st["overs"];
    setAnimated(line, ov, false);
    py::object now = overs(fig, ax, line);
    if (now.is_none() || !eq(now, ov)) {
        fig.attr("draw")(event.attr("renderer"));  // the figure changed meanwhile: drawn whole again
        return;
    }
    py::object pad = padded(fig, ax, ov);
    st["pad"] = pad;
    st["bg"] = canvas.attr("copy_from_bbox")(pad);
    ax.attr("draw_artist")(line);
    for (py::handle s : ov) ax.attr("draw_artist")(s);
    py::object renderer = event.attr("renderer");
    for (const char* t : {"title", "_left_title", "_right_title"}) {
        py::object text = ax.attr(t);
        if (truthy(text.attr("get_visible")()) && truthy(text.attr("get_text")()) &&
            truthy(text.attr("get_window_extent")(renderer).attr("overlaps")(pad)))
            st["bg"] = py::none();  // a title over the cached box: no cache
    }
    st["key"] = key(canvas, fig, ax, st["look"]);
    fresh(fig, ax);
}

py::object state(const Call& c, py::handle canvas) {
    py::object st = vx::getattr(canvas, kState, py::none());
    if (!st.is_none()) return st;
    st = py::dict("bg"_a = py::none(), "capture"_a = false, "key"_a = py::none(), "line"_a = py::none(),
                  "last"_a = py::none(), "ax"_a = py::none());
    py::setattr(canvas, kState, st);
    static py::object* fn = new py::object(
        makeFunction("on_draw", "QvPlot.on_draw", body(onDraw), {"event"}, Policy(), c.globals(), c.g("__name__")));
    canvas.attr("mpl_connect")("draw_event", *fn);
    return st;
}

}  // namespace

bool grid(py::handle ax, py::handle colour) {
    bool same = true;
    for (const char* axis : {"xaxis", "yaxis"}) {
        py::object kw = vx::getattr(ax.attr(axis), "_major_tick_kw", py::none());
        if (kw.is_none() || !py::isinstance<py::dict>(kw)) {
            same = false;
            break;
        }
        py::dict d = kw;
        auto is = [&](const char* k, py::handle v) { return d.contains(k) && eq(d[k], v); };
        same = same && is("gridOn", py::bool_(true)) && is("grid_color", colour) &&
               is("grid_linestyle", py::str("-.")) && is("grid_linewidth", py::float_(0.5));
    }
    if (!same) ax.attr("grid")("color"_a = colour, "linestyle"_a = "-.", "linewidth"_a = 0.5);
    return !same;
}

bool changed(py::handle fig) { return truthy(fig.attr("stale")); }

void show(const Call& c, py::handle self, py::handle ax, py::handle line, py::handle look, bool dirty, bool idle) {
    py::object canvas = self.attr("chart");
    py::object st = state(c, canvas);
    py::object fig = canvas.attr("figure");
    if (!dirty && !py::object(st["bg"]).is_none() && py::object(st["line"]).is(line) &&
        eq(py::object(st["key"]), key(canvas, fig, ax, look))) {
        canvas.attr("restore_region")(py::object(st["bg"]));
        drawLine(c, st, ax, line);
        for (py::handle s : py::object(st["overs"])) ax.attr("draw_artist")(s);
        canvas.attr("blit")(py::object(st["pad"]));
        fresh(fig, ax);
        return;
    }
    st["bg"] = py::none();
    // Caching pays only while the limits hold: the background is taken when
    // they are those of the last whole drawing (or on the first).
    py::object last = st["last"];
    bool still = last.is_none() || eq(last, limits(ax));
    st["ax"] = ax;
    py::object ov = still ? overs(fig, ax, line) : py::object(py::none());
    if (ov.is_none()) {
        if (idle)
            canvas.attr("draw_idle")();
        else
            charts::redraw(self);
        return;
    }
    st["ax"] = ax;
    st["line"] = line;
    st["overs"] = ov;
    st["look"] = look;
    setAnimated(line, ov, true);
    st["capture"] = true;
    if (idle)
        canvas.attr("draw_idle")();
    else
        charts::redraw(self);
}

void drawWhole(py::handle canvas) {
    py::object st = vx::getattr(canvas, kState, py::none());
    // a capture asked for and not done (the drawing failed or drew nothing)
    // leaves nothing animated
    auto unasked = [&] {
        if (st.is_none() || !truthy(py::object(st["capture"]))) return;
        st["capture"] = false;
        setAnimated(py::object(st["line"]), py::object(st["overs"]), false);
    };
    try {
        canvas.attr("draw")();
    } catch (...) {
        unasked();
        throw;
    }
    unasked();
}

}  // namespace vx::blit
