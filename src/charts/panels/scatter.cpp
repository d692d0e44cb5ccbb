// Scatter chart: colour-mapped and plain point sets, kept for the pop-up.
#include "../QvPlotBlit.h"
#include "../bars.h"
#include "../ownlook.h"
#include "../plotargs.h"
#include "../redraw.h"
#include "../view.h"
#include "args.h"
#include "ops.h"

#include "../../core/convert.h"
#include "../../core/ndbuf.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

using namespace pybind11::literals;
using py::handle;

namespace vx::panels {

namespace {

// What an update in place keeps on the axes after a full redraw drew one
// point set: (collection, mapped, its number of points, the colour asked for
// as RGBA (None: the default), the collection's look when drawn).
constexpr const char* kKept = "_vexa_scatter";

// The collection's look a script can change and a full redraw makes anew;
// colours as asked for (a mapped set's drawn colours follow its data).
py::object collectionLook(handle col) {
    py::list out;
    auto list = [](py::object v) { return vx::hasattr(v, "tolist") ? py::object(v.attr("tolist")()) : v; };
    for (const char* n : {"_original_facecolor", "_original_edgecolor", "_linewidths", "_linestyles", "_antialiaseds",
                          "_hatch", "_capstyle", "_joinstyle", "_urls", "_pickradius"})
        out.append(list(vx::getattr(col, n, none())));
    for (const char* n : {"get_sizes", "get_alpha", "get_visible", "get_zorder", "get_clip_on", "get_label",
                          "get_rasterized", "get_path_effects", "get_sketch_params", "get_snap", "get_agg_filter",
                          "get_animated", "get_gid", "get_url", "get_in_layout", "get_picker"})
        out.append(list(col.attr(n)()));
    py::list paths;
    for (handle p : col.attr("get_paths")())
        paths.append(
            py::make_tuple(p.attr("vertices").attr("tobytes")(),
                           p.attr("codes").is_none() ? none() : py::object(p.attr("codes").attr("tobytes")())));
    out.append(paths);
    out.append(col.attr("get_transform")().attr("__class__").attr("__name__"));
    out.append(py::bool_(col.attr("get_offset_transform")().is(col.attr("axes").attr("transData"))));
    py::object box = col.attr("get_clip_box")();
    out.append(box.is_none() ? none() : py::object(box.attr("bounds")));
    py::object clip = col.attr("get_clip_path")();
    out.append(py::bool_(!clip.is_none()));
    return py::tuple(out);
}

py::object rgba(handle c) {
    if (c.is_none()) return none();
    return import("matplotlib.colors").attr("to_rgba_array")(c).attr("tolist")();
}

void forgetSet(handle ax) { ax.attr(kKept) = none(); }

// After a full redraw's scatter: what an update in place needs kept.
void recordSet(handle ax, handle col, bool mapped, handle colour) {
    py::list cols = ax.attr("collections");
    if (py::len(cols) != 1 || !py::object(cols[0]).is(col)) return;
    long n = py::len(col.attr("get_offsets")());
    ax.attr(kKept) = py::make_tuple(col, py::bool_(mapped), n, rgba(colour), collectionLook(col));
}

// The set the chart's last full redraw drew while the axes hold only it:
// what recordSet kept; else None.
py::object ownSet(handle ax) {
    py::object made = vx::getattr(ax, kKept, none());
    if (made.is_none()) return made;
    py::list cols = ax.attr("collections");
    if (py::len(cols) != 1 || !py::object(cols[0]).is(made[py::int_(0)]) || !charts::bareAxes(ax, {"collections"}))
        return none();
    return made;
}

// Whether the figure shows only what the chart itself set: unchanged since
// it was drawn, or since the first of the chart's calls still to be shown,
// or made anew by one of them.
bool figureOwn(handle self, handle fig) {
    std::optional<charts::ViewMark> m = charts::viewMarked(self);
    if (m) return m->rebuilt || !m->dirty;
    return !vx::blit::changed(fig);
}

// Whether a replacing call may put its points into the set of the last full
// redraw: axes that hold only it, of the same kind and number of points,
// every value finite (1-D numbers, not masked) and, for a plain set, the
// same colour asked for, nothing else changed (vx::own).  Nothing touched.
bool movable(const Call& call, handle self, handle t, handle x, handle z, bool mapped) {
    py::object ax = self.attr("ax");
    py::object made = ownSet(ax);
    if (made.is_none() || truthy(made[py::int_(1)]) != mapped) return false;
    py::object fig = vx::getattr(self, "fig", none());
    if (fig.is_none() || !figureOwn(self, fig)) return false;
    py::object np = call.g("np");
    long n = made[py::int_(2)].cast<long>();
    if (charts::numericLength(np, t) != n || charts::numericLength(np, x) != n) return false;
    if (mapped && charts::numericLength(np, z) != n) return false;
    for (handle v : {t, x, mapped ? z : t})
        if (!truthy(np.attr("isfinite")(v).attr("all")())) return false;
    if (!mapped && !eq(made[py::int_(3)], rgba(z))) return false;
    return own::unchanged(ax, py::tuple()) && eq(made[py::int_(4)], collectionLook(made[py::int_(0)]));
}

// The kept set takes the new points (and values), the data limits those
// add_collection leaves on cleared axes.
void move(const Call& call, handle self, handle t, handle x, handle z, bool mapped) {
    py::object ax = self.attr("ax"), np = call.g("np");
    py::object col = ax.attr(kKept)[py::int_(0)];
    col.attr("set_offsets")(np.attr("column_stack")(py::make_tuple(t, x)));
    if (mapped) {  // as scatter maps a new set: a fresh norm, limits from zlow/zhigh or the values
        col.attr("set_array")(np.attr("asarray")(z, "dtype"_a = "float"));
        col.attr("set_cmap")(self.attr("cmap"));
        col.attr("set_norm")(none());
        if (ne(self.attr("zlow"), self.attr("zhigh"))) col.attr("set_clim")(self.attr("zlow"), self.attr("zhigh"));
        col.attr("autoscale_None")();
    }
    // the points' box and smallest positive coordinates (every point finite
    // here), in one pass over each coordinate
    double lo[2], hi[2], minpos[2];
    handle coords[2] = {t, x};
    for (int k = 0; k < 2; ++k) {
        F64In v = readF64(coords[k], np);
        lo[k] = minpos[k] = std::numeric_limits<double>::infinity();
        hi[k] = -lo[k];
        for (size_t i = 0; i < v.n; ++i) {
            double a = v.p[i];
            lo[k] = std::min(lo[k], a);
            hi[k] = std::max(hi[k], a);
            if (a > 0) minpos[k] = std::min(minpos[k], a);
        }
    }
    py::object f8 = np.attr("float64"), lim = ax.attr("dataLim");
    lim.attr("set_points")(
        np.attr("array")(py::make_tuple(py::make_tuple(lo[0], lo[1]), py::make_tuple(hi[0], hi[1])), "dtype"_a = f8));
    lim.attr("_minpos") = np.attr("array")(py::make_tuple(minpos[0], minpos[1]), "dtype"_a = f8);
    ax.attr("ignore_existing_data_limits") = false;
}

// Whether the view will turn an axis from scaling itself to its pair or back
// (part of the look an update in place needs kept).
bool turnsScaling(handle self, handle ax) {
    for (const char* a : {"x", "y"}) {
        std::string s(a);
        bool scaled = !ne(self.attr((s + "low").c_str()), self.attr((s + "high").c_str()));
        if (scaled != truthy(ax.attr(("get_autoscale" + s + "_on").c_str())())) return true;
    }
    return false;
}

// The view, made from all the chart holds: each axis at its pair where it
// differs, else scaled by matplotlib to every set shown.
void makeView(handle self, handle ax) {
    charts::viewFromScratch(ax);
    bool scaled[2] = {false, false};  // x, y: scaled to the data, in one autoscale_view
    for (const char* a : {"x", "y"}) {
        std::string s(a);
        py::object lo = self.attr((s + "low").c_str()), hi = self.attr((s + "high").c_str());
        if (ne(lo, hi))
            ax.attr(("set_" + s + "lim").c_str())(py::make_tuple(lo, hi));
        else
            scaled[s == "x" ? 0 : 1] = true;
    }
    charts::autoscaled(ax, scaled[0], scaled[1]);
}

// The view after the chart's calls, made once; a set made anew, or as the
// chart left it, kept so under it for the next call's update in place.
void viewed(handle self) {
    std::optional<charts::ViewMark> m = charts::viewMarked(self);
    if (!m) return;
    py::object ax = self.attr("ax");
    py::object made = ownSet(ax);
    bool rekeep = !m->remade && !made.is_none() && turnsScaling(self, ax) && own::unchanged(ax, py::tuple()) &&
                  eq(made[py::int_(4)], collectionLook(made[py::int_(0)]));
    makeView(self, ax);
    charts::viewMade(self);
    if (made.is_none()) return;
    if (!m->remade && m->call) own::freshTicks(ax);  // ticks as a plain redraw's
    if (m->remade || rekeep) own::keep(ax, py::tuple());
}

// The chart's pixels after its calls: where the axes hold only the set of
// the last full redraw, its points drawn over the kept background
// (vx::blit; whole where anything else changed), else the figure drawn
// whole.
void shown(handle self) {
    std::optional<charts::ViewMark> m = charts::takeView(self);
    if (!m) return;
    py::object ax = self.attr("ax");
    py::object made = ownSet(ax);
    if (!m->call || made.is_none()) {
        vx::charts::redraw(self);
    } else {
        vx::blit::showAll(*m->call, self, ax, py::make_tuple(made[py::int_(0)]), made[py::int_(1)],
                          m->dirty || m->rebuilt);
    }
}

// scatter of a colour-mapped set on target (the axes or pyplot)
py::object mapped(handle self, handle target, handle tt, handle ff, handle Z) {
    py::object zlow = self.attr("zlow"), zhigh = self.attr("zhigh");
    if (ne(zlow, zhigh))
        return target.attr("scatter")(tt, ff, "c"_a = Z, "vmin"_a = zlow, "vmax"_a = zhigh, "s"_a = self.attr("dot"),
                                      "cmap"_a = self.attr("cmap"));
    return target.attr("scatter")(tt, ff, "c"_a = Z, "s"_a = self.attr("dot"), "cmap"_a = self.attr("cmap"));
}

// The points and colours of a scatter as matplotlib's scatter takes them,
// checked before anything changes: t and x of one size (args::data: a mask
// kept, None a gap); c (None for the default) numbers for each point holding
// a finite value when mapped (Z of setValue3DC), else one colour or one for
// each point.
void points(const std::string& where, const char* tArg, handle t, const char* xArg, handle x, const char* cArg,
            handle c, bool mapped) {
    py::object T = plotargs::fits(where, tArg, t, args::data(where, tArg, t));
    py::object X = plotargs::fits(where, xArg, x, args::data(where, xArg, x));
    args::sameSize(where, tArg, T, xArg, X);
    if (c.is_none()) return;
    Py_ssize_t n = X.attr("size").cast<Py_ssize_t>();
    if (mapped && !PyUnicode_Check(c.ptr())) {
        py::object np = import("numpy");
        py::object a = np.attr("asanyarray")(c);
        std::string kind = py::str(a.attr("dtype").attr("kind"));
        if (kind == "O" || kind == "c" || kind == "M" || kind == "m") {  // None a gap; else refused with what to pass
            a = args::data(where, cArg, c);
            kind = py::str(a.attr("dtype").attr("kind"));
        }
        if (kind.find_first_of("biuf") == 0 && a.attr("size").cast<Py_ssize_t>() == n) {
            // scatter looks for a finite value to tell numbers from colour names
            if (a.attr("ndim").cast<int>() == 1 && n > 0 && !truthy(np.attr("isfinite")(a).attr("any")()))
                wrongArgument(PyExc_ValueError, where, cArg, "numbers with a finite value", c);
            return;
        }
    }
    args::colours(where, cArg, c, n);
}

// The colour range a mapped set is drawn with: zlow, zhigh from low to high
// (an equal pair: the set's own range), as matplotlib's norm takes it;
// ValueError naming where before anything is stored.
void colourRange(const std::string& where, handle self) {
    py::object lo = self.attr("zlow"), hi = self.attr("zhigh");
    if (ne(lo, hi) && gt(lo, hi))
        raise(PyExc_ValueError, where + ": zlow and zhigh must be a colour range from low to high, not " +
                                    std::string(py::repr(lo)) + " and " + std::string(py::repr(hi)));
}

template <bool Mapped>
void pointsCheck(Call& c, handle self, handle t, handle x, handle z) {
    if (Mapped) {
        points(c.qualname(), "tt", t, "ff", x, "Z", z, true);
        colourRange(c.qualname(), self);
    } else {
        points(c.qualname(), "t", t, "x", x, "c", z, false);
    }
}

void keep3(handle self, handle tt, handle ff, handle Z) {
    push(self, "tt", tt);
    push(self, "ff", ff);
    push(self, "Z", Z);
}

// A replacing call's set: its points into the drawn set where it can take
// them (movable), else the axes anew with it (draw: the new set, recorded);
// the view marked before anything changes, made once in the showing.
template <class Draw>
void replaced(const Call& call, handle self, handle t, handle x, handle z, bool mapped, Draw draw) {
    py::object ax = self.attr("ax");
    bool reuse = movable(call, self, t, x, z, mapped);
    charts::markView(call, self, !reuse);
    if (reuse) {
        move(call, self, t, x, z, mapped);
    } else {
        forgetSet(ax);
        vx::charts::clearAxes(ax);
        charts::viewFromScratch(ax);  // no scaling before the view: the showing makes it
        recordSet(ax, draw(ax), mapped, mapped ? none() : py::reinterpret_borrow<py::object>(z));
    }
    charts::show<viewed, shown>(self);
}

// An adding call's set drawn over what the axes hold.
template <class Draw>
void added(const Call& call, handle self, Draw draw) {
    charts::markView(call, self, false);
    py::object ax = self.attr("ax");
    forgetSet(ax);
    charts::viewFromScratch(ax);  // no scaling before the view: the showing makes it
    draw(ax);
    charts::show<viewed, shown>(self);
}

void setValue3DC(Call& c, handle self, handle tt, handle ff, handle Z) {
    // the points checked by the declared check, on the calling thread; the range again, as it runs
    colourRange(c.qualname(), self);
    replaced(c, self, tt, ff, Z, true, [&](handle ax) { return mapped(self, ax, tt, ff, Z); });
    self.attr("add") = 0;
    for (const char* n : {"tt", "ff", "Z"}) self.attr(n) = py::list();
    keep3(self, tt, ff, Z);
    self.attr("add") = 1;
}

void addValue3DC(Call& c, handle self, handle tt, handle ff, handle Z) {
    points(c.qualname(), "tt", tt, "ff", ff, "Z", Z, true);
    colourRange(c.qualname(), self);
    added(c, self, [&](handle ax) { return mapped(self, ax, tt, ff, Z); });
    keep3(self, tt, ff, Z);
    self.attr("add") = add(self.attr("add"), one());
}

void keep2(handle self, handle t, handle x) {
    push(self, "t", t);
    push(self, "x", x);
}

void setValue2D(Call& call, handle self, handle t, handle x, handle c) {
    // the points checked by the declared check, on the calling thread
    replaced(call, self, t, x, c, false, [&](handle ax) {
        return c.is_none() ? ax.attr("scatter")(t, x, "s"_a = self.attr("dot"))
                           : ax.attr("scatter")(t, x, "color"_a = c, "s"_a = self.attr("dot"));
    });
    self.attr("add1") = 0;
    self.attr("t") = py::list();
    self.attr("x") = py::list();
    keep2(self, t, x);
    self.attr("add1") = 1;
}

void addValue2D(Call& call, handle self, handle t, handle x, handle c) {
    points(call.qualname(), "t", t, "x", x, "c", c, false);
    py::object colour = c.is_none() ? py::object(self.attr("cf2")) : py::reinterpret_borrow<py::object>(c);
    added(call, self,
          [&](handle ax) { return ax.attr("scatter")(t, x, "color"_a = colour, "s"_a = self.attr("dot")); });
    keep2(self, t, x);
    self.attr("add1") = add(self.attr("add1"), one());
}

py::object scatterInner(Call& c, handle self, handle event) {
    if (!doubleClick(event)) return py::int_(0);
    py::object plt = c.g("plt");
    if (ne(self.attr("xlow"), self.attr("xhigh")))
        plt.attr("xlim")(py::make_tuple(self.attr("xlow"), self.attr("xhigh")));
    if (ne(self.attr("ylow"), self.attr("yhigh")))
        plt.attr("ylim")(py::make_tuple(self.attr("ylow"), self.attr("yhigh")));
    py::object range = builtin("range");
    if (gt(self.attr("add"), py::int_(0))) {
        py::object last;
        for (handle i : range(self.attr("add"))) {
            last = mapped(self, plt, self.attr("tt")[i], self.attr("ff")[i], self.attr("Z")[i]);
        }
        plt.attr("colorbar")(last);
        plt.attr("show")();
    }
    if (gt(self.attr("add1"), py::int_(0))) {
        for (handle i : range(self.attr("add1"))) plt.attr("scatter")(self.attr("t")[i], self.attr("x")[i]);
        plt.attr("show")();
    }
    return none();
}

}  // namespace

ClassDef& scatter(ClassDef& k, Names names) {
    return defineAll(k, names, "scatter",
                     {{"setInner",
                       [](ClassDef& c) {
                           c.def("setInner", scatterInner, {"self", "event"}, inner(c));
                       }},
                      {"setValue3DC",
                       [](ClassDef& c) {
                           c.def("setValue3DC", setValue3DC, {"self", P("tt").any(), P("ff").any(), P("Z").any()}, SHOW)
                               .check("setValue3DC", pointsCheck<true>);
                       }},
                      {"addValue3DC",
                       [](ClassDef& c) {
                           c.def("addValue3DC", addValue3DC, {"self", P("tt").any(), P("ff").any(), P("Z").any()}, ADD)
                               .check("addValue3DC", pointsCheck<true>);
                       }},
                      {"setValue2D",
                       [](ClassDef& c) {
                           c.def("setValue2D", setValue2D, {"self", P("t").any(), P("x").any(), {"c", nullptr}}, SHOW)
                               .check("setValue2D", pointsCheck<false>);
                       }},
                      {"addValue2D",
                       [](ClassDef& c) {
                           c.def("addValue2D", addValue2D, {"self", P("t").any(), P("x").any(), {"c", nullptr}}, ADD)
                               .check("addValue2D", pointsCheck<false>);
                       }},
                      {"reDraw", [](ClassDef& c) { c.def("reDraw", draw, {"self"}, SHOW); }}});
}

}  // namespace vx::panels
