// The frames of a waterfall updated in place (waterfallframes.h).
#include "waterfallframes.h"

#include "../../core/convert.h"
#include "../../core/ndbuf.h"
#include "../QvPlotBlit.h"
#include "../redraw.h"
#include "../view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace pybind11::literals;
using py::handle;

namespace vx::panels {

namespace {

// The look of a frame's collection besides its outlines, transform and
// clipping, read by these getters.
const char* const kLook[] = {
    "get_facecolor", "get_edgecolor",  "get_linewidth",  "get_linestyle",  "get_alpha",        "get_visible",
    "get_zorder",    "get_hatch",      "get_offsets",    "get_transforms", "get_path_effects", "get_sketch_params",
    "get_snap",      "get_rasterized", "get_agg_filter", "get_clip_on",    "get_animated"};
constexpr size_t kLookSize = sizeof(kLook) / sizeof(kLook[0]);

// An array as its shape, element kind and bytes.
py::object arrayKey(handle v) {
    return py::make_tuple(v.attr("shape"), v.attr("dtype").attr("str"), v.attr("tobytes")());
}

// Two values of one look property alike: arrays by shape, element kind and
// bytes (compared in place where both export one C-ordered block), others
// by ==.
bool alike(handle a, handle b, handle ndarray) {
    bool arrays = py::isinstance(a, ndarray);
    if (arrays != py::isinstance(b, ndarray)) return false;
    if (!arrays) return eq(a, b);
    Buf<const uint8_t> x, y;
    constexpr int flags = PyBUF_C_CONTIGUOUS | PyBUF_FORMAT;
    if (!x.tryGetQuiet(a, flags) || !y.tryGetQuiet(b, flags)) return eq(arrayKey(a), arrayKey(b));
    const Py_buffer &u = x.view(), &w = y.view();
    if (u.ndim != w.ndim || u.itemsize != w.itemsize || u.len != w.len ||
        std::string(u.format ? u.format : "B") != std::string(w.format ? w.format : "B"))
        return false;
    for (int d = 0; d < u.ndim; ++d)
        if (u.shape[d] != w.shape[d]) return false;
    return std::memcmp(u.buf, w.buf, size_t(u.len)) == 0;
}

// On the canvas: {"drawing": the waterfall's own drawing runs, "clean": no
// other drawing ran since its last one, "want": the look a new frame had at
// the last redraw, "dirty": a redraw failed part way since the last
// showing}.  While clean, a frame
// that is not stale kept the look the redraw before found (a drawing is what
// makes a changed artist unstale).
const char* const kFrames = "_vexa_frames";

void onDraw(handle event) {
    py::object st = vx::getattr(event.attr("canvas"), kFrames, none());
    if (!st.is_none() && !truthy(py::object(st["drawing"]))) st["clean"] = false;
}

py::object framesState(const Call& c, handle canvas) {
    py::object st = vx::getattr(canvas, kFrames, none());
    if (!st.is_none()) return st;
    st = py::dict("drawing"_a = false, "clean"_a = false, "want"_a = none(), "dirty"_a = true);
    static py::object* fn = new py::object(makeFunction("on_draw", "QvwaterFall.on_draw", body(onDraw), {"event"},
                                                        Policy(), c.globals(), c.g("__name__")));
    canvas.attr("mpl_connect")("draw_event", *fn);
    py::setattr(canvas, kFrames, st);
    return st;
}

}  // namespace

namespace {

// The frames shown as the waterfall's own drawing: over the cached
// background (blit::showAll, with the call that marked the view) while
// nothing but the frames changed since the last showing, else the whole
// chart.
void showFrames(handle self) {
    std::optional<charts::ViewMark> m = charts::takeView(self);
    py::object canvas = self.attr("chart");
    py::object st = vx::getattr(canvas, kFrames, none());
    if (st.is_none() || !m || !m->call) {
        blit::drawWhole(canvas);
        return;
    }
    bool dirty = m->dirty || truthy(py::object(st["dirty"]));
    st["dirty"] = false;
    py::object ccc = self.attr("ccc");
    size_t n = std::min(py::len(ccc), py::cast<size_t>(self.attr("cccM")));
    py::tuple arts(n);
    for (size_t i = 0; i < n; ++i) arts[i] = ccc[py::int_(i)];
    st["drawing"] = true;
    try {
        blit::showAll(*m->call, self, self.attr("ax"), arts, none(), dirty);
    } catch (...) {
        st["drawing"] = false;
        st["clean"] = false;
        throw;
    }
    st["drawing"] = false;
    st["clean"] = true;
}

// The frames' view is made by the call itself.
void framesViewed(handle self) { charts::viewMade(self); }

}  // namespace

void framesChanging(const Call& c, handle self) {
    framesState(c, self.attr("chart"));
    charts::markView(c, self, false);
}

void framesFailed(handle self) {
    py::object st = vx::getattr(self.attr("chart"), kFrames, none());
    if (!st.is_none()) st["dirty"] = true;
}

void drawFrames(handle self) { charts::show<framesViewed, showFrames>(self); }

// The collections of the last redraw take the new outlines in place
// (set_verts) while they are what a plain redraw would make: as many frames,
// the last artists added to the axes in slot order (the drawing order), each
// a PolyCollection on the data coordinates that looks as a new one of the
// current colours does.
bool framesReusable(Call& c, handle self, handle ax, handle ccc, size_t N, handle Poly, handle face, handle edge) {
    if (N == 0 || !eq(self.attr("cccM"), py::int_(N)) || py::len(ccc) < N) return false;
    py::object kids = vx::getattr(ax, "_children", none());
    if (!PyList_Check(kids.ptr())) return false;
    size_t L = size_t(PyList_GET_SIZE(kids.ptr()));
    if (L < N) return false;
    py::object ndarray = c.g("np").attr("ndarray"), trans = ax.attr("transData");
    py::object fresh = Poly(py::list(), "facecolor"_a = face, "edgecolor"_a = edge);
    py::tuple want(kLookSize);
    for (size_t k = 0; k < kLookSize; ++k) want[k] = fresh.attr(kLook[k])();
    // the looks found at the last redraw hold for the frames not stale since
    py::object st = framesState(c, self.attr("chart")), before = st["want"];
    bool known = truthy(py::object(st["clean"])) && !before.is_none();
    for (size_t k = 0; known && k < kLookSize; ++k) known = alike(py::tuple(before)[k], want[k], ndarray);
    st["want"] = none();
    for (size_t i = 0; i < N; ++i) {
        py::object coll = ccc[py::int_(i)];
        if (coll.ptr() != PyList_GET_ITEM(kids.ptr(), Py_ssize_t(L - N + i)) ||
            Py_TYPE(coll.ptr()) != reinterpret_cast<PyTypeObject*>(Poly.ptr()))
            return false;
        if (!coll.attr("get_transform")().is(trans)) return false;
        if (known && !truthy(coll.attr("stale"))) continue;
        for (size_t k = 0; k < kLookSize; ++k)
            if (!alike(coll.attr(kLook[k])(), want[k], ndarray)) return false;
    }
    st["want"] = want;
    return true;
}

// Frame i's outlines (out's polygons of that frame, vertex pairs at xy)
// written into the paths coll draws, where set_verts would make those very
// paths again: as many paths, each closed (MOVETO, LINETO ..., CLOSEPOLY) on
// one vertex more than its outline, its float64 vertices its own and
// writable.  False, nothing written, otherwise.
bool intoPaths(handle coll, const double* xy, const kern::WaterfallPolygons& out, size_t i) {
    py::object paths = coll.attr("get_paths")();
    size_t first = out.frame[i], count = out.frame[i + 1] - first;
    if (!PyList_Check(paths.ptr()) || size_t(PyList_GET_SIZE(paths.ptr())) != count) return false;
    std::vector<Buf<double>> into(count);
    for (size_t k = 0; k < count; ++k) {
        handle path = PyList_GET_ITEM(paths.ptr(), Py_ssize_t(k));
        size_t n = out.poly[first + k + 1] - out.poly[first + k];
        py::object v = vx::getattr(path, "vertices", none()), codes = vx::getattr(path, "codes", none());
        if (v.is_none() || codes.is_none() || !eq(vx::getattr(path, "_interpolation_steps", none()), one()) ||
            !truthy(v.attr("flags").attr("owndata")))
            return false;
        Buf<double>& b = into[k];
        Buf<const uint8_t> kinds;
        if (!b.tryGetQuiet(v, PyBUF_C_CONTIGUOUS | PyBUF_FORMAT) || !b.elementsAre() || b.n != 2 * (n + 1) ||
            !kinds.tryGetQuiet(codes, PyBUF_C_CONTIGUOUS | PyBUF_FORMAT) || !kinds.elementsAre() || kinds.n != n + 1)
            return false;
        constexpr uint8_t kMove = 1, kLine = 2, kClose = 79;
        if (kinds.p[0] != kMove || kinds.p[n] != kClose ||
            std::any_of(kinds.p + 1, kinds.p + n, [](uint8_t k) { return k != kLine; }))
            return false;
    }
    for (size_t k = 0; k < count; ++k) {
        size_t at = out.poly[first + k], n = out.poly[first + k + 1] - at;
        double* d = into[k].p;
        std::copy(xy + 2 * at, xy + 2 * (at + n), d);
        d[2 * n] = d[0];
        d[2 * n + 1] = d[1];
    }
    coll.attr("stale") = true;
    return true;
}

namespace {

// coll drawn by its class's own draw, inside the rasterising wrapper the
// frame's drawing has as the class's has.
void classDraw(handle coll, handle renderer) {
    py::object d = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(Py_TYPE(coll.ptr()))).attr("draw");
    vx::getattr(d, "__wrapped__", d)(coll, renderer);
}

// One entry of each per-outline list a collection draws with.
bool single(handle list) { return PyObject_Length(list.ptr()) == 1; }

// Whether path, through the affine transform trans, lies narrower and lower
// than the figure fig as matplotlib's Path.get_extents measures it (its
// MOVETO and LINETO vertices): then a collection of it is drawn as a
// marker.  False where curves, no vertex or a NaN leave it to matplotlib.
bool fitsAsMarker(handle path, handle trans, handle fig) {
    py::object v = trans.attr("transform_affine")(path.attr("vertices")), codes = path.attr("codes");
    F64In xy;
    Buf<const uint8_t> k;
    if (!xy.tryGetQuiet(v, PyBUF_C_CONTIGUOUS | PyBUF_FORMAT) || !xy.elementsAre() || xy.n % 2) return false;
    size_t n = xy.n / 2;
    bool coded = !codes.is_none();
    if (coded && (!k.tryGetQuiet(codes, PyBUF_C_CONTIGUOUS | PyBUF_FORMAT) || !k.elementsAre() || k.n != n))
        return false;
    constexpr uint8_t kMove = 1, kLine = 2, kCurve3 = 3, kCurve4 = 4;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        if (coded && (k.p[i] == kCurve3 || k.p[i] == kCurve4)) return false;
        if (coded && k.p[i] != kMove && k.p[i] != kLine) continue;
        double x = xy.p[2 * i], y = xy.p[2 * i + 1];
        if (std::isnan(x) || std::isnan(y)) return false;
        x0 = any ? std::min(x0, x) : x;
        x1 = any ? std::max(x1, x) : x;
        y0 = any ? std::min(y0, y) : y;
        y1 = any ? std::max(y1, y) : y;
        any = true;
    }
    py::object box = fig.attr("bbox");
    return any && x1 - x0 < toDouble(box.attr("width")) && y1 - y0 < toDouble(box.attr("height"));
}

// Collection.draw of matplotlib for a collection of one outline drawn as a
// marker on an Agg renderer outside rasterising: the same calls into the
// renderer and its graphics context, in the same order.  False, nothing
// done, in every other case.
bool drawnAsMarker(handle coll, handle renderer) {
    py::object agg = import("matplotlib.backends.backend_agg").attr("RendererAgg");
    if (Py_TYPE(renderer.ptr()) != reinterpret_cast<PyTypeObject*>(agg.ptr()) ||
        truthy(vx::getattr(renderer, "_rasterizing", py::bool_(true))))
        return false;
    if (!truthy(coll.attr("get_visible")()) || truthy(coll.attr("get_rasterized")()) ||
        !coll.attr("get_agg_filter")().is_none() || !vx::getattr(coll, "_A", py::bool_(true)).is_none() ||
        !eq(vx::getattr(coll, "_face_is_mapped", none()), py::bool_(false)) ||
        !eq(vx::getattr(coll, "_edge_is_mapped", none()), py::bool_(false)) || truthy(coll.attr("have_units")()) ||
        !coll.attr("get_hatch")().is_none() || !coll.attr("get_sketch_params")().is_none() ||
        truthy(coll.attr("get_path_effects")()))
        return false;
    py::object trans = coll.attr("get_transform")(), otrans = coll.attr("get_offset_transform")();
    py::object offsets = coll.attr("get_offsets")(), paths = coll.attr("get_paths")();
    py::object ndarray = import("numpy").attr("ndarray");
    if (!truthy(trans.attr("is_affine")) || !truthy(otrans.attr("is_affine")) ||
        Py_TYPE(offsets.ptr()) != reinterpret_cast<PyTypeObject*>(ndarray.ptr()) || !single(paths) ||
        PyObject_Length(coll.attr("get_transforms")().ptr()) != 0)
        return false;
    // the sizes the class's draw sets first: none
    py::object sizes = vx::getattr(coll, "_sizes", py::bool_(true));
    if (!sizes.is_none() && PyObject_Length(sizes.ptr()) != 0) {
        dropException();
        return false;
    }
    py::object face = coll.attr("get_facecolor")(), edge = coll.attr("get_edgecolor")();
    py::object widths = coll.attr("_linewidths"), styles = coll.attr("_linestyles");
    py::object aa = coll.attr("_antialiaseds"), urls = coll.attr("_urls");
    if (!single(face) || !single(edge) || !single(widths) || !single(styles) || !single(aa) || !single(urls) ||
        !py::object(py::object(styles[py::int_(0)])[py::int_(1)]).is_none())
        return false;
    py::object path = paths[py::int_(0)];
    if (!fitsAsMarker(path, trans, coll.attr("figure"))) return false;
    py::object gc = renderer.attr("new_gc")();
    coll.attr("_set_gc_clip")(gc);
    gc.attr("set_snap")(coll.attr("get_snap")());
    for (auto [attr, setter] : {std::pair{"_joinstyle", "set_joinstyle"}, {"_capstyle", "set_capstyle"}}) {
        py::object style = coll.attr(attr);
        if (truthy(style)) gc.attr(setter)(style);
    }
    py::object tuple = builtin("tuple");
    gc.attr("set_foreground")(tuple(edge[py::int_(0)]));
    gc.attr("set_linewidth")(widths[py::int_(0)]);
    py::tuple dash{py::object(styles[py::int_(0)])};
    gc.attr("set_dashes")(dash[0], dash[1]);
    gc.attr("set_antialiased")(aa[py::int_(0)]);
    gc.attr("set_url")(urls[py::int_(0)]);
    renderer.attr("draw_markers")(gc, path, trans.attr("frozen")(), import("matplotlib.path").attr("Path")(offsets),
                                  otrans, tuple(face[py::int_(0)]));
    gc.attr("restore")();
    coll.attr("stale") = false;
    return true;
}

void drawFrame(handle coll, handle renderer) {
    if (!drawnAsMarker(coll, renderer)) classDraw(coll, renderer);
}

}  // namespace

void frameDrawing(const Call& c, handle coll) {
    // in matplotlib's rasterising wrapper, as the class's draw
    static py::object* fn = new py::object(
        import("matplotlib.artist")
            .attr("allow_rasterization")(makeFunction("draw", "QvwaterFall.frame_draw", body(drawFrame),
                                                      {"self", "renderer"}, Policy(), c.globals(), c.g("__name__"))));
    coll.attr("draw") = fn->attr("__get__")(coll);
}

// ax.set_xlim(lo, hi) (axis 'x') or set_ylim, left out where it would
// change nothing a script sees or the picture shows: the axis shows lo .. hi
// already, on axes that scale no view of it, share it with no other axes
// and have no callback on its limits.
void setLimits(handle ax, char axis, py::object lo, py::object hi) {
    std::string a(1, axis);
    py::object now = ax.attr(("get_" + a + "lim").c_str())();
    if (eq(now, py::make_tuple(lo, hi)) && !truthy(ax.attr(("get_autoscale" + a + "_on").c_str())())) {
        py::object listeners = vx::getattr(ax.attr("callbacks"), "callbacks", none());
        bool heard = !PyDict_Check(listeners.ptr()) ||
                     truthy(py::reinterpret_borrow<py::dict>(listeners).attr("get")(a + "lim_changed"));
        py::object siblings = ax.attr(("get_shared_" + a + "_axes").c_str())().attr("get_siblings")(ax);
        if (!heard && py::len(siblings) == 1) return;
    }
    ax.attr(("set_" + a + "lim").c_str())(lo, hi);
}

}  // namespace vx::panels
