// QvMonitor: an oscilloscope screen of 10 x 10 units with up to 256 traces,
// each scaled into a band of its own.  The pop-up and the trace shortcuts are
// the shared panel operations (core/panels.h).
#include "panel.h"

using namespace pybind11::literals;
using py::handle;
using vx::add, vx::div, vx::mul, vx::sub;

namespace {

const char* const kFont = "\u5fae\u8f6f\u96c5\u9ed1";  // 微软雅黑

// The screen's limits, its layout while the default ticks are still on it,
// then no ticks.
void screen(handle fig, handle ax) {
    ax.attr("set_ylim")(py::make_tuple(0, 10));
    ax.attr("set_xlim")(py::make_tuple(0, 10));
    fig.attr("tight_layout")("pad"_a = 0);
}

void noTicks(handle ax) {
    ax.attr("set")("yticks"_a = py::list());
    ax.attr("set")("xticks"_a = py::list());
}

// Band edges solid and band centres dash-dot, then ten dash-dot time divisions.
void grid(handle self) {
    py::object ax = self.attr("ax"), cf2 = self.attr("cf2"), wn = self.attr("wn");
    auto line = [&](py::object xs, py::object ys, const char* style) {
        ax.attr("plot")(xs, ys, "linestyle"_a = style, "color"_a = cf2, "linewidth"_a = 0.5);
    };
    auto pair = [](handle a, handle b) {
        py::list l;
        l.append(a);
        l.append(b);
        return l;
    };
    py::int_ zero(0), ten(10);
    for (handle i : vx::builtin("range")(wn)) {
        py::object y = div(mul(i, ten), wn);
        line(pair(zero, ten), pair(y, y), "-");
        py::object yc = div(mul(add(i, py::float_(0.5)), ten), wn);
        line(pair(zero, ten), pair(yc, yc), "-.");
    }
    for (int i = 0; i < 10; ++i) line(pair(py::int_(i), py::int_(i)), pair(zero, ten), "-.");
}

void ylabel(handle self, handle h) {
    self.attr("canvas").attr("create_text")(8.0, div(h, py::int_(2)), "text"_a = self.attr("ylable"), "angle"_a = 90,
                                            "fill"_a = self.attr("cf1"), "font"_a = py::make_tuple(kFont, 10));
}

// The bottom strip and the y-label canvas of a screen at X, Y of W x H.
void placeStrip(handle self, handle X, handle Y, handle W, handle H, handle ax1x) {
    py::int_ s(18);
    py::object row = sub(add(Y, H), s);
    tkpanel::put(self.attr("ax0"), add(X, py::int_(20)), row, sub(W, py::int_(40)), s);
    tkpanel::put(self.attr("ax1"), ax1x, row, py::int_(20), s);
    tkpanel::put(self.attr("ax2"), sub(add(X, W), py::int_(70)), row, py::int_(70), s);
}

py::object widthText(handle v) { return vx::pyFormat("{:.3g}", v); }

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb1, handle cf1,
          handle cf2, handle xlable, handle ylable, handle T, handle wn, handle rx, handle ry) {
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    const vx::Geom& g = k.g;
    tkpanel::keepSize(self, g);
    self.attr("cb1") = cb1;
    self.attr("cf1") = cf1;
    self.attr("cf2") = cf2;
    self.attr("ylable") = ylable;
    self.attr("T") = T;
    self.attr("wn") = wn;
    py::object fig = tkpanel::embed(c, self, win, g, cb1);
    py::object ax = fig.attr("add_subplot")(111, "facecolor"_a = cb1);
    self.attr("ax") = ax;
    for (const char* s : {"bottom", "top", "left", "right"}) ax.attr("spines")[s].attr("set_color")(cf2);
    screen(fig, ax);
    tkpanel::connectInner(self, fig);
    noTicks(ax);
    grid(self);
    self.attr("ccc") = c.g("np").attr("empty")(256, "dtype"_a = "object");

    py::object Label = c.g("tk").attr("Label");
    self.attr("ax0") = Label(win, "bg"_a = cb1, "fg"_a = cf1, "text"_a = xlable);
    self.attr("ax1") = Label(win, "bg"_a = cb1, "fg"_a = cf1, "text"_a = "0");
    py::object text = vx::eq(T, py::int_(0)) ? py::object(py::str("1")) : widthText(T);
    self.attr("ax2") = Label(win, "bg"_a = cb1, "fg"_a = cf1, "text"_a = text, "justify"_a = "right");
    placeStrip(self, g.x0, g.y0, g.w, g.h, add(g.x0, py::int_(20)));
    py::object canvas = c.g("tk").attr("Canvas")(win, "width"_a = 18, "height"_a = sub(g.h, py::int_(40)), "bg"_a = cb1,
                                                 "highlightbackground"_a = cb1);
    self.attr("canvas") = canvas;
    canvas.attr("place")("x"_a = add(g.x0, py::int_(2)), "y"_a = add(g.y0, py::int_(10)));
    ylabel(self, g.h);
}

// Trace M in band M.  A flat trace in the automatic range is centred on its
// band; a time width of 0 draws nothing.  Everything that can fail is done
// before the screen changes.
void setValue2DM(vx::Call& call, handle self, handle M, handle t, handle y, handle c, handle x0, handle ylow,
                 handle yhigh, handle cl) {
    py::object np = call.g("np");
    py::object T = self.attr("T");
    bool automatic = vx::eq(T, py::int_(0));
    py::object Tw = automatic ? py::object(np.attr("max")(t)) : T;
    if (vx::eq(Tw, py::int_(0))) return;
    py::object lo = py::reinterpret_borrow<py::object>(ylow), hi = py::reinterpret_borrow<py::object>(yhigh);
    if (vx::eq(lo, hi)) {
        lo = np.attr("min")(y);
        hi = np.attr("max")(y);
    }
    py::object span = sub(hi, lo);
    if (vx::eq(span, py::int_(0))) {
        span = py::int_(1);
        lo = sub(lo, py::float_(0.5));
    }
    py::object wn = self.attr("wn");
    py::int_ ten(10);
    py::object kx = div(ten, Tw);
    py::object ky = div(div(ten, span), wn);
    py::object yb = sub(ten, mul(add(M, py::int_(1)), div(ten, wn)));
    py::object ccc = self.attr("ccc");
    py::object old = ccc[M];
    py::object xs = mul(kx, add(t, x0));
    py::object ys = add(mul(ky, sub(y, lo)), yb);
    if (automatic) self.attr("ax2")[py::str("text")] = widthText(Tw);
    if (vx::eq(cl, py::int_(0)) && vx::cmp(old, py::none(), Py_NE)) old.attr("remove")();
    ccc[M] = self.attr("ax").attr("plot")(xs, ys, "color"_a = c)[py::int_(0)];
    self.attr("chart").attr("draw")();
}

void setXWidth(handle self, handle v) {
    self.attr("T") = v;
    self.attr("ax2")[py::str("text")] = widthText(v);
}

void clearFig(handle self, handle wn) {
    if (vx::cmp(wn, py::none(), Py_NE)) self.attr("wn") = wn;
    py::object ax = self.attr("ax");
    ax.attr("clear")();
    screen(self.attr("fig"), ax);
    noTicks(ax);
    grid(self);
}

void resize(handle self, handle rx, handle ry) {
    vx::Geom g = tkpanel::placeChart(self, rx, ry, true);
    placeStrip(self, g.x0, g.y0, g.w, g.h, add(g.x0, mul(py::int_(20), rx)));
    py::object canvas = self.attr("canvas");
    canvas.attr("delete")("all");
    ylabel(self, g.h);
    tkpanel::put(canvas, add(g.x0, py::int_(2)), add(g.y0, py::int_(10)), py::int_(18), sub(g.h, py::int_(40)));
}

}  // namespace

VX_DEFINE(vexaControlls, QvMonitor) {
    vx::ClassDef k = m.cls("QvMonitor");
    k.def("__init__", init,
          {"self", "win", "x0", "y0", "w", "h", {"cb1", "#113344"}, {"cf1", "#ffffff"}, {"cf2", "#00eeff"},
           {"xlable", "Time"}, {"ylable", "Amplitude"}, {"T", 0}, {"wn", 4}, {"rx", 1}, {"ry", 1}});
    vx::panels::monitor(k, {"setInner"});
    k.def("setXWidth", setXWidth, {"self", "v"}, vx::SHOW);
    k.def("clearFig", clearFig, {"self", {"wn", nullptr}}, vx::ADD);
    k.def("setValue2DM", setValue2DM,
          {"self", "M", "t", "y", {"c", "#ffff00"}, {"x0", 0}, {"ylow", 0}, {"yhigh", 0}, {"cl", 0}}, vx::ADD);
    vx::panels::monitor(k, {"setValue2DXM", "setValue2D1", "setValue2D2", "setValue2D3", "setValue2D4",
                            "setValue2DX1", "setValue2DX2", "setValue2DX3", "setValue2DX4"});
    k.def("resize", resize, {"self", "rx", "ry"}).make();
}
