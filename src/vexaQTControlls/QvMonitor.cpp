// QvMonitor: an oscilloscope screen of 10 x 10 units on the chart host, up to
// 256 traces each scaled into a band of its own, with three labels along the
// bottom.  The traces, the grid and the pop-up are the shared panel
// operations (charts/panels/panels.h).
#include "../charts/panels/panels.h"
#include "../toolkit/qt/chart.h"
#include "../toolkit/qt/control.h"

using namespace pybind11::literals;
using py::handle;
using vx::add, vx::div, vx::mul, vx::sub;

// This file's own names, apart from those of the files built with it.
namespace unit_QvMonitor {

namespace {

// The rotated amplitude caption left of the screen, from the stored size.
void caption(handle self) {
    // The caption is placed in the screen's own units, ten across, so pixels are divided by w /
    // 10. With w = 400 a unit is 40 pixels and x is -0.5, which is 20 pixels left of the screen; y
    // comes out as 5, the middle, for any height but zero.
    py::object w = self.attr("w"), h = self.attr("h");
    py::object x = sub(py::int_(0), div(py::int_(20), div(w, py::int_(10))));
    py::object y = div(div(h, py::int_(2)), div(h, py::int_(10)));
    self.attr("ax").attr("text")(x, y, self.attr("ylable"), "color"_a = self.attr("cf1"), "rotation"_a = 90,
                                 "verticalalignment"_a = "center", "fontsize"_a = 10);
}

// txt1 ("0"), txt2 (the width) and txt3 (the caption) over the bottom 20
// pixels of a screen at g.
void placeLabels(handle self, const vx::Geom& g) {
    // For a screen at 0, 0 of 400 x 300 the row is y = 280 and the labels start at x = 25, 290 and
    // 150; the last is 100 wide and so centred on 200.
    py::int_ lw(100), lh(20);
    py::object row = sub(add(g.y0, g.h), lh);
    vx::qt::setGeometry(self.attr("txt1"), add(g.x0, py::int_(25)), row, lw, lh);
    vx::qt::setGeometry(self.attr("txt2"), sub(add(g.x0, g.w), py::int_(110)), row, lw, lh);
    // Floor division keeps a whole width whole, so 401 gives 200 and not 200.5.
    py::object half = vx::check(PyNumber_FloorDivide(g.w.ptr(), py::int_(2).ptr()));
    py::object mid = sub(add(g.x0, half), py::int_(50));
    vx::qt::setGeometry(self.attr("txt3"), mid, row, lw, lh);
}

// Builds the chart in two passes of the same host, with the grid and the caption drawn in between,
// and then lays the labels on top.
void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb1, handle cf1,
          handle cf2, handle xlable, handle ylable, handle T, handle wn, handle rx, handle ry) {
    // Only the check counts, as the result is dropped; a wn it refuses stops init before anything
    // is made.
    vx::panels::monitorBands(wn);
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    // Stored before the chart is built, because the later steps read them from self: caption, for
    // one, takes ylable and cf1.
    for (auto [n, v] : {std::pair<const char*, handle>{"cb1", cb1},
                        {"cf1", cf1},
                        {"cf2", cf2},
                        {"ylable", ylable},
                        {"T", T},
                        {"wn", wn}})
        self.attr(n) = v;
    vx::qt::chart::Host host;
    host.steps = {vx::qt::chart::FIGURE, vx::qt::chart::CANVAS, vx::qt::chart::AXES, vx::qt::chart::CONNECT};
    host.patch = cb1;
    // Holds init's arguments by reference, so it may only run while init does; host is local and
    // ends with it.
    host.axes = [&](handle fig) {
        py::object ax = fig.attr("add_subplot")(111, "facecolor"_a = cb1);
        for (const char* s : {"bottom", "top", "left", "right"}) ax.attr("spines")[s].attr("set_color")(cf2);
        vx::panels::monitorScreen(fig, ax);
        return ax;
    };
    vx::qt::chart::build(c, self, win, k.g, host);
    py::object ax = self.attr("ax");
    vx::panels::monitorNoTicks(ax);
    vx::panels::monitorGrid(self);
    caption(self);
    // One slot for each of up to 256 traces. numpy fills an empty array of objects with None, so
    // each slot starts as None.
    self.attr("ccc") = c.g("np").attr("empty")(256, "dtype"_a = "object");
    // The HOST step is held back until the screen is complete; the same host object is used again
    // with only its steps replaced.
    host.steps = {vx::qt::chart::HOST};
    vx::qt::chart::build(c, self, win, k.g, host);

    py::object sheet = vx::qt::fill("background-color : #xx; color: #yy;", {{"#xx", cb1}, {"#yy", cf1}});
    py::object align = c.g("Qt");
    // A T of 0, the default, is shown as "1"; other widths get their text from monitorWidth.
    py::object text2 = vx::eq(T, py::int_(0)) ? py::object(py::str("1")) : vx::panels::monitorWidth(T);
    struct Label {
        const char* attr;
        py::object text;
        const char* align;
    };
    // The labels are made after the chart so that they lie over it, and before placeLabels, which
    // looks them up by these names.
    for (const Label& l : {Label{"txt1", py::str("0"), "AlignLeft"}, Label{"txt2", text2, "AlignRight"},
                           Label{"txt3", py::reinterpret_borrow<py::object>(xlable), "AlignCenter"}}) {
        py::object label = c.g("QLabel")(win);
        self.attr(l.attr) = label;
        label.attr("setText")(l.text);
        label.attr("setStyleSheet")(sheet);
        label.attr("setAlignment")(align.attr(l.align));
    }
    placeLabels(self, k.g);
}

void setValue2DM(vx::Call& call, handle self, handle M, handle t, handle y, handle c, handle x0, handle ylow,
                 handle yhigh, handle cl) {
    // The panel operation knows nothing of this class's labels; it hands the width text to this
    // function, which puts it into txt2.
    vx::panels::monitorTrace(call, self, M, t, y, c, x0, ylow, yhigh, cl,
                             [&](py::object text) { self.attr("txt2").attr("setText")(text); });
}

void setXWidth(handle self, handle v) {
    // Runs while self still holds the old T; the new one is stored only afterwards, and txt2
    // follows it at once.
    vx::panels::monitorShowChanges(self);
    self.attr("T") = v;
    self.attr("txt2").attr("setText")(vx::panels::monitorWidth(v));
}

void clearFig(handle self, handle wn) {
    vx::panels::monitorClear(self, wn);
    // Each call of caption adds a new text, so it belongs after the clearing, which takes the old
    // one away with the rest of the screen.
    caption(self);
}

void resize(handle self, handle rx, handle ry) {
    vx::panels::monitorShowChanges(self);
    vx::Geom g = vx::scaledGeometry(self, rx, ry);
    vx::qt::setGeometry(self.attr("wdi"), g);
    // The labels are placed by hand in the window and do not move with wdi, so they need the new
    // geometry too.
    placeLabels(self, g);
}

}  // namespace

// The shared panel methods join this class's own on the same definition, so make() has to come
// last.
VX_DEFINE(vexaQTControlls, QvMonitor) {
    vx::ClassDef k = m.cls("QvMonitor").widget({"wdi"});
    k.def("__init__", init,
          {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
           vx::P("cb1", "#113344").text(), vx::P("cf1", "#ffffff").text(), vx::P("cf2", "#00eeff").any(),
           vx::P("xlable", "Time").text(), vx::P("ylable", "Amplitude").text(), vx::P("T", 0).atLeast(0),
           vx::P("wn", 4).whole(), vx::P("rx", 1).number(), vx::P("ry", 1).number()});
    k.def("setXWidth", setXWidth, {"self", vx::P("v").atLeast(0)}, vx::SHOW);
    k.def("clearFig", clearFig, {"self", vx::P("wn", nullptr).whole().orNone()}, vx::ADD | vx::REDEFINES);
    k.check("clearFig", vx::panels::monitorClearCheck);
    k.def("setValue2DM", setValue2DM,
          {"self", vx::P("M").index(), vx::P("t").any(), vx::P("y").any(), vx::P("c", "#ffff00").any(),
           vx::P("x0", 0).number(), vx::P("ylow", 0).number(), vx::P("yhigh", 0).number(), vx::P("cl", 0).number()},
          vx::ADD);
    k.check("setValue2DM", vx::panels::monitorTraceCheck);
    k.def("resize", resize, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW);
    vx::panels::monitor(k, {"setInner", "setValue2DXM", "setValue2D1", "setValue2D2", "setValue2D3", "setValue2D4",
                            "setValue2DX1", "setValue2DX2", "setValue2DX3", "setValue2DX4"});
    k.make();
}

}  // namespace unit_QvMonitor
