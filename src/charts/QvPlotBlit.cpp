// A chart's own artists over a cached background (QvPlotBlit.h).
#include "QvPlotBlit.h"

#include <vector>

#include "QvPlotBlitBox.h"
#include "QvPlotBlitLine.h"
#include "QvPlotBlitView.h"
#include "redraw.h"

using namespace pybind11::literals;

namespace vx::blit {

using box::contains, box::count, box::covered, box::mpl, box::reached, box::region;

void setAnimated(py::handle artists, bool v) {
    for (py::handle a : artists) a.attr("set_animated")(v);
}

void fresh(py::handle fig, py::handle ax) {
    fig.attr("stale") = false;
    ax.attr("stale") = false;
}

namespace {

const char* kState = "_vexa_blit";

bool unfiltered(py::handle a) { return a.attr("get_agg_filter")().is_none(); }

// A drawing method of `a` that is matplotlib's own one of `base`.
bool drawsAs(py::handle a, py::handle base) {
    return py::object(py::type::handle_of(a).attr("draw")).is(base.attr("draw"));
}

// What ax draws from the first of the chart's artists `own` (a set) on, in
// the axes' own order (sorted by zorder as Axes.draw sorts them): those
// artists and the spines, axes and titles drawn after them.  None where the
// figure or the axes draw anything else (another artist, a figure-level
// artist, a legend, an inset; with `others` the axes' other artists are
// taken where they lie below the chart's), a chart artist is not clipped, or
// something this road cannot draw again in part (a filter, an axis or tick of
// its own drawing, an animated artist).
py::object suffix(py::handle fig, py::handle ax, py::handle own, bool others) {
    for (const char* kind : {"texts", "lines", "patches", "images", "legends", "artists", "subfigs"})
        if (count(fig.attr(kind)) != 0) return py::none();
    if (!truthy(ax.attr("get_visible")()) || !unfiltered(fig) || !unfiltered(ax)) return py::none();
    if (!ax.attr("get_rasterization_zorder")().is_none()) return py::none();
    if (count(ax.attr("child_axes")) != 0 || !ax.attr("get_legend")().is_none()) return py::none();
    if (!others) {
        py::list children = ax.attr("_children");
        if (count(children) != count(own)) return py::none();
        for (py::handle a : children)
            if (!contains(own, a)) return py::none();
    }
    py::list all = ax.attr("get_children")();
    all.attr("remove")(ax.attr("patch"));
    bool axison = truthy(ax.attr("axison"));
    if (!(axison && truthy(ax.attr("get_frame_on")())))
        for (py::handle s : ax.attr("spines").attr("values")()) all.attr("remove")(s);
    if (!axison)
        for (py::handle a : ax.attr("_axis_map").attr("values")()) all.attr("remove")(a);
    py::object image = mpl("matplotlib.image", "AxesImage");
    for (py::handle a : all)
        if (truthy(a.attr("get_animated")()) && !py::isinstance(a, image)) return py::none();
    py::list order = builtin("sorted")(all, "key"_a = mpl("operator", "attrgetter")("zorder"));
    long n = count(order), first = 0;
    while (first < n && !contains(own, order[size_t(first)])) ++first;
    if (first == n) return py::none();
    py::object spine = mpl("matplotlib.spines", "Spine"), axis = mpl("matplotlib.axis", "Axis"),
               text = mpl("matplotlib.text", "Text");
    py::list out;
    for (long i = first; i < n; ++i) {
        py::object a = order[size_t(i)];
        if (!unfiltered(a)) return py::none();
        if (contains(own, a)) {
            // an unclipped artist may reach beyond the box the blit restores
            if (!truthy(a.attr("get_clip_on")())) return py::none();
            if (a.attr("get_clip_box")().is_none() && a.attr("get_clip_path")().is_none()) return py::none();
        } else if (py::isinstance(a, axis)) {
            if (!drawsAs(a, axis)) return py::none();
        } else if (!py::isinstance(a, spine) && !py::isinstance(a, text)) {
            return py::none();
        }
        out.append(a);
    }
    return out;
}

}  // namespace

bool parts(py::handle order, py::list& draw, py::list& texts) {
    py::object axis = mpl("matplotlib.axis", "Axis"), tick = mpl("matplotlib.axis", "Tick"),
               text = mpl("matplotlib.text", "Text");
    for (py::handle a : order) {
        if (py::isinstance(a, text)) {
            texts.append(a);
        } else if (py::isinstance(a, axis)) {
            if (!truthy(a.attr("get_visible")())) continue;
            for (py::handle t : a.attr("_update_ticks")()) {
                if (!truthy(t.attr("get_visible")())) continue;
                if (!drawsAs(t, tick) || !unfiltered(t)) return false;
                for (const char* n : {"gridline", "tick1line", "tick2line"}) draw.append(t.attr(n));
                for (const char* n : {"label1", "label2"}) texts.append(t.attr(n));
            }
            texts.append(a.attr("label"));
            texts.append(a.attr("offsetText"));
        } else {
            draw.append(a);
        }
    }
    return true;
}

namespace {

py::object limits(py::handle ax) { return py::make_tuple(ax.attr("get_xlim")(), ax.attr("get_ylim")()); }

py::object key(py::handle canvas, py::handle fig, py::handle ax, py::handle look) {
    return py::make_tuple(look, canvas.attr("get_width_height")(), fig.attr("dpi"), ax.attr("bbox").attr("bounds"),
                          ax.attr("get_xlim")(), ax.attr("get_ylim")());
}

// The cache of one axes of the figure: its artists, the order they and what
// lies over them are drawn in, the background, the box and what the blit draws.
py::object entryOf(py::handle st, py::handle ax) {
    py::dict panels = st["panels"];
    if (panels.contains(ax)) return panels[ax];
    py::dict e("ax"_a = ax, "bg"_a = py::none(), "capture"_a = false, "key"_a = py::none(), "arts"_a = py::none(),
               "order"_a = py::list(), "last"_a = py::none(), "others"_a = false);
    panels[ax] = e;
    return e;
}

// The suffix of entry e's axes, its artists as kept, the axes still in the figure.
py::object suffixOf(py::handle fig, py::handle e) {
    py::object ax = e["ax"];
    if (!PySequence_Contains(py::list(fig.attr("axes")).ptr(), ax.ptr())) return py::none();
    return suffix(fig, ax, py::set(py::object(e["arts"])), truthy(py::object(e["others"])));
}

// The view backgrounds asked for, taken; false where the figure changed
// meanwhile (to be drawn whole).
bool viewTaken(py::handle canvas, py::handle renderer, py::handle panels) {
    py::object fig = canvas.attr("figure");
    for (auto kv : py::reinterpret_borrow<py::dict>(panels)) {
        if (!view::unask(kv.second)) continue;
        py::object order = suffix(fig, kv.first, py::set(py::object(kv.second["varts"])), false);
        if (!view::taken(canvas, renderer, kv.first, kv.second, order)) return false;
    }
    return true;
}

// draw_event of the canvas.  After show's own whole drawing (the artists of
// the entries asked for and what lies over them left out as animated) it
// caches their backgrounds, then draws them; after any other drawing every
// cache is dropped.
void onDraw(py::handle event) {
    py::object canvas = event.attr("canvas");
    py::object st = vx::getattr(canvas, kState, py::none());
    if (st.is_none()) return;
    py::object fig = canvas.attr("figure");
    py::list asked;
    py::list axes = builtin("sorted")(fig.attr("axes"), "key"_a = mpl("operator", "attrgetter")("zorder"));
    py::dict panels = st["panels"];
    for (auto kv : panels) {
        kv.second["bg"] = py::none();
        kv.second["last"] = limits(kv.first);
    }
    view::drop(panels);
    if (truthy(canvas.attr("is_saving")())) return;
    if (!viewTaken(canvas, event.attr("renderer"), panels)) {
        fig.attr("draw")(event.attr("renderer"));
        return;
    }
    for (py::handle ax : axes)  // in the figure's order
        if (panels.contains(ax) && truthy(py::object(panels[ax]["capture"]))) asked.append(panels[ax]);
    if (count(asked) == 0) return;
    py::object renderer = event.attr("renderer");
    for (py::handle e : asked) {
        e["capture"] = false;
        setAnimated(e["order"], false);
    }
    // the figure changed meanwhile, or an axes drawn later reaches one asked
    // for: drawn whole again
    py::list nows;
    for (py::handle e : asked) {
        py::object now = suffixOf(fig, e);
        if (now.is_none() || !eq(now, e["order"]) || covered(fig, e["ax"], renderer)) {
            fig.attr("draw")(renderer);
            return;
        }
        nows.append(now);
    }
    // every background first, then what lies over it
    py::list boxes, plans, texts;
    for (py::handle e : asked) {
        py::list plan, text;
        py::set own = py::set(py::object(e["arts"]));
        py::object box = parts(e["order"], plan, text) ? region(fig, plan, own, renderer) : py::object(py::none());
        e["bg"] = box.is_none() ? py::object(py::none()) : py::object(canvas.attr("copy_from_bbox")(box));
        boxes.append(box);
        plans.append(plan);
        texts.append(text);
    }
    for (size_t i = 0; i < size_t(count(asked)); ++i) {
        for (py::handle a : nows[i]) a.attr("draw")(renderer);
        fresh(fig, asked[i]["ax"]);
    }
    py::list kept;  // boxes of the caches kept: one blit must not touch another's box
    for (size_t i = 0; i < size_t(count(asked)); ++i) {
        py::object e = asked[i], box = boxes[i];
        bool apart = !py::object(e["bg"]).is_none() && !reached(texts[i], box, renderer);
        for (py::handle other : kept) apart = apart && !truthy(other.attr("overlaps")(box));
        if (!apart) {
            e["bg"] = py::none();
            continue;
        }
        kept.append(box);
        e["pad"] = box;
        e["plan"] = plans[i];
        e["key"] = key(canvas, fig, e["ax"], e["look"]);
    }
}

py::object state(const Call& c, py::handle canvas) {
    py::object st = vx::getattr(canvas, kState, py::none());
    if (!st.is_none()) return st;
    st = py::dict("panels"_a = py::dict());
    py::setattr(canvas, kState, st);
    static py::object* fn = new py::object(
        makeFunction("on_draw", "QvPlot.on_draw", body(onDraw), {"event"}, Policy(), c.globals(), c.g("__name__")));
    canvas.attr("mpl_connect")("draw_event", *fn);
    return st;
}

// Caching pays only while the limits hold: a background is taken when they
// are those of the last whole drawing (or on the first).
bool still(py::handle e) {
    py::object last = e["last"];
    return last.is_none() || eq(last, limits(e["ax"]));
}

// The other entries of the figure whose artists and what lies over them are
// as kept: asked for again with the whole drawing that follows; the others
// forgotten.
void rearm(py::handle st, py::handle fig, py::handle ax) {
    py::dict panels = st["panels"];
    py::list gone;
    for (auto kv : panels) {
        py::object e = py::reinterpret_borrow<py::object>(kv.second);
        if (kv.first.is(ax) || truthy(py::object(e["capture"]))) continue;
        py::object now = count(e["order"]) ? suffixOf(fig, e) : py::object(py::none());
        if (now.is_none() || !eq(now, e["order"]) ||
            covered(fig, kv.first, fig.attr("canvas").attr("get_renderer")())) {
            gone.append(kv.first);
        } else if (still(e)) {
            setAnimated(e["order"], true);
            e["capture"] = true;
        }
    }
    for (py::handle a : gone) PyDict_DelItem(panels.ptr(), a.ptr());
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

namespace {

// The Blits gathering the showings (null: each shown at once).
Blits* gathering = nullptr;

// showAll up to its whole drawing: true when blitted, else that drawing is
// readied.  The lines among `artists` drawn reduced where `reduce` (with c).
bool blitted(const Call* c, py::handle st, py::handle canvas, py::handle ax, py::handle artists, py::handle look,
             bool dirty, bool reduce) {
    py::object e = entryOf(st, ax);
    py::object fig = canvas.attr("figure");
    py::tuple arts(py::reinterpret_borrow<py::object>(artists));
    if (!dirty && !py::object(e["bg"]).is_none() && eq(py::object(e["arts"]), arts) &&
        eq(py::object(e["key"]), key(canvas, fig, ax, look))) {
        canvas.attr("restore_region")(py::object(e["bg"]));
        py::object renderer = canvas.attr("get_renderer")();
        py::object lines = e["lines"];
        for (py::handle a : py::object(e["plan"])) {
            if (contains(lines, a))
                drawLine(*c, st, ax, a);
            else
                a.attr("draw")(renderer);
        }
        if (gathering)
            gathering->boxes.append(e["pad"]);
        else
            canvas.attr("blit")(py::object(e["pad"]));
        fresh(fig, ax);
        return true;
    }
    bool held = view::held(ax, e, still(e));  // limits held again: the whole background pays
    if (!dirty && !held && view::shown(canvas, ax, e, arts, look)) return true;
    e["bg"] = py::none();
    view::forget(e);
    // asked for by another's drawing, with what it held then: its parts are
    // not animated while what it draws now is found
    if (truthy(py::object(e["capture"]))) {
        e["capture"] = false;
        setAnimated(e["order"], false);
    }
    py::set own(arts);
    bool whole = still(e) || held;
    py::object all =
        whole || view::moves(fig, ax) ? suffix(fig, ax, own, truthy(py::object(e["others"]))) : py::object(py::none());
    py::object ov = whole ? all : py::object(py::none());
    if (!ov.is_none() && covered(fig, ax, canvas.attr("get_renderer")())) ov = py::none();
    if (!ov.is_none()) {
        py::set lines;
        py::object line = mpl("matplotlib.lines", "Line2D");
        for (py::handle a : arts)
            if (reduce && c && py::isinstance(a, line)) lines.add(a);
        e["arts"] = arts;
        e["lines"] = lines;
        e["order"] = ov;
        e["look"] = look;
        setAnimated(ov, true);
        e["capture"] = true;
        rearm(st, fig, ax);
    } else {
        view::ask(fig, ax, e, arts, look, all);
    }
    return false;
}

// showAll, the lines among `artists` drawn reduced where `reduce`.
void shown(const Call& c, py::handle self, py::handle ax, py::handle artists, py::handle look, bool dirty,
           bool reduce) {
    py::object canvas = self.attr("chart");
    if (blitted(&c, state(c, canvas), canvas, ax, artists, look, dirty, reduce)) return;
    if (gathering)
        gathering->whole = true;
    else
        charts::redraw(self);  // run by the chart's showing: drawn now
}

// The places the chart's artists of entry e hold now among themselves in the
// axes: the kept order and plan take them (the chart moved them, no look
// changed, so their z-orders and what lies between them are as kept).
void follow(py::handle e, py::handle ax, py::handle artists) {
    py::set own(py::reinterpret_borrow<py::object>(artists));
    if (py::object(e["bg"]).is_none() || !eq(py::set(py::object(e["arts"])), own)) return;
    py::list children = ax.attr("_children");
    py::dict rank;
    for (size_t i = 0; i < size_t(count(children)); ++i)
        if (contains(own, children[i])) rank[children[i]] = py::make_tuple(children[i].attr("get_zorder")(), i);
    for (const char* k : {"order", "plan"}) {
        py::list l = e[k];
        py::list moved =
            builtin("sorted")(builtin("filter")(own.attr("__contains__"), l), "key"_a = rank.attr("__getitem__"));
        for (size_t n = 0, j = 0; n < size_t(count(l)); ++n)
            if (contains(own, l[n])) l[n] = moved[j++];
    }
    e["arts"] = py::tuple(py::reinterpret_borrow<py::object>(artists));
}

}  // namespace

void showAll(const Call& c, py::handle self, py::handle ax, py::handle artists, py::handle look, bool dirty) {
    shown(c, self, ax, artists, look, dirty, false);
}

void show(const Call& c, py::handle self, py::handle ax, py::handle line, py::handle look, bool dirty) {
    shown(c, self, ax, py::make_tuple(line), look, dirty, true);
}

Blits::Blits() : was_(gathering) { gathering = this; }

Blits::~Blits() { gathering = was_; }

void Blits::show(py::handle self) {
    gathering = was_;
    if (whole) {
        charts::redraw(self);
        return;
    }
    if (count(boxes) == 0) return;
    py::object box =
        count(boxes) == 1 ? py::object(boxes[0]) : mpl("matplotlib.transforms", "Bbox").attr("union")(boxes);
    self.attr("chart").attr("blit")(box);
}

void drawWhole(py::handle canvas) {
    py::object st = vx::getattr(canvas, kState, py::none());
    // a capture asked for and not done (the drawing failed or drew nothing)
    // leaves nothing animated
    auto unasked = [&] {
        if (st.is_none()) return;
        for (auto kv : py::dict(st["panels"])) {
            view::unask(kv.second);
            if (!truthy(py::object(kv.second["capture"]))) continue;
            kv.second["capture"] = false;
            setAnimated(kv.second["order"], false);
        }
    };
    try {
        canvas.attr("draw")();
    } catch (...) {
        unasked();
        throw;
    }
    unasked();
}

void ready(const Call& c, py::handle canvas) { state(c, canvas); }

void showOver(py::handle self, py::handle ax, py::handle artists, py::handle look, bool dirty) {
    py::object canvas = self.attr("chart");
    py::object st = vx::getattr(canvas, kState, py::none());
    if (!st.is_none()) {
        py::object e = entryOf(st, ax);
        e["others"] = true;
        follow(e, ax, artists);
        if (blitted(nullptr, st, canvas, ax, artists, look, dirty, false)) return;
    }
    drawWhole(canvas);
}

}  // namespace vx::blit
