// QvSpecgram: the spectrogram of a sampled signal in dB, with its axis button
// strip in the right margin and a position marker on a track in the top margin.
#include <cmath>
#include <limits>

#include "../charts/mapdraw.h"
#include "../charts/redraw.h"
#include "panel.h"

#include "../core/convert.h"

using namespace pybind11::literals;
using py::handle;
using vx::add, vx::div, vx::mul, vx::sub;

// This file's own names, apart from those of the files built with it.
namespace unit_QvSpecgram {

namespace {

// The colour maps setMap cycles through, index 0 first.
const char* const kMaps[] = {"viridis", "plasma",  "inferno", "magma",  "cividis", "Greys",   "Purples", "Blues",
                             "Greens",  "Oranges", "Reds",    "YlOrBr", "YlOrRd",  "OrRd",    "PuRd",    "RdPu",
                             "BuPu",    "GnBu",    "PuBu",    "YlGnBu", "PuBuGn",  "BuGn",    "YlGn",    "binary",
                             "gray",    "bone",    "pink",    "spring", "summer",  "autumn",  "winter",  "cool",
                             "hot",     "afmhot",  "copper",  "jet",    "rainbow", "coolwarm"};
static_assert(sizeof(kMaps) / sizeof(kMaps[0]) == 38, "setMap cycles 38 colour maps");

py::object getName(handle i) {
    py::list names;
    for (const char* n : kMaps) names.append(n);
    return names[i];
}

bool ne(handle a, handle b) { return vx::cmp(a, b, Py_NE); }

// The strip labels and their offsets below the view's middle less 140 px.
struct StripLabel {
    const char* attr;
    int K;
};
const StripLabel kStrip[] = {{"ax2", 50},  {"ax3", 75},  {"ax4", 100}, {"ax5", 125},
                             {"ax6", 150}, {"ax7", 175}, {"ax8", 200}};

// The strip, the track and the marker (at the track's left end) of a view at X, Y of W x H.
void placeStrip(handle self, handle X, handle Y, handle W, handle H) {
    py::object b = sub(div(H, py::int_(2)), py::int_(140));
    py::object x = sub(add(X, W), py::int_(24));
    py::int_ s(18);
    for (const StripLabel& l : kStrip) vx::tkpanel::put(self.attr(l.attr), x, add(add(Y, py::int_(l.K)), b), s, s);
    py::object left = add(X, py::int_(62));
    vx::tkpanel::put(self.attr("mBar1"), left, add(Y, py::int_(9)), sub(W, py::int_(97)), py::int_(8));
    vx::tkpanel::put(self.attr("mBar2"), left, add(Y, py::int_(10)), py::int_(10), py::int_(6));
}

// x01, y01, w1, h1: where the view is placed now.
void placedAt(handle self, const vx::Geom& g) {
    vx::tkpanel::keep(self, {{"x01", g.x0}, {"y01", g.y0}, {"w1", g.w}, {"h1", g.h}});
}

void setBorder(handle self, handle w, handle h) {
    using I = py::int_;
    self.attr("fig").attr("subplots_adjust")("left"_a = div(I(60), w), "right"_a = sub(I(1), div(I(35), w)),
                                             "top"_a = sub(I(1), div(I(22), h)), "bottom"_a = div(I(28), h));
}

bool signalGiven(const char* where, handle dt, handle xData);

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle c1, handle c2,
          handle c3, handle dt, handle xData, handle nfft, handle over, handle mdb, handle mcolor, handle rx,
          handle ry) {
    signalGiven("QvSpecgram", dt, xData);  // checked before anything is made
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    const vx::Geom& g = k.g;
    placedAt(self, g);
    for (const char* n : {"x10", "x20", "x1", "x2", "y10", "y20", "y1", "y2", "Z", "mT"}) self.attr(n) = 0;
    vx::tkpanel::keep(self, {{"nfft", nfft}, {"over", over}, {"mdb", mdb}, {"color", mcolor}});
    self.attr("st") = 1;
    vx::tkpanel::keep(self, {{"xData", xData}, {"dt", dt}});
    self.attr("mode") = 0;
    self.attr("cmap") = 0;
    self.attr("mBar") = py::none();

    vx::tkpanel::singleAxes(c, self, win, g, c1, c2, c3, "axes");
    setBorder(self, g.w, g.h);

    self.attr("setValue2DX")(dt, xData);

    py::object tk = c.g("tk");
    k.arrows(tk.attr("Label"), win,
             {{"ax2", "Y", "target", "yPress"},
              {"ax3", "X", "target", "xPress"},
              {"ax4", "\u25B2", "sb_up_arrow", "upDown11"},
              {"ax5", "\u25BC", "sb_down_arrow", "downDown11"},
              {"ax6", "\u25BC", "sb_down_arrow", "downDown12"},
              {"ax7", "\u25B2", "sb_up_arrow", "upDown12"},
              {"ax8", "\u21BA", "exchange", "resetDown1"}},
             c1, c3, py::make_tuple("times new roman", 11));
    py::object Canvas = tk.attr("Canvas");
    self.attr("mBar1") = Canvas(win, "bg"_a = c2, "highlightthickness"_a = 0);
    self.attr("mBar2") = Canvas(win, "bg"_a = c3, "highlightthickness"_a = 0);
    placeStrip(self, g.x0, g.y0, g.w, g.h);
    setBorder(self, g.w, g.h);
}

// The time and frequency pairs onto the axes where they differ, then a redraw.
void applyPairs(handle self) {
    py::object axes = self.attr("axes");
    if (ne(self.attr("x1"), self.attr("x2"))) axes.attr("set_xlim")(self.attr("x1"), self.attr("x2"));
    if (ne(self.attr("y1"), self.attr("y2"))) axes.attr("set_ylim")(self.attr("y1"), self.attr("y2"));
    vx::charts::redraw(self);
}

enum Step { ZOOM_IN, ZOOM_OUT, SHIFT_UP, SHIFT_DOWN };

template <Step S>
void strip(handle self, handle) {
    py::object st = self.attr("st");
    const char *lo = nullptr, *hi = nullptr;
    if (vx::eq(st, py::int_(1))) {
        lo = "y1";
        hi = "y2";
    } else if (vx::eq(st, py::int_(2))) {
        lo = "x1";
        hi = "x2";
    }
    if (lo) {
        if constexpr (S == ZOOM_IN || S == ZOOM_OUT) {
            py::float_ k(1.25);
            for (const char* n : {lo, hi}) self.attr(n) = S == ZOOM_IN ? div(self.attr(n), k) : mul(self.attr(n), k);
        } else {
            py::object d = mul(py::float_(0.025), sub(self.attr(hi), self.attr(lo)));
            for (const char* n : {lo, hi}) self.attr(n) = S == SHIFT_UP ? add(self.attr(n), d) : sub(self.attr(n), d);
        }
    }
    applyPairs(self);
}

void resetDown1(handle self, handle) {
    const char* const pairs[][2] = {{"x1", "x10"}, {"x2", "x20"}, {"y1", "y10"}, {"y2", "y20"}};
    for (auto& p : pairs) self.attr(p[0]) = self.attr(p[1]);
    applyPairs(self);
}

template <int ST>
void choose(handle self, handle) {
    self.attr("st") = ST;
}

// A pair the axis cannot show (beyond the floats) is refused before anything changes.
template <bool X>
void checkLim(vx::Call& c, handle, handle a, handle b) {
    vx::charts::checkShownPair(c.qualname(), X ? "x1" : "y1", a, X ? "x2" : "y2", b);
}

void setXLim(handle self, handle x1, handle x2) {
    if (ne(self.attr("x1"), self.attr("x2"))) self.attr("axes").attr("set_xlim")(x1, x2);
    vx::charts::redraw(self);
}

void setYLim(handle self, handle y1, handle y2) {
    if (ne(self.attr("y1"), self.attr("y2"))) self.attr("axes").attr("set_ylim")(y1, y2);
    vx::charts::redraw(self);
}

void setPosition(handle self, handle v, handle t) {
    py::object t1 = add(t, py::float_(0.6));
    py::object x = add(add(self.attr("x01"), py::int_(62)), mul(v, sub(self.attr("w1"), py::int_(117))));
    vx::tkpanel::put(self.attr("mBar2"), x, add(self.attr("y01"), py::int_(10)), py::int_(10), py::int_(6));
    self.attr("axes").attr("set_xlim")(sub(t1, py::int_(5)), t1);
    vx::charts::redraw(self);
}

void setMode(handle self, handle) {
    self.attr("mode") = add(self.attr("mode"), py::int_(1));
    if (vx::gt(self.attr("mode"), py::int_(1))) self.attr("mode") = 0;
    self.attr("draw")();
}

void setMap(handle self, handle) {
    self.attr("cmap") = add(self.attr("cmap"), py::int_(1));
    if (vx::gt(self.attr("cmap"), py::int_(37))) self.attr("cmap") = 0;
    self.attr("color") = getName(self.attr("cmap"));
    self.attr("draw")();
    py::object bar = self.attr("mBar");
    if (!bar.is_none()) bar.attr("changeMap")(self.attr("color"));
    applyPairs(self);
}

// The samples of a signal: an array of one dimension (refused before
// anything is kept: a number, or an array of more dimensions).
py::object signalSamples(const std::string& where, handle xData) {
    py::object a = vx::needArray(where, "xData", xData);
    if (!vx::eq(a.attr("ndim"), py::int_(1)))
        vx::wrongArgument(PyExc_ValueError, where, "xData",
                          "a one-dimensional array of samples (of a 2-D array pass one column, xData[:, 0])", xData);
    return py::reinterpret_borrow<py::object>(xData);
}

// The sample step as the plain number numpy and SciPy compute with (a
// long double, a Fraction or a Decimal as the float it stands for).
py::object signalStep(const std::string& where, handle dt) {
    if (PyFloat_CheckExact(dt.ptr()) || PyLong_CheckExact(dt.ptr())) return py::reinterpret_borrow<py::object>(dt);
    return vx::needNumber(where, "dt", dt, [&] { return vx::plainNumber(dt); });
}

// An int signal or a zero step is no signal at all; any other step is above
// 0, with a rate (1 / dt) and a time span (the samples, or the 512 steps the
// time pair starts with, twice over for the cells' edges) within the floats.
bool signalGiven(const char* where, handle dt, handle xData) {
    if (vx::isInt(xData) || vx::eq(dt, py::int_(0))) return false;
    vx::checkStep(where, "dt", dt);
    double d = vx::toDouble(dt, vx::Text::refuse);
    Py_ssize_t n = PyObject_Length(xData.ptr());
    if (n < 0) vx::dropException();  // no length: the samples' own refusal follows
    double span = 2.0 * d * static_cast<double>(n > 512 ? n : 512);
    if (!std::isfinite(1.0 / d) || !std::isfinite(span))
        vx::wrongArgument(PyExc_ValueError, where, "dt",
                          "a sample step whose rate and time span are within the floats (about 1.8e308)", dt);
    return true;
}

py::object checkSignal(handle, handle dt, handle xData) {
    return py::bool_(signalGiven("QvSpecgram.setValue2DX", dt, xData));
}

// A new signal: the map is computed before anything is kept; an empty signal
// changes nothing.
void setValue2DX(vx::Call& c, handle self, handle dt0, handle xData) {
    py::object dt = signalStep(c.qualname(), dt0);
    signalSamples(c.qualname(), xData);
    py::object N = vx::builtin("len")(xData);
    if (vx::eq(N, py::int_(0))) return;
    py::object rate = div(py::int_(1), dt);
    py::object T = mul(N, dt);
    py::object Fs = div(py::int_(1), dt);
    py::tuple r = c.g("signal").attr("spectrogram")(xData, Fs, "nperseg"_a = self.attr("nfft"), "noverlap"_a = 0);
    py::object np = c.g("np");
    // A silent stretch (power 0) is -inf in the map, as log10 gives it, without
    // numpy's divide-by-zero warning.
    py::object mag = np.attr("abs")(r[2]);
    py::object level = np.attr("full_like")(mag, -std::numeric_limits<double>::infinity());
    py::object Z = mul(py::int_(20), np.attr("log10")(mag, "out"_a = level, "where"_a = np.attr("not_equal")(mag, 0)));
    // the time pair as the map spans it, its first cell's start to its last
    // one's end, whatever nfft is
    py::object x1 = mul(py::int_(512), dt), x2 = sub(T, x1), y2 = div(rate, py::int_(2));
    py::object te = vx::charts::edgeArray(np, r[1], py::len(r[1]));
    if (!te.is_none() && py::len(te) > 0) {
        x1 = np.attr("min")(te).attr("item")();
        x2 = np.attr("max")(te).attr("item")();
    }
    for (const char* n : {"x1", "x10"}) self.attr(n) = x1;
    for (const char* n : {"x2", "x20"}) self.attr(n) = x2;
    for (const char* n : {"y1", "y10"}) self.attr(n) = 0;
    for (const char* n : {"y2", "y20"}) self.attr(n) = y2;
    self.attr("Fs") = Fs;
    self.attr("xData") = xData;
    self.attr("mFr") = r[0];
    self.attr("mT") = r[1];
    self.attr("Z") = Z;
    self.attr("draw")();
}

void draw(vx::Call& c, handle self) {
    if (vx::isInt(self.attr("xData"))) return;
    py::object axes = self.attr("axes");
    // the colour scale from the finite cells (a NaN or an infinite sample
    // leaves its segments without a value: they are not drawn, as masked)
    py::object np0 = c.g("np"), Zs = self.attr("Z");
    py::object finite = np0.attr("isfinite")(Zs);
    const bool any = vx::truthy(finite.attr("any")());
    py::object top =
        any ? np0.attr("max")(Zs, "where"_a = finite, "initial"_a = -std::numeric_limits<double>::infinity())
            : py::object(py::float_(0.0));
    py::object floor = sub(top, self.attr("mdb"));
    if (!any && vx::gt(floor, top)) floor = top;  // no cell to colour: any scale draws nothing
    py::object T = self.attr("mT"), F = self.attr("mFr");
    size_t cols = py::len(T), rows = py::len(F);
    if (cols == 1 || rows == 1) {  // one segment: its cells across its span
        py::object np = c.g("np"), te = vx::charts::edgeArray(np, T, cols), fe = vx::charts::edgeArray(np, F, rows);
        if (!te.is_none() && !fe.is_none()) T = te, F = fe;
    }
    // a map of the last one's shape reuses its mesh, its axes back to the automatic range a cleared one takes
    py::object state = py::make_tuple(self.attr("color"));
    py::object mesh = vx::charts::renewMesh(axes, T, F, self.attr("Z"), state, py::make_tuple(floor, top));
    if (mesh.is_none()) {
        axes.attr("clear")();
        mesh = axes.attr("pcolormesh")(T, F, self.attr("Z"), "vmax"_a = top, "vmin"_a = floor,
                                       "cmap"_a = self.attr("color"));
        vx::charts::peakMesh(mesh);
    } else {
        axes.attr("set_autoscale_on")(true);
        axes.attr("_request_autoscale_view")();
    }
    mesh.attr("_vxState") = state;
    vx::charts::redraw(self);
}

void setInner(vx::Call& c, handle self, handle event) {
    if (!vx::panels::doubleClick(event)) return;
    if (vx::isInt(self.attr("xData")) || !vx::hasattr(self, "Fs")) return;
    py::object plt = c.g("plt");
    plt.attr("figure")();
    plt.attr("specgram")(self.attr("xData"), "Fs"_a = self.attr("Fs"));
    plt.attr("show")();
}

// The chart's fixed margins (60 + 35 px across, 22 + 28 px down) leave a plot
// only in a view wider than 95 px and higher than 50 px: a factor that
// scales the view below that is refused before anything moves.
void resize(vx::Call& c, handle self, handle rx, handle ry) {
    vx::Geom want = vx::scaledGeometry(self, rx, ry);
    struct Side {
        const char* arg;
        handle factor;
        py::object size;
        int margins;
        const char* what;
    };
    for (const Side& s : {Side{"rx", rx, want.w, 95, "wide"}, Side{"ry", ry, want.h, 50, "high"}})
        if (!vx::gt(s.size, py::int_(s.margins)))
            vx::wrongArgument(PyExc_ValueError, c.qualname(), s.arg,
                              ("a factor that leaves the view more than " + std::to_string(s.margins) + " pixels " +
                               s.what + " (its margins), " + std::string(vx::pyStr(s.size)) + " here")
                                  .c_str(),
                              s.factor);
    vx::Geom g = vx::tkpanel::placeChart(self, rx, ry);
    placedAt(self, g);
    setBorder(self, g.w, g.h);
    placeStrip(self, g.x0, g.y0, g.w, g.h);
}

}  // namespace

VX_DEFINE(vexaControlls, QvSpecgram) {
    vx::Params ev = {"self", "event"};
    m.cls("QvSpecgram")
        .widget({"chart"})
        .def("__init__", init,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              vx::P("c1").text(),
              vx::P("c2").text(),
              vx::P("c3").text(),
              vx::P("dt").number(),
              vx::P("xData").array(),
              vx::P("nfft").number(),
              vx::P("over").number(),
              vx::P("mdb").above(0),
              vx::P("mcolor").any(),
              {"rx", 1},
              {"ry", 1}})
        .def("setBorder", setBorder, {"self", "w", "h"}, vx::SHOW)
        .def("setXLim", setXLim, {"self", vx::P("x1").number(), vx::P("x2").number()}, vx::SHOW)
        .check("setXLim", checkLim<true>)
        .def("setYLim", setYLim, {"self", vx::P("y1").number(), vx::P("y2").number()}, vx::SHOW)
        .check("setYLim", checkLim<false>)
        .def("setPosition", setPosition, {"self", vx::P("v").number(), vx::P("t").number()}, vx::SHOW)
        .def("setMode", setMode, {"self", "event1"}, vx::COUNT)
        .def("setMap", setMap, {"self", "event1"}, vx::COUNT)
        .def("resetDown1", resetDown1, {"self", "event1"}, vx::COUNT)
        .def("yPress", choose<1>, ev, vx::COUNT)
        .def("xPress", choose<2>, ev, vx::COUNT)
        .def("upDown11", strip<ZOOM_IN>, ev, vx::COUNT)
        .def("downDown11", strip<ZOOM_OUT>, ev, vx::COUNT)
        .def("downDown12", strip<SHIFT_UP>, ev, vx::COUNT)
        .def("upDown12", strip<SHIFT_DOWN>, ev, vx::COUNT)
        .def("setInner", setInner, ev)
        .def("setValue2DX", setValue2DX, {"self", vx::P("dt").number(), vx::P("xData").array()}, vx::SHOW)
        .check("setValue2DX", checkSignal)
        .def("draw", draw, {"self"}, vx::SHOW)
        .def("resize", resize, {"self", "rx", "ry"})
        .make();
}

}  // namespace unit_QvSpecgram
