// QvMonitor: an oscilloscope screen of 10 x 10 units with up to 256 traces,
// each scaled into a band of its own.  The pop-up and the trace shortcuts are
// the shared panel operations (charts/panels/panels.h).
#include "panel.h"

using namespace pybind11::literals;
using py::handle;
using vx::add, vx::div, vx::mul, vx::sub;

// This file's own names, apart from those of the files built with it.
namespace unit_QvMonitor {

namespace {

const char* const kFont = "\u5fae\u8f6f\u96c5\u9ed1";  // 微软雅黑

// The text is centred on its point, Tk's default anchor, so it sits 8 pixels into the canvas and
// reads upwards. h is the height of the whole screen, not of the shorter canvas, and both callers
// pass g.h. The canvas, ylable and cf1 must already be stored on self.
void ylabel(handle self, handle h) {
    self.attr("canvas").attr("create_text")(8.0, div(h, py::int_(2)), "text"_a = self.attr("ylable"), "angle"_a = 90,
                                            "fill"_a = self.attr("cf1"), "font"_a = py::make_tuple(kFont, 10));
}

// The bottom strip and the y-label canvas of a screen at X, Y of W x H.
void placeStrip(handle self, handle X, handle Y, handle W, handle H, handle ax1x) {
    // All three labels share one row, 18 high, ending at the screen's bottom edge. With X=10,
    // Y=10, W=400, H=300 the row starts at 292; ax0 spans 30 to 390 and ax2 340 to 410. ax0 thus
    // reaches under both neighbours, and they stay visible because Tk stacks later siblings higher
    // and init creates ax0 first.
    py::int_ s(18);
    py::object row = sub(add(Y, H), s);
    vx::tkpanel::put(self.attr("ax0"), add(X, py::int_(20)), row, sub(W, py::int_(40)), s);
    vx::tkpanel::put(self.attr("ax1"), ax1x, row, py::int_(20), s);
    vx::tkpanel::put(self.attr("ax2"), sub(add(X, W), py::int_(70)), row, py::int_(70), s);
}

// The order matters: monitorBands gets wn before anything is built, so if it throws, self has no
// attributes and no widget exists. The colours and texts are stored next because the later steps,
// ylabel among them, read them back from self.
void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb1, handle cf1,
          handle cf2, handle xlable, handle ylable, handle T, handle wn, handle rx, handle ry) {
    vx::panels::monitorBands(wn);
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    const vx::Geom& g = k.g;
    vx::tkpanel::keepSize(self, g);
    self.attr("cb1") = cb1;
    self.attr("cf1") = cf1;
    self.attr("cf2") = cf2;
    self.attr("ylable") = ylable;
    self.attr("T") = T;
    self.attr("wn") = wn;
    py::object fig = vx::tkpanel::embed(c, self, win, g, cb1);
    py::object ax = fig.attr("add_subplot")(111, "facecolor"_a = cb1);
    self.attr("ax") = ax;
    for (const char* s : {"bottom", "top", "left", "right"}) ax.attr("spines")[s].attr("set_color")(cf2);
    vx::panels::monitorScreen(fig, ax);
    vx::tkpanel::connectInner(self, fig);
    vx::panels::monitorNoTicks(ax);
    vx::panels::monitorGrid(self);
    // NumPy fills an empty object array with None, so all 256 slots start as None and not as
    // arbitrary memory.
    self.attr("ccc") = c.g("np").attr("empty")(256, "dtype"_a = "object");

    py::object Label = c.g("tk").attr("Label");
    self.attr("ax0") = Label(win, "bg"_a = cb1, "fg"_a = cf1, "text"_a = xlable);
    self.attr("ax1") = Label(win, "bg"_a = cb1, "fg"_a = cf1, "text"_a = "0");
    // A width of 0 shows the fixed text "1", while self.T keeps the 0. Any other T is turned into
    // text by monitorWidth.
    py::object text = vx::eq(T, py::int_(0)) ? py::object(py::str("1")) : vx::panels::monitorWidth(T);
    self.attr("ax2") = Label(win, "bg"_a = cb1, "fg"_a = cf1, "text"_a = text, "justify"_a = "right");
    placeStrip(self, g.x0, g.y0, g.w, g.h, add(g.x0, py::int_(20)));
    // Starting 10 below the top and 40 shorter than the screen, the canvas ends clear of the
    // strip: at h=300 it covers 10 to 270, and the strip begins at 282.
    py::object canvas = c.g("tk").attr("Canvas")(win, "width"_a = 18, "height"_a = sub(g.h, py::int_(40)), "bg"_a = cb1,
                                                 "highlightbackground"_a = cb1);
    self.attr("canvas") = canvas;
    canvas.attr("place")("x"_a = add(g.x0, py::int_(2)), "y"_a = add(g.y0, py::int_(10)));
    // Comes last because it draws on self.canvas, which exists only from here on.
    ylabel(self, g.h);
}

// The first parameter is named call because c is the trace colour. All the trace work is in
// monitorTrace; this function adds only what to do with the width text.
void setValue2DM(vx::Call& call, handle self, handle M, handle t, handle y, handle c, handle x0, handle ylow,
                 handle yhigh, handle cl) {
    // the width label set only when its text changes (Tk lays out and redraws a label on every set)
    vx::panels::monitorTrace(call, self, M, t, y, c, x0, ylow, yhigh, cl, [&](py::object text) {
        py::object label = self.attr("ax2");
        if (!vx::eq(label.attr("cget")("text"), text)) label[py::str("text")] = text;
    });
}

// monitorShowChanges runs while self.T still holds the old width; swapping the two lines would let
// it see the new one.
void setXWidth(handle self, handle v) {
    vx::panels::monitorShowChanges(self);
    self.attr("T") = v;
    self.attr("ax2")[py::str("text")] = vx::panels::monitorWidth(v);
}

// As in setXWidth, monitorShowChanges comes before anything moves. The offset of the "0" label is
// the one strip measure multiplied by rx: at rx=1.5 it stands 30 right of the new left edge, while
// the strip's height and label widths stay in fixed pixels.
void resize(handle self, handle rx, handle ry) {
    vx::panels::monitorShowChanges(self);
    vx::Geom g = vx::tkpanel::placeChart(self, rx, ry, true);
    placeStrip(self, g.x0, g.y0, g.w, g.h, add(g.x0, mul(py::int_(20), rx)));
    py::object canvas = self.attr("canvas");
    canvas.attr("delete")("all");
    // The label's position depends on the height, so it is drawn afresh; without the delete above,
    // the old text would stay beside the new one.
    ylabel(self, g.h);
    vx::tkpanel::put(canvas, add(g.x0, py::int_(2)), add(g.y0, py::int_(10)), py::int_(18), sub(g.h, py::int_(40)));
}

}  // namespace

VX_DEFINE(vexaControlls, QvMonitor) {
    vx::ClassDef k = m.cls("QvMonitor").widget({"canvas"});
    k.def("__init__", init,
          {"self",
           "win",
           "x0",
           "y0",
           "w",
           "h",
           {"cb1", "#113344"},
           {"cf1", "#ffffff"},
           {"cf2", "#00eeff"},
           vx::P("xlable", "Time").any(),
           vx::P("ylable", "Amplitude").any(),
           vx::P("T", 0).atLeast(0),
           vx::P("wn", 4).whole(),
           {"rx", 1},
           {"ry", 1}});
    vx::panels::monitor(k, {"setInner"});
    k.def("setXWidth", setXWidth, {"self", vx::P("v").atLeast(0)}, vx::SHOW);
    // wn may be left out or given as None, and is otherwise held to a whole number, as in the
    // constructor.
    k.def("clearFig", vx::panels::monitorClear, {"self", vx::P("wn", nullptr).whole().orNone()},
          vx::ADD | vx::REDEFINES);
    k.check("clearFig", vx::panels::monitorClearCheck);
    k.def("setValue2DM", setValue2DM,
          {"self",
           vx::P("M").index(),
           vx::P("t").any(),
           vx::P("y").any(),
           {"c", "#ffff00"},
           {"x0", 0},
           {"ylow", 0},
           {"yhigh", 0},
           vx::P("cl", 0).any()},
          vx::ADD);
    k.check("setValue2DM", vx::panels::monitorTraceCheck);
    vx::panels::monitor(k, {"setValue2DXM", "setValue2D1", "setValue2D2", "setValue2D3", "setValue2D4", "setValue2DX1",
                            "setValue2DX2", "setValue2DX3", "setValue2DX4"});
    k.def("resize", resize, {"self", "rx", "ry"}).make();
}

}  // namespace unit_QvMonitor
