// Sub-plot grid: a grid of axes, each with its own limits, style and curve.
#include "../../core/convert.h"
#include "../QvPlotBlit.h"
#include "../bars.h"
#include "../logcharts.h"
#include "../ownlook.h"
#include "../plotargs.h"
#include "../redraw.h"
#include "../view.h"
#include "args.h"
#include "inplace.h"
#include "ops.h"

using namespace pybind11::literals;
using py::handle;

namespace vx::panels {

namespace {

const char* const kDrawCalls[] = {"plot", "stem", "semilogx", "semilogy", "loglog"};

// A line drawing is a list of lines; a stem drawing removes itself.
void removeDrawing(handle d) {
    if (PyList_Check(d.ptr())) {
        for (handle line : py::reinterpret_borrow<py::list>(d)) line.attr("remove")();
    } else {
        d.attr("remove")();
    }
}

// The curve (t, x) of every data setter, checked before any drawing is
// removed: data as matplotlib takes it (masks kept) in shapes the axes'
// drawing call takes.
plotargs::Data pair(const Call& c, handle t, handle x, bool stems) {
    return plotargs::curve(c.qualname(), t, x, stems ? plotargs::Draw::stems : plotargs::Draw::lines,
                           plotargs::IntX::value);
}

// Whether axes k of the grid draws stems.
bool stemsAt(handle self, handle k) { return eq(self.attr("style")[sub(k, one())], py::int_(1)); }

// Whether the x (X) or y axis of panel i is log: made so by a drawing, or
// to be by the panel's style.
bool logPanel(handle self, handle i, bool X) {
    py::object ax = self.attr("axes")[i];
    if (eq(ax.attr(X ? "get_xscale" : "get_yscale")(), py::str("log"))) return true;
    py::object style = vx::getattr(self, "style", py::none());  // QvSubPlots has none
    PyObject* got = style.is_none() ? nullptr : PyObject_GetItem(style.ptr(), i.ptr());
    if (!got) {  // no style, or a list too short: that panel draws as its calls say
        if (PyErr_Occurred()) dropException();
        return false;
    }
    py::object s = py::reinterpret_steal<py::object>(got);
    return X ? eq(s, py::int_(2)) || eq(s, py::int_(4)) : eq(s, py::int_(3)) || eq(s, py::int_(4));
}

// The drawing call (0 ... 4) of panel i's style, -1 where it draws nothing.
int styleAt(handle self, handle i) {
    py::object style = vx::getattr(self, "style", py::none());  // QvSubPlots has none
    PyObject* got = style.is_none() ? nullptr : PyObject_GetItem(style.ptr(), i.ptr());
    if (!got) {
        if (PyErr_Occurred()) dropException();
        return -1;
    }
    py::object s = py::reinterpret_steal<py::object>(got);
    for (int n = 0; n < 5; ++n)
        if (eq(s, py::int_(n))) return n;
    return -1;
}

// Data panel i could not show on its log axes (those of drawing call S, or
// made log before) refused as the log charts refuse it (plotargs::logAxes
// over the panel's pairs, a pending limit call's pair included), before
// anything changes.
void logData(const Call& c, handle self, handle i, handle t, handle x, int S) {
    // a drawing call sets both scales of its panel
    bool lx = S < 0 ? logPanel(self, i, true) : S == 2 || S == 4,
         ly = S < 0 ? logPanel(self, i, false) : S == 3 || S == 4;
    if (!lx && !ly) return;
    plotargs::logAxes(c.qualname(), plotargs::panelPairsFound(self, i), t, x, lx, ly);
}

// logData for panel k where it exists (the body reports one that does not).
void logDataAt(const Call& c, handle self, handle k, handle t, handle x, int S) {
    py::object i = sub(k, one());
    PyObject* ax = PyObject_GetItem(self.attr("axes").ptr(), i.ptr());
    if (!ax) {
        dropException();
        return;
    }
    Py_DECREF(ax);
    logData(c, self, i, t, x, S < 0 ? styleAt(self, i) : S);
}

// What a panel's view is made from at the showing: its limit pairs set
// since (last unequal pair of each axis, or None), whether it was drawn on
// since (scaled to its drawings, its log axes' stored pairs applied again),
// the artists of its line drawing whose look is then kept (vx::own), and
// whether they took new points in place (their ticks then made fresh).
constexpr const char* kPanels = "_vexa_panels";
// The panels whose line alone took new points since the last showing: a
// dict {i: line}, or None.
constexpr const char* kMoved = "_vexa_moved";

// The record [pair x, pair y, drawn, kept, in place] of panel i's view, made where it has none.
py::list viewOf(handle self, handle i) {
    py::object d = vx::getattr(self, kPanels, py::none());
    if (d.is_none()) {
        d = py::dict();
        self.attr(kPanels) = d;
    }
    py::dict panels = py::reinterpret_borrow<py::dict>(d);
    if (!panels.contains(i)) {
        py::list rec;
        for (int n = 0; n < 5; ++n) rec.append(py::none());
        panels[i] = rec;
    }
    return panels[i];
}

// Whether panel i was drawn on since the last making of its view.
bool drawnOn(handle self, handle i) {
    py::object d = vx::getattr(self, kPanels, py::none());
    if (d.is_none()) return false;
    py::dict panels = py::reinterpret_borrow<py::dict>(d);
    return panels.contains(i) && truthy(py::object(panels[i])[py::int_(2)]);
}

// The view of each panel the calls touched, made once from what it holds:
// a limit pair set since applied, else, on a log axis of a panel drawn on,
// its stored pair again (a limit at or below 0 there is ignored and that end
// follows the data).
void panelViews(handle self) {
    py::object d = vx::getattr(self, kPanels, py::none());
    if (d.is_none()) return;
    self.attr(kPanels) = py::none();
    for (auto [i, rec] : py::reinterpret_borrow<py::dict>(d)) {
        py::object ax = self.attr("axes")[i];
        py::object pairs[2];  // x, y
        for (bool X : {true, false}) {
            py::object& p = pairs[X ? 0 : 1];
            p = rec[py::int_(X ? 0 : 1)];
            if (p.is_none() && truthy(rec[py::int_(2)])) {
                py::object A = self.attr(X ? "t1" : "x1")[i], B = self.attr(X ? "t2" : "x2")[i];
                if (ne(A, B) && eq(ax.attr(X ? "get_xscale" : "get_yscale")(), py::str("log")))
                    p = py::make_tuple(A, B);
            }
            // an axis a pair sets is not scaled to the data first
            if (!p.is_none()) ax.attr(X ? "set_autoscalex_on" : "set_autoscaley_on")(false);
        }
        if (truthy(rec[py::int_(2)])) {  // drawn on: scaled to its drawings, once
            vx::charts::dropScaling(ax);
            ax.attr("autoscale_view")();
        }
        py::object kept = rec[py::int_(3)];
        if (!kept.is_none()) {  // the look of its new drawing kept; an update in place found it as kept
            if (truthy(rec[py::int_(4)]))
                own::freshTicks(ax);  // (a look changed since is found by the next update: drawn anew)
            else
                own::keep(ax, kept);
        }
        for (bool X : {true, false})
            if (const py::object& p = pairs[X ? 0 : 1]; !p.is_none())
                vx::charts::applyPair(ax, X ? "set_xlim" : "set_ylim", p[py::int_(0)], p[py::int_(1)]);
    }
}

// The views made after drawing calls that show nothing themselves.
void panelsMade(handle self) { panelViews(self); }

// The views of the panels the calls touched, made once.
void panelsViewed(handle self) {
    panelViews(self);
    vx::charts::viewMade(self);
}

// The grid's pixels after its calls: where the calls only put new points
// into the lines of panels, each such line drawn over its panel's kept
// background (vx::blit; whole where anything else changed), else the
// figure drawn whole.
void panelsShown(handle self) {
    std::optional<vx::charts::ViewMark> m = vx::charts::takeView(self);
    if (!m) return;
    py::object moved = vx::getattr(self, kMoved, py::none());
    if (!moved.is_none()) self.attr(kMoved) = py::none();
    if (m->rebuilt || !m->call || moved.is_none()) {
        vx::charts::redraw(self);
        return;
    }
    vx::blit::Blits blits;  // the panels' boxes blitted as one
    for (auto [i, line] : py::reinterpret_borrow<py::dict>(moved)) {
        py::object ax = self.attr("axes")[i];
        vx::blit::showAll(*m->call, self, ax, py::make_tuple(line), py::getattr(ax, kDrawn), m->dirty);
    }
    blits.show(self);
}

// Panel i's line took new points: the showing may draw it over its panel
// alone, unless another line of the panel moved too.
void noteMove(const Call& c, handle self, handle i, handle line) {
    py::object was = vx::getattr(self, kMoved, py::none());
    if (was.is_none()) {
        was = py::dict();
        self.attr(kMoved) = was;
    }
    py::dict moves = py::reinterpret_borrow<py::dict>(was);
    if (moves.contains(i) && !py::object(moves[i]).is(line)) vx::charts::markView(c, self, true);
    moves[i] = line;
}

template <int S>
void drawing(Call& c, handle self, handle k, handle t0, handle x0) {
    auto [t, x] = pair(c, t0, x0, S == 1);
    py::object i = sub(k, one());
    logDataAt(c, self, k, t, x, S);
    py::object curve = self.attr("curve");
    py::object old = curve[i];
    py::object ax = self.attr("axes")[i];
    py::object cf3 = self.attr("cf3");
    vx::charts::markView(c, self, false);
    py::list rec = viewOf(self, i);
    rec[2] = py::bool_(true);
    rec[3] = py::none();
    vx::charts::dropScaling(ax);  // the panel's view is made once, at the showing
    if (S != 1 && !isInt(old) && lineInPlace(ax, old, S, cf3, t, x)) {
        py::object line = py::reinterpret_borrow<py::list>(old)[0];
        rec[3] = py::make_tuple(line);
        rec[4] = py::bool_(true);
        noteMove(c, self, i, line);
        drawOnce(self, panelsMade);
        return;
    }
    vx::charts::markView(c, self, true);
    if (S == 1 && !isInt(old) && stemInPlace(ax, old, cf3, t, x)) {
        rec[3] = py::tuple(old);
        rec[4] = py::bool_(true);
        drawOnce(self, panelsMade);
        return;
    }
    ax.attr(kDrawn) = py::none();
    if (!isInt(old)) {
        removeDrawing(old);
        curve[i] = py::int_(0);
        ax.attr("relim")();  // the range fits the drawings left, not the removed one
        vx::charts::freshView(ax);
    }
    vx::charts::setScales(ax, S == 2 || S == 4, S == 3 || S == 4);  // as a new panel drawn by that call
    if (S == 1)
        curve[i] = ax.attr("stem")(t, x, cf3, "markerfmt"_a = " ", "basefmt"_a = py::none());
    else
        curve[i] = ax.attr(kDrawCalls[S])(t, x, cf3);
    py::object drawn = curve[i];
    if (S != 1 && PyList_Check(drawn.ptr()) && py::len(drawn) == 1) {
        rec[3] = py::tuple(drawn);
        rec[4] = py::bool_(false);
        ax.attr(kDrawn) = py::make_tuple(S, cf3, py::reinterpret_borrow<py::list>(drawn)[0]);
    } else if (S == 1) {
        rec[3] = py::tuple(drawn);
        rec[4] = py::bool_(false);
        ax.attr(kDrawn) = py::make_tuple(S, cf3, drawn);
    }
    drawOnce(self, panelsMade);
}

template <bool X>
void subLimit(Call& c, handle self, handle k, handle a, handle b) {
    const char* lo = X ? "t1" : "x1";
    const char* hi = X ? "t2" : "x2";
    py::object i = sub(k, one());
    // a panel drawn on since the last showing is scaled there: no scaling now
    if (drawnOn(self, i)) vx::charts::dropScaling(self.attr("axes")[i]);
    if (ne(a, b))
        vx::charts::checkLogPair(c.qualname(), self.attr("axes")[i], X, logPanel(self, i, X), X ? "tt1" : "xx1", a,
                                 X ? "tt2" : "xx2", b);
    vx::charts::markView(c, self, true);
    self.attr(lo)[i] = a;
    self.attr(hi)[i] = b;
    plotargs::panelPairStored(self, i, X, a, b);
    py::object A = self.attr(lo)[i], B = self.attr(hi)[i];
    if (ne(A, B)) viewOf(self, i)[X ? 0 : 1] = py::make_tuple(A, B);
    vx::charts::show<panelsViewed, panelsShown>(self);
}

void subValue2DX(Call& c, handle self, handle k, handle t0, handle x0) {
    auto [t, x] = pair(c, t0, x0, stemsAt(self, k));
    logDataAt(c, self, k, t, x, -1);
    py::object i = sub(k, one());
    py::object s = self.attr("style")[i];
    // a figure changed since its last drawing (by any call or the script) is drawn whole
    vx::charts::markView(c, self, vx::blit::changed(self.attr("chart").attr("figure")));
    for (int n = 0; n < 5; ++n) {
        if (eq(s, py::int_(n))) {
            self.attr(kDrawCalls[n])(k, t, x);
            break;
        }
    }
    vx::charts::show<panelsViewed, panelsShown>(self);
}

// draw(): the figure drawn whole, the views of the panels drawn on made first.
void subDraw(Call& c, handle self) {
    vx::charts::markView(c, self, true);
    vx::charts::show<panelsViewed, panelsShown>(self);
}

template <int K>
void subValue2D(Call& c, handle self, handle t0, handle x0) {
    auto [t, x] = pair(c, t0, x0, stemsAt(self, py::int_(K)));
    logDataAt(c, self, py::int_(K), t, x, -1);
    self.attr("setValue2DX")(K, t, x);
}

// The check of setValue2D<K>, run on the calling thread before the hand-over.
template <int K>
py::object subCheck(Call& c, handle self, handle t, handle x) {
    auto d = pair(c, t, x, stemsAt(self, py::int_(K)));
    logDataAt(c, self, py::int_(K), d.t, d.x, -1);
    return py::bool_(true);
}

// The checks of the calls that take a panel number k, run on the calling
// thread: the curve, and k read as the body reads it (IndexError).
void readAt(handle self, const char* list, handle i) { check(PyObject_GetItem(self.attr(list).ptr(), i.ptr())); }

void panelAt(handle self, handle k) {
    py::object i = sub(k, one());
    readAt(self, "curve", i);
    readAt(self, "axes", i);
}

template <int S>
py::object drawingCheck(Call& c, handle self, handle k, handle t, handle x) {
    auto d = pair(c, t, x, S == 1);
    panelAt(self, k);
    logDataAt(c, self, k, d.t, d.x, S);
    return py::bool_(true);
}

py::object subValue2DXCheck(Call& c, handle self, handle k, handle t, handle x) {
    auto d = pair(c, t, x, stemsAt(self, k));
    panelAt(self, k);
    logDataAt(c, self, k, d.t, d.x, -1);
    return py::bool_(true);
}

template <bool X>
py::object subLimitCheck(Call& c, handle self, handle k, handle a, handle b) {
    py::object i = sub(k, one());
    readAt(self, X ? "t1" : "x1", i);
    if (ne(a, b)) {
        readAt(self, "axes", i);
        vx::charts::checkLogPair(c.qualname(), self.attr("axes")[i], X, logPanel(self, i, X), X ? "tt1" : "xx1", a,
                                 X ? "tt2" : "xx2", b);
    }
    plotargs::panelPairChecked(self, i, X, a, b);  // the panel's data calls after it are judged by it
    return py::bool_(true);
}

}  // namespace

void subPlotState(handle self, handle cb1, handle cb2, handle cf1, handle cf2, handle cf3, handle style) {
    self.attr("cb1") = cb1;
    self.attr("cb2") = cb2;
    self.attr("cf1") = cf1;
    self.attr("cf2") = cf2;
    self.attr("cf3") = cf3;
    if (style) self.attr("style") = style;
    for (const char* n : {"t1", "t2", "x1", "x2", "curve"}) {
        py::list l;
        for (int i = 0; i < 16; ++i) l.append(0);
        self.attr(n) = l;
    }
}

py::list eightZeros() {
    py::list l;
    for (int i = 0; i < 8; ++i) l.append(0);
    return l;
}

void styleSubPlot(handle ax, handle cf1, handle cf2) {
    ax.attr("tick_params")("labelcolor"_a = cf1);
    ax.attr("grid")("color"_a = cf2, "linestyle"_a = "-.", "linewidth"_a = 0.5);
}

void subPlotAxes(handle self, handle fig, handle N, handle M, handle cb2, handle cf1, handle cf2) {
    py::object n = toSize(N, "QvSubPlot: N"), m = toSize(M, "QvSubPlot: M");
    py::object count = mul(n, m);
    if (gt(count, py::int_(8))) {
        n = py::int_(2);
        m = py::int_(1);
        count = py::int_(2);
    }
    py::list zero;
    zero.append(0);
    py::list axes = mul(zero, count);
    self.attr("axes") = axes;
    for (handle i : builtin("range")(count)) {
        py::object ax = fig.attr("add_subplot")(n, m, add(i, one()), "facecolor"_a = cb2);
        axes[i] = ax;
        styleSubPlot(ax, cf1, cf2);
    }
}

ClassDef& subPlot(ClassDef& k, Names names) {
    return defineAll(k, names, "sub-plot",
                     {{"setXlim",
                       [](ClassDef& c) {
                           c.def("setXlim", subLimit<true>, {"self", "k", "tt1", "tt2"}, SHOW | PER_PANEL | REDEFINES)
                               .check("setXlim", subLimitCheck<true>);
                       }},
                      {"setYlim",
                       [](ClassDef& c) {
                           c.def("setYlim", subLimit<false>, {"self", "k", "xx1", "xx2"}, SHOW | PER_PANEL | REDEFINES)
                               .check("setYlim", subLimitCheck<false>);
                       }},
                      {"setValue2D1",
                       [](ClassDef& c) {
                           c.def("setValue2D1", subValue2D<1>, {"self", P("t").any(), P("x").any()}, SHOW)
                               .check("setValue2D1", subCheck<1>);
                       }},
                      {"setValue2D2",
                       [](ClassDef& c) {
                           c.def("setValue2D2", subValue2D<2>, {"self", P("t").any(), P("x").any()}, SHOW)
                               .check("setValue2D2", subCheck<2>);
                       }},
                      {"setValue2D3",
                       [](ClassDef& c) {
                           c.def("setValue2D3", subValue2D<3>, {"self", P("t").any(), P("x").any()}, SHOW)
                               .check("setValue2D3", subCheck<3>);
                       }},
                      {"setValue2D4",
                       [](ClassDef& c) {
                           c.def("setValue2D4", subValue2D<4>, {"self", P("t").any(), P("x").any()}, SHOW)
                               .check("setValue2D4", subCheck<4>);
                       }},
                      {"setValue2DX",
                       [](ClassDef& c) {
                           c.def("setValue2DX", subValue2DX, {"self", "k", P("t").any(), P("x").any()},
                                 SHOW | PER_PANEL)
                               .check("setValue2DX", subValue2DXCheck);
                       }},
                      {"plot",
                       [](ClassDef& c) {
                           c.def("plot", drawing<0>, {"self", "k", P("t").any(), P("x").any()}, SHOW | PER_PANEL)
                               .check("plot", drawingCheck<0>);
                       }},
                      {"stem",
                       [](ClassDef& c) {
                           c.def("stem", drawing<1>, {"self", "k", P("t").any(), P("x").any()}, SHOW | PER_PANEL)
                               .check("stem", drawingCheck<1>);
                       }},
                      {"semilogx",
                       [](ClassDef& c) {
                           c.def("semilogx", drawing<2>, {"self", "k", P("t").any(), P("x").any()}, SHOW | PER_PANEL)
                               .check("semilogx", drawingCheck<2>);
                       }},
                      {"semilogy",
                       [](ClassDef& c) {
                           c.def("semilogy", drawing<3>, {"self", "k", P("t").any(), P("x").any()}, SHOW | PER_PANEL)
                               .check("semilogy", drawingCheck<3>);
                       }},
                      {"loglog",
                       [](ClassDef& c) {
                           c.def("loglog", drawing<4>, {"self", "k", P("t").any(), P("x").any()}, SHOW | PER_PANEL)
                               .check("loglog", drawingCheck<4>);
                       }},
                      {"draw", [](ClassDef& c) { c.def("draw", subDraw, {"self"}, SHOW); }}});
}

}  // namespace vx::panels
