// The common body of the Qt matplotlib 2-D charts (QvPlot, QvStem, the log
// charts and QvPlotBar): construction, zoom buttons, limit setters, the
// pop-up and resize.  Each class adds its own setValue2D and setInner.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "../charts/chartparams.h"
#include "../charts/plotargs.h"
#include "../toolkit/qt/control.h"

namespace vx::chart2d {

using py::handle;

struct Kind {
    const char* draw;  // the plotting call of ax and plt: plot, stem, semilogx ...
    bool zoomed;       // setValue2D shows the pairs times the zoom factors
    bool traces;       // tt, xx: the extra traces
};

// The constructor of all six: geometry, pairs, data, colours, the chart host
// with one axes, the initial limits and data, the five buttons, setStyle.
void init(vx::Call& c, const Kind& kind, handle self, handle win, handle x0, handle y0, handle w, handle h,
          handle title, handle cb1, handle cb2, handle cf1, handle cf2, handle cf3, handle xlow, handle xhigh,
          handle ylow, handle yhigh, handle xarray, handle yarray, handle rx, handle ry);

// setValue2D(t, x): stores t and x; an int x draws nothing; the line kinds'
// setLine; QvStem's setStems; QvPlotBar's bars take the new heights in place
// (charts::bars::movable), else are drawn anew with the title, in cf3, with
// the grid; every kind is shown through its view (show).
void setValue2D(vx::Call& c, const Kind& kind, handle self, handle t, handle x);
// Chart data as the value road takes arrays: each argument through
// numpy.asarray (numbers of one dimension or more), else refused with a
// message naming the call and the argument.  When noData is an int (the
// charts' "no data") every argument stays as given.
void arrays(const vx::Call& c, handle noData, std::initializer_list<std::pair<const char*, py::object*>> args);
// The data of setValue2D: an int x is no data; else t and x as the kind's
// drawing call takes them (plotargs::curve) and with values its log axes
// can show (plotargs::logAxes).
struct Data {
    py::object t, x;
};
Data data(const vx::Call& c, const Kind& kind, handle self, handle t, handle x);
// A limit or zoom body ran: the data a check found good before it is
// checked again by its body (data() takes a check's data only while none ran).
void limitsChanged();
vx::plotargs::Draw drawOf(const Kind& kind);
// The checks run on the calling thread before the hand-over (ClassDef::check):
// setValue2D's (t, x), setValue2DX's (dx, x); False for an int x (a no-op).
py::object checkPair(vx::Call& c, const Kind& kind, handle self, handle t, handle x);
py::object checkStepped(vx::Call& c, const Kind& kind, handle self, handle dx, handle x);
// setInner(event): the data and (QvPlot) its traces at the stored limits in
// pyplot's current figure, grid, show; 0 for a press that is no double click.
py::object setInner(vx::Call& c, const Kind& kind, handle self, handle event);

// The abscissa 0, dx, 2 dx, ... : np.arange(len(x)) * dx.
py::object abscissa(vx::Call& c, handle dx, handle x);

// Limits of a differing pair, times the factor when kind.zoomed.
void applyLimits(const Kind& kind, handle self, handle ax);
// The length of v when it is a 1-D numeric sequence with items, else -1.
long numeric(handle np, handle v);
// True when ax holds no artists but in its lists named in `held`, no legend,
// no axis labels and no side titles.
bool bare(handle ax, std::initializer_list<std::string_view> held);
// What a full redraw draws with (title, colours, scales, the title shown); a
// later update in place needs it unchanged.
py::object madeLook(handle self, handle ax);
// The title and colours a redraw draws with (part of madeLook).
py::object lookOf(handle self);
// A limit that would reach the axes: false for inf and nan.  What float()
// refuses is left to matplotlib.
bool finiteLimit(handle v);
// Whether the kind draws its x (logT) or y (logX) axis log.
bool logT(const Kind& kind);
bool logX(const Kind& kind);
// The line kinds (plot and the log calls; not stem, not bar).
bool lineKind(const Kind& kind);
// The line kinds' roads (chart2d_inplace.cpp): each stores its data or pair,
// puts the data into the drawn curve (a new plot where the axes hold anything
// else) and asks for the showing (show), which makes the view (scales,
// limits) once from all the chart holds and draws, only the curve where
// nothing else changed (vx::blit).
void setLine(vx::Call& c, const Kind& kind, handle self, handle t, handle x);
// QvStem's: the stems take the new data in place while both pairs are set.
void setStems(vx::Call& c, const Kind& kind, handle self, handle t, handle x);
void addLine(vx::Call& c, const Kind& kind, handle self, handle t, handle x);
// show serves every kind (QvPlotBar's: charts::bars::show).
void show(const Kind& kind, handle self);

// Operations every class binds unchanged.  buttons: setStyle, reSet, upDown,
// downDown, leftDown, rightDown, in this order.
void setStyle(handle self);
// A zoom button: the factor of axis X times m; reSet: both factors 1.
void zoomOf(const Kind& kind, handle self, bool X, double m);
void reSetOf(const Kind& kind, handle self);
template <const Kind& K>
void reSetAs(handle self) {
    reSetOf(K, self);
}
template <const Kind& K, bool X, bool In>
void zoomAs(handle self) {
    zoomOf(K, self, X, In ? 0.8 : 1.25);
}
template <const Kind& K>
void buttons(vx::ClassDef& cls) {
    const unsigned slot = vx::GUARD | vx::COUNT;
    cls.def("setStyle", setStyle, {"self"}, vx::SHOW)
        .def("reSet", reSetAs<K>, {"self"}, slot)
        .def("upDown", zoomAs<K, false, true>, {"self"}, slot)
        .def("downDown", zoomAs<K, false, false>, {"self"}, slot)
        .def("leftDown", zoomAs<K, true, true>, {"self"}, slot)
        .def("rightDown", zoomAs<K, true, false>, {"self"}, slot);
}

// __init__ with the six classes' parameters, for the chart kind K.
template <const Kind& K>
void initAs(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle title, handle cb1,
            handle cb2, handle cf1, handle cf2, handle cf3, handle xlow, handle xhigh, handle ylow, handle yhigh,
            handle xarray, handle yarray, handle rx, handle ry) {
    init(c, K, self, win, x0, y0, w, h, title, cb1, cb2, cf1, cf2, cf3, xlow, xhigh, ylow, yhigh, xarray, yarray, rx,
         ry);
}
template <const Kind& K>
void setValue2DAs(vx::Call& c, handle self, handle t, handle x) {
    Data d = data(c, K, self, t, x);
    setValue2D(c, K, self, d.t, d.x);
}
// setValue2DFast(t, x): self.setValue2D with the data checked under its own name.
template <const Kind& K>
void setValue2DFastAs(vx::Call& c, handle self, handle t, handle x) {
    Data d = data(c, K, self, t, x);
    self.attr("setValue2D")(d.t, d.x);
}
// setValue2DX(dx, x) and setValue2DXFast(dx, x): the abscissa checked with x
// under the call's own name, then self.setValue2D, or self.setValue2DX (fast).
void stepped(vx::Call& c, const Kind& kind, handle self, handle dx, handle x, bool fast);
template <const Kind& K>
void setValue2DXAs(vx::Call& c, handle self, handle dx, handle x) {
    stepped(c, K, self, dx, x, false);
}
template <const Kind& K>
void setValue2DXFastAs(vx::Call& c, handle self, handle dx, handle x) {
    stepped(c, K, self, dx, x, true);
}
template <const Kind& K>
py::object setInnerAs(vx::Call& c, handle self, handle event) {
    return setInner(c, K, self, event);
}

// The class with __init__ for K and the buttons' operations.
template <const Kind& K>
vx::ClassDef classWith(vx::Module& m, const char* name) {
    vx::ClassDef cls = m.cls(name).widget({"wdi"});
    vx::chartparams::defInit(cls, initAs<K>);
    buttons<K>(cls);
    return cls;
}

template <const Kind& K>
py::object checkPairAs(vx::Call& c, handle self, handle t, handle x) {
    return checkPair(c, K, self, t, x);
}
template <const Kind& K>
py::object checkSteppedAs(vx::Call& c, handle self, handle dx, handle x) {
    return checkStepped(c, K, self, dx, x);
}
// The check of an adding setter (t, x): its shapes as the kind draws them.
template <const Kind& K>
py::object checkAddedAs(vx::Call& c, handle, handle t, handle x) {
    vx::plotargs::curve(c.qualname(), t, x, drawOf(K), vx::plotargs::IntX::value);
    return py::bool_(true);
}

// The check of an adding setter (dx, x), under its own name.
template <const Kind& K>
py::object checkAddedXAs(vx::Call& c, handle, handle dx, handle x) {
    vx::plotargs::addedSteps(c.qualname(), dx, x, drawOf(K));
    return py::bool_(true);
}

// setXlim, setYlim: the pair stored, its factor 1, the chart shown through
// its view (an equal pair as given until the next data call); on a log axis
// (one the kind draws log, before any data too) a range too wide to label is
// refused first, by the check on the calling thread as well.
void setLimOf(vx::Call& c, const Kind& kind, handle self, bool X, handle v1, handle v2);
void checkLimOf(vx::Call& c, const Kind& kind, handle self, bool X, handle v1, handle v2);
template <const Kind& K, bool X>
void setLimAs(vx::Call& c, handle self, handle v1, handle v2) {
    setLimOf(c, K, self, X, v1, v2);
}
template <const Kind& K, bool X>
void checkLimAs(vx::Call& c, handle self, handle v1, handle v2) {
    checkLimOf(c, K, self, X, v1, v2);
}

// setXlim, setYlim; with aliases, setValue2DFast and setValue2DXFast (the
// given bodies) after them; then resize; then the class is made.  Each data
// setter defined gets K's check: setValue2D and setValue2DFast of (t, x),
// setValue2DX and setValue2DXFast of (dx, x).
template <const Kind& K>
void finish(vx::ClassDef& cls, bool stepped, vx::Body fast = vx::Body(), vx::Body fastX = vx::Body());
struct LimitBodies {
    vx::Body setX, checkX, setY, checkY;
};
void finishBody(vx::ClassDef& cls, const LimitBodies& lim, vx::Body pair, vx::Body step, vx::Body fast, vx::Body fastX);
template <const Kind& K>
void finish(vx::ClassDef& cls, bool stepped, vx::Body fast, vx::Body fastX) {
    LimitBodies lim{vx::body(setLimAs<K, true>), vx::body(checkLimAs<K, true>), vx::body(setLimAs<K, false>),
                    vx::body(checkLimAs<K, false>)};
    finishBody(cls, lim, vx::body(checkPairAs<K>), stepped ? vx::body(checkSteppedAs<K>) : vx::Body(), fast, fastX);
}

// resize(rx, ry): the host and the buttons at the stored geometry times the factors.
void resize(handle self, handle rx, handle ry);

}  // namespace vx::chart2d
