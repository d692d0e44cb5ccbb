// The common body of the Qt matplotlib 2-D charts (chart2d.h).
#include "chart2d.h"
#include "../charts/bars.h"
#include "../charts/redraw.h"
#include "../charts/view.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <tuple>
#include <vector>

#include "../charts/QvPlotBlit.h"
#include "../charts/logcharts.h"
#include "../charts/ownlook.h"
#include "../charts/plotargs.h"
#include "../core/convert.h"
#include "../toolkit/qt/chart.h"

using namespace pybind11::literals;

namespace vx::chart2d {

namespace {

bool ne(handle a, handle b) { return vx::cmp(a, b, Py_NE); }

// The zoom buttons: text, top offset from the host's middle, handler.
struct Button {
    const char* attr;
    const char* text;
    int dy;
    const char* slot;
};
const Button kButtons[] = {
    {"but1", "\u25b2", -70, "upDown"},   {"but2", "\u25bc", -50, "downDown"}, {"but3", "\u25c4", 10, "leftDown"},
    {"but4", "\u25ba", 30, "rightDown"}, {"but5", "\u21ba", -20, "reSet"},
};

// Buttons 20 x 20 at x0 + w - 20, trunc(y0 + h / 2 + dy).
void placeButtons(handle self, const vx::Geom& g) {
    py::int_ twenty(20);
    py::object bx = vx::sub(vx::add(g.x0, g.w), twenty);
    py::object mid = vx::add(g.y0, vx::div(g.h, py::int_(2)));
    for (const Button& b : kButtons)
        vx::qt::setGeometry(self.attr(b.attr), bx, vx::pyInt(vx::add(mid, py::int_(b.dy))), twenty, twenty);
}

}  // namespace

bool finiteLimit(handle v) { return vx::charts::finiteLimit(v); }

void setStyle(handle self) {
    py::object sheet =
        vx::add(vx::add(py::str("background-color :transparent; color: "), self.attr("cf1")), py::str(";"));
    for (const Button& b : kButtons) self.attr(b.attr).attr("setStyleSheet")(sheet);
}

void zoomOf(const Kind& kind, handle self, bool X, double m) {
    const char *f = X ? "fx" : "fy", *a = X ? "t1" : "x1", *b = X ? "t2" : "x2";
    // the factor stored; QvPlot's view shows every pair times its factors,
    // the siblings' the pair of a zoomed axis until the next data call
    py::object nf = vx::mul(self.attr(f), py::float_(m));
    py::object lo = self.attr(a), hi = self.attr(b);
    bool differ = ne(lo, hi);
    limitsChanged();
    if (finiteLimit(nf) && (!differ || (finiteLimit(vx::mul(nf, lo)) && finiteLimit(vx::mul(nf, hi))))) {
        self.attr(f) = nf;
        if (differ && !kind.zoomed) vx::charts::holdPair(self, X, true);
    }
    vx::charts::markView(self);
    show(kind, self);
}

void reSetOf(const Kind& kind, handle self) {
    limitsChanged();
    vx::charts::markView(self);
    self.attr("fx") = 1;
    self.attr("fy") = 1;
    vx::charts::releasePairs(self);
    show(kind, self);
}

py::object lookOf(handle self) {
    return py::make_tuple(self.attr("title"), self.attr("cf1"), self.attr("cf2"), self.attr("cf3"));
}

void applyLimits(const Kind& kind, handle self, handle ax) {
    struct Pair {
        const char *a, *b, *f, *set;
    };
    for (const Pair& p : {Pair{"t1", "t2", "fx", "set_xlim"}, Pair{"x1", "x2", "fy", "set_ylim"}}) {
        py::object lo = self.attr(p.a), hi = self.attr(p.b);
        if (!ne(lo, hi)) continue;
        if (kind.zoomed) {
            py::object f = self.attr(p.f);
            lo = vx::mul(f, lo);
            hi = vx::mul(f, hi);
        }
        vx::charts::applyPair(ax, p.set, lo, hi);
    }
}

long numeric(handle np, handle v) { return vx::charts::numericLength(np, v); }

bool bare(handle ax, std::initializer_list<std::string_view> held) { return vx::charts::bareAxes(ax, held); }

py::object madeLook(handle self, handle ax) {
    return py::make_tuple(lookOf(self), ax.attr("get_xscale")(), ax.attr("get_yscale")(),
                          ax.attr("title").attr("get_text")(), ax.attr("title").attr("get_color")());
}

void init(vx::Call& c, const Kind& kind, handle self, handle win, handle x0, handle y0, handle w, handle h,
          handle title, handle cb1, handle cb2, handle cf1, handle cf2, handle cf3, handle xlow, handle xhigh,
          handle ylow, handle yhigh, handle xarray, handle yarray, handle rx, handle ry) {
    vx::charts::checkLogPairs(c.qualname(), logT(kind), logX(kind), xlow, xhigh, ylow, yhigh);
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    self.attr("t1") = xlow;
    self.attr("t2") = xhigh;
    self.attr("x1") = ylow;
    self.attr("x2") = yhigh;
    self.attr("curve") = 0;
    self.attr("t") = xarray;
    self.attr("x") = yarray;
    if (kind.traces) k.lists({"tt", "xx"});
    self.attr("title") = title;
    self.attr("cb1") = cb1;
    self.attr("cb2") = cb2;
    self.attr("cf1") = cf1;
    self.attr("cf2") = cf2;
    self.attr("cf3") = cf3;

    vx::qt::chart::Host host;
    host.patch = cb1;
    host.axes = [&](handle fig) {
        py::object ax = fig.attr("add_subplot")(111, "facecolor"_a = cb2);
        ax.attr("tick_params")("labelcolor"_a = cf1);
        ax.attr("grid")("color"_a = self.attr("cf2"), "linestyle"_a = "-.", "linewidth"_a = 0.5);
        return ax;
    };
    host.draw = [&] {
        // QvPlot's factors come before its first limits; the siblings' last.
        if (kind.zoomed) {
            self.attr("fx") = 1;
            self.attr("fy") = 1;
        }
        Kind unzoomed = kind;
        unzoomed.zoomed = false;
        applyLimits(unzoomed, self, self.attr("ax"));
        self.attr("t") = xarray;  // kept by the no-data form (an int x)
        self.attr("x") = yarray;
        self.attr("setValue2D")(xarray, yarray);
    };
    vx::qt::chart::build(c, self, win, k.g, host);
    if (logT(kind) || logX(kind)) vx::charts::warmLogLabels(self.attr("fig"));

    for (const Button& b : kButtons) {
        py::object but = k.make("QPushButton");
        self.attr(b.attr) = but;
        but.attr("setText")(b.text);
        but.attr("clicked").attr("connect")(self.attr(b.slot));
    }
    placeButtons(self, k.g);
    self.attr("setStyle")();
    if (!kind.zoomed) {
        self.attr("fx") = 1;
        self.attr("fy") = 1;
    }
}

void arrays(const vx::Call& c, handle noData, std::initializer_list<std::pair<const char*, py::object*>> args) {
    if (vx::isInt(noData)) return;
    for (auto [name, v] : args) {
        py::object a = vx::checkKind(c.qualname(), name, vx::Kind::array, false, *v);
        if (a) *v = a;
    }
}

vx::plotargs::Draw drawOf(const Kind& kind) {
    std::string_view draw = kind.draw;
    return draw == "bar"    ? vx::plotargs::Draw::bars
           : draw == "stem" ? vx::plotargs::Draw::stems
                            : vx::plotargs::Draw::lines;
}

bool logT(const Kind& kind) {
    std::string_view draw = kind.draw;
    return draw == "semilogx" || draw == "loglog";
}

bool logX(const Kind& kind) {
    std::string_view draw = kind.draw;
    return draw == "semilogy" || draw == "loglog";
}

namespace {

// Limit and zoom bodies run: a data check made before one of them is stale.
unsigned long limitRuns = 0;

// The data the last check on the GUI thread found good, for the body of the
// same call: the same chart, the same argument objects, no limit or zoom
// body run between them (the data judged against the pairs that hold then).
struct Checked {
    py::object self, t, x, dt, dx;
    unsigned long runs = 0;
};
Checked& checked() {
    static Checked* c = new Checked;  // never freed: used until the interpreter ends
    return *c;
}

}  // namespace

void limitsChanged() { ++limitRuns; }

Data data(const vx::Call& c, const Kind& kind, handle self, handle t, handle x) {
    Checked& k = checked();
    if (k.self.ptr() == self.ptr() && k.t.ptr() == t.ptr() && k.x.ptr() == x.ptr() && k.runs == limitRuns) {
        Data d{std::move(k.dt), std::move(k.dx)};
        k = Checked();
        return d;
    }
    k = Checked();
    vx::plotargs::Data d = vx::plotargs::curve(c.qualname(), t, x, drawOf(kind));
    vx::plotargs::logAxes(c.qualname(), self, d.t, d.x, logT(kind), logX(kind));
    return {d.t, d.x};
}

void stepped(vx::Call& c, const Kind& kind, handle self, handle dx, handle x0, bool fast) {
    py::object x = vx::plotargs::values(c.qualname(), "x", x0, drawOf(kind));
    py::object t = abscissa(c, dx, x);
    data(c, kind, self, t, x);
    if (fast)
        self.attr("setValue2DX")(dx, x);
    else
        self.attr("setValue2D")(t, x);
}

py::object checkPair(vx::Call& c, const Kind& kind, handle self, handle t, handle x) {
    if (!vx::onMainThread() || vx::isInt(x))
        return vx::plotargs::pair(c.qualname(), self, t, x, drawOf(kind), logT(kind), logX(kind));
    Checked& k = checked();
    k = Checked();
    vx::plotargs::Data d = vx::plotargs::curve(c.qualname(), t, x, drawOf(kind));
    vx::plotargs::logAxes(c.qualname(), vx::plotargs::pairsFound(self), d.t, d.x, logT(kind), logX(kind));
    k.self = py::reinterpret_borrow<py::object>(self);
    k.t = py::reinterpret_borrow<py::object>(t);
    k.x = py::reinterpret_borrow<py::object>(x);
    k.dt = d.t;
    k.dx = d.x;
    k.runs = limitRuns;
    return py::bool_(true);
}

py::object checkStepped(vx::Call& c, const Kind& kind, handle self, handle dx, handle x) {
    return vx::plotargs::steps(c.qualname(), self, dx, x, drawOf(kind), logT(kind), logX(kind));
}

void setValue2D(vx::Call& c, const Kind& kind, handle self, handle t, handle x) {
    self.attr("t") = t;
    self.attr("x") = x;
    if (vx::isInt(x)) return;
    if (lineKind(kind)) {
        setLine(c, kind, self, t, x);
        return;
    }
    if (std::string_view(kind.draw) == "stem") {
        setStems(c, kind, self, t, x);
        return;
    }
    // the heights into the bars drawn where they can take them, else the bars
    // drawn anew and recorded on ax for that
    py::object ax = self.attr("ax");
    bool reuse = vx::charts::bars::movable(c, self, t, x, madeLook(self, ax));
    vx::charts::markView(c, self, !reuse);
    vx::charts::releasePairs(self);
    if (reuse) {
        vx::charts::bars::move(c, self, x);
    } else {
        ax.attr("_vexa_stem") = py::none();
        ax.attr("_vexa_curve") = py::none();
        vx::charts::bars::forget(ax);
        vx::charts::clearAxes(ax);
        ax.attr("set_title")(self.attr("title"), "color"_a = self.attr("cf1"));
        py::object box = ax.attr("bar")(t, x, "color"_a = self.attr("cf3"));
        vx::charts::bars::record(c, ax, box, t, madeLook(self, ax));
        ax.attr("grid")("color"_a = self.attr("cf2"), "linestyle"_a = "-.", "linewidth"_a = 0.5);
    }
    show(kind, self);
}

py::object setInner(vx::Call& c, const Kind& kind, handle self, handle event) {
    if (ne(event.attr("dblclick"), py::bool_(true))) return py::int_(0);
    py::object plt = c.g("plt");
    plt.attr(kind.draw)(self.attr("t"), self.attr("x"));
    if (kind.traces) {
        // Counted with len: traces of different lengths all appear.
        py::object tt = self.attr("tt"), xx = self.attr("xx");
        size_t n = py::len(tt);
        for (size_t i = 0; i < n; ++i) plt.attr(kind.draw)(tt[py::int_(i)], xx[py::int_(i)]);
    }
    py::object t1 = self.attr("t1"), t2 = self.attr("t2"), x1 = self.attr("x1"), x2 = self.attr("x2");
    if (ne(t1, t2)) plt.attr("xlim")(py::make_tuple(t1, t2));
    if (ne(x1, x2)) plt.attr("ylim")(py::make_tuple(x1, x2));
    plt.attr("grid")();
    plt.attr("show")();
    return vx::none();
}

py::object abscissa(vx::Call& c, handle dx, handle x) { return vx::charts::abscissa(c, dx, x); }

namespace {

struct Limits {
    const char *a, *b, *f, *set, *scale, *axis;  // the stored pair, its factor, ax's setter, scale getter, axis
};
const Limits kX{"t1", "t2", "fx", "set_xlim", "get_xscale", "xaxis"};
const Limits kY{"x1", "x2", "fy", "set_ylim", "get_yscale", "yaxis"};

// A pair a log axis can show, checked before it is stored (charts::checkLogPair):
// an axis the kind draws log (before any data too) or made log.
void checkLog(const std::string& where, const Kind& kind, handle self, const Limits& l, const char* n1, handle v1,
              const char* n2, handle v2) {
    py::object ax = self.attr("ax");
    bool x = std::string_view(l.set) == "set_xlim";
    bool log = (x ? logT(kind) : logX(kind)) || vx::eq(ax.attr(l.scale)(), py::str("log"));
    vx::charts::checkLogPair(where, ax, x, log, n1, v1, n2, v2);
}

// A limit setter: the pair checked, stored, its factor 1, the pair applied as
// it is (the line kinds: shown through their view).
void setLim(vx::Call& c, const Kind& kind, handle self, const Limits& l, const char* n1, handle v1, const char* n2,
            handle v2) {
    checkLog(c.qualname(), kind, self, l, n1, v1, n2, v2);
    limitsChanged();
    vx::charts::markView(c, self, false);
    self.attr(l.a) = v1;
    self.attr(l.b) = v2;
    self.attr(l.f) = 1;
    vx::plotargs::pairStored(self, l.set[4] == 'x', v1, v2);
    vx::charts::holdPair(self, l.set[4] == 'x', vx::eq(v1, v2));
    show(kind, self);
}

// The check of setXlim and setYlim on the calling thread: the limits as the
// body checks them; the pair then counts for the checks of the calls after
// it until it is stored (plotargs::pairsFound).
void checkLim(vx::Call& c, const Kind& kind, handle self, bool X, handle v1, handle v2) {
    checkLog(c.qualname(), kind, self, X ? kX : kY, X ? "tt1" : "xx1", v1, X ? "tt2" : "xx2", v2);
    vx::plotargs::pairChecked(self, X, v1, v2);
}

}  // namespace

void setLimOf(vx::Call& c, const Kind& kind, handle self, bool X, handle v1, handle v2) {
    if (X)
        setLim(c, kind, self, kX, "tt1", v1, "tt2", v2);
    else
        setLim(c, kind, self, kY, "xx1", v1, "xx2", v2);
}

void checkLimOf(vx::Call& c, const Kind& kind, handle self, bool X, handle v1, handle v2) {
    checkLim(c, kind, self, X, v1, v2);
}

void finishBody(vx::ClassDef& cls, const LimitBodies& lim, vx::Body pair, vx::Body step, vx::Body fast,
                vx::Body fastX) {
    cls.defBody("setXlim", lim.setX, {"self", vx::P("tt1").number(), vx::P("tt2").number()}, vx::SHOW | vx::REDEFINES);
    cls.checkBody("setXlim", lim.checkX);
    cls.defBody("setYlim", lim.setY, {"self", vx::P("xx1").number(), vx::P("xx2").number()}, vx::SHOW | vx::REDEFINES);
    cls.checkBody("setYlim", lim.checkY);
    cls.checkBody("setValue2D", pair);
    if (step.fn) cls.checkBody("setValue2DX", step);
    if (fast.fn) {
        cls.defBody("setValue2DFast", fast, {"self", vx::P("t").any(), vx::P("x").any()}, vx::SHOW);
        cls.checkBody("setValue2DFast", pair);
    }
    if (fastX.fn) {
        cls.defBody("setValue2DXFast", fastX, {"self", vx::P("dx").step(), vx::P("x").any()}, vx::SHOW);
        cls.checkBody("setValue2DXFast", step);
    }
    cls.def("resize", resize, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW).make();
}

void resize(handle self, handle rx, handle ry) {
    vx::qt::chart::resize(self, rx, ry);
    placeButtons(self, vx::scaledGeometry(self, rx, ry));
}

}  // namespace vx::chart2d
