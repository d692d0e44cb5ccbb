// QvGauge: a round dial whose needle sweeps 300 degrees from the lower left
// (vmin) over the top to the lower right (vmax), on a plain face (st 0) or a
// face with green, yellow and red zones (st 1).
#include "instrument.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvGauge {

namespace {

// Needle direction for v: 150 - 300 * (v - vmin) / (vmax - vmin) degrees.
double needleAngle(handle self, handle v) {
    // Angles count from the top, positive to the left. With a range of 0 to 100, v = 20 gives part
    // = 60 and 300 - 60 - 150 = 90, the left side; v = 50 gives 0, the top. Nothing is clamped
    // here: v = 120 gives -210, past the end of the scale.
    py::object vmin = self.attr("vmin");
    py::object part = vx::div(vx::mul(py::int_(300), vx::sub(v, vmin)), vx::sub(self.attr("vmax"), vmin));
    return vx::toDouble(vx::sub(vx::sub(py::int_(300), part), py::int_(150)), vx::Text::refuse);
}

bool plain(handle self) { return vx::eq(self.attr("st"), py::int_(0)); }
bool zoned(handle self) { return vx::eq(self.attr("st"), py::int_(1)); }

// Label i: horizontal shift and anchor.
struct Label {
    // Pixels added to the x of the long tick's inner end.
    double shift;
    const char* anchor;
};
// The entries run from the lower right (i = 0) over the top to the lower left (i = 5). Each anchor
// makes the text grow inwards from its tick: "e" on the right side, "n" near the top, "w" on the
// left, "s" at the bottom.
constexpr Label kLabels[6] = {{0, "s"}, {-4, "e"}, {-4, "n"}, {4, "n"}, {4, "w"}, {0, "s"}};

// Item 0 of tt stands at the vmax end and item 5 at the vmin end, so the texts must be given from
// highest to lowest.
void ticksAndLabels(handle self, handle ax) {
    double w = vx::toDouble(self.attr("w"), vx::Text::refuse), h = vx::toDouble(self.attr("h"), vx::Text::refuse);
    // All radii come from w alone. For w = 200, r1 is 85, r2 is 72 and r3 is 80: long ticks are 13
    // pixels and short ones 5, both ending on the arc that is inset by 15.
    double cx = w / 2, cy = h / 2, r1 = (w - 30) / 2, r2 = (w - 56) / 2, r3 = (w - 40) / 2;
    py::object line = ax.attr("create_line"), text = ax.attr("create_text"), fg = self.attr("fg");
    py::object tt = self.attr("tt"), font = vx::instrument::face(self.attr("fsize"), true);
    py::list p71, p72, p2;
    for (int i = 0; i < 7; ++i) {
        // The angles run from -150 to 210 in steps of 60. The last equals -150 plus a full turn,
        // so tick 6 lies on tick 0; it gets no text, and the 0 keeps p72 as long as p71.
        double theta = 60 * i - 150;
        vx::instrument::Pt in = vx::instrument::polar(cx, cy, r2, theta),
                           out = vx::instrument::polar(cx, cy, r1, theta);
        p71.append(line(in.x, in.y, out.x, out.y, "width"_a = 2, "fill"_a = fg));
        if (i < 6)
            p72.append(text(in.x + kLabels[i].shift, in.y, "text"_a = tt[py::int_(i)], "fill"_a = fg, "font"_a = font,
                            "anchor"_a = kLabels[i].anchor));
        else
            p72.append(0);
    }
    // Short ticks stand 15 degrees apart, four to each long step, so every fourth one lies on a
    // long tick. The last is at 135; the long tick at 150 closes the scale.
    for (int i = 0; i < 20; ++i) {
        double theta = 15 * i - 150;
        vx::instrument::Pt in = vx::instrument::polar(cx, cy, r3, theta),
                           out = vx::instrument::polar(cx, cy, r1, theta);
        p2.append(line(in.x, in.y, out.x, out.y, "width"_a = 1, "fill"_a = fg));
    }
    self.attr("p71") = p71;
    self.attr("p72") = p72;
    self.attr("p2") = p2;
}

// An arc on the box inset by d from the canvas edges.
py::object arc(const vx::Call& c, handle self, handle ax, int d, int width, handle colour, int start, int extent) {
    py::int_ in(d);
    return ax.attr("create_arc")(in, in, vx::sub(self.attr("w"), in), vx::sub(self.attr("h"), in), "width"_a = width,
                                 "outline"_a = colour, "style"_a = c.g("ARC"), "start"_a = start, "extent"_a = extent);
}

// Tk stacks canvas items in order of creation, so the filled disc has to come before the arcs,
// ticks and texts or it would hide them.
void disc(handle self, handle ax) {
    py::int_ five(5);
    self.attr("axx1") =
        ax.attr("create_oval")(five, five, vx::sub(self.attr("w"), five), vx::sub(self.attr("h"), five), "width"_a = 1,
                               "outline"_a = self.attr("fg"), "fill"_a = self.attr("bg"));
}

void back1(vx::Call& c, handle self) {
    vx::instrument::need(self.attr("tt"), 6);
    py::object ax = self.attr("ax");
    disc(self, ax);
    self.attr("axx2") = arc(c, self, ax, 15, 2, self.attr("fg"), -60, 300);
    ticksAndLabels(self, ax);
}

// Tk measures arcs from three o'clock, counterclockwise, so the scale runs from 240 degrees (vmin)
// down to -60 (vmax). Green covers 150 of the 300 degrees, yellow 90 and red 60: on a range of 0
// to 100 that is 0 to 50, 50 to 80 and 80 to 100.
void back2(vx::Call& c, handle self) {
    vx::instrument::need(self.attr("tt"), 6);
    py::object ax = self.attr("ax");
    disc(self, ax);
    self.attr("axx2") = arc(c, self, ax, 15, 10, py::str("#aa0000"), -60, 60);
    self.attr("axx3") = arc(c, self, ax, 15, 10, py::str("#cccc00"), 0, 90);
    self.attr("axx4") = arc(c, self, ax, 15, 10, py::str("#00aa00"), 90, 150);
    self.attr("axx5") = arc(c, self, ax, 23, 1, self.attr("fg"), -60, 300);
    ticksAndLabels(self, ax);
}

// The angle is computed before the old needle is dropped, so a value that fails leaves the old
// needle standing. The hub is created after the line to cover its inner end. The value is not
// stored here.
void drawPin(handle self, handle v) {
    double theta = needleAngle(self, v);
    double w = vx::toDouble(self.attr("w"), vx::Text::refuse), h = vx::toDouble(self.attr("h"), vx::Text::refuse),
           cx = w / 2, cy = h / 2;
    vx::instrument::Pt tip = vx::instrument::polar(cx, cy, (w - 50) / 2, theta);
    py::object ax = self.attr("ax"), fg1 = self.attr("fg1");
    vx::instrument::drop(ax, self.attr("L"));
    vx::instrument::drop(ax, self.attr("L1"));
    self.attr("L1") = ax.attr("create_line")(cx, cy, tip.x, tip.y, "width"_a = 3, "fill"_a = self.attr("fg2"));
    self.attr("L") =
        ax.attr("create_oval")(cx - 5, cy - 5, cx + 5, cy + 5, "width"_a = 1, "outline"_a = fg1, "fill"_a = fg1);
}

// Draws the face of the style in st; any other style keeps empty tick lists.
void drawFace(handle self) {
    // The face methods are called through the Python object, so a subclass that overrides back1 or
    // back2 draws its own face.
    if (plain(self)) {
        self.attr("back1")();
    } else if (zoned(self)) {
        self.attr("back2")();
    } else {
        // resize walks all three lists whatever the style, so they must exist even when no face is
        // drawn.
        self.attr("p71") = py::list();
        self.attr("p72") = py::list();
        self.attr("p2") = py::list();
    }
}

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle cf1, handle cf2, handle txt, handle mlow, handle mhigh, handle val, handle st, handle fsize, handle rx,
          handle ry) {
    // The texts are split and counted before the control is set up. Only styles 0 and 1 need six
    // of them, as no other style draws labels.
    py::list tt = vx::boundedItems(c, txt);
    if (vx::eq(st, py::int_(0)) || vx::eq(st, py::int_(1))) vx::instrument::need(tt, 6);
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    vx::instrument::square(k.g);
    // w0 and h0 are the size that resize scales from and does not change; w and h are the size now
    // drawn, which the face and needle read.
    self.attr("w0") = k.g.w;
    self.attr("h0") = k.g.h;
    self.attr("w") = k.g.w;
    self.attr("h") = k.g.h;
    k.colours(cb, cf);
    self.attr("fg1") = cf1;
    self.attr("fg2") = cf2;
    self.attr("vmin") = mlow;
    self.attr("vmax") = mhigh;
    self.attr("v") = val;
    needleAngle(self, val);  // an empty range or a text value fails before the canvas exists
    self.attr("fsize") = fsize;
    // drawPin drops the old L and L1 before it draws, so both must exist before its first call.
    self.attr("L") = 111;
    self.attr("L1") = 112;
    k.widget(vx::instrument::canvas(c, win, handle(), true)).place();
    self.attr("tt") = tt;
    self.attr("st") = st;
    drawFace(self);
    self.attr("drawPin")(val);
}

void setValueSingle(handle self, handle v) { vx::instrument::show(self, v, needleAngle, "drawPin"); }

// These names must match what back1 and back2 store. A plain face has no axx3 to axx5, and reading
// them would raise an AttributeError.
const char* const kPlainItems[] = {"axx1", "axx2"};
const char* const kZonedItems[] = {"axx1", "axx2", "axx3", "axx4", "axx5"};

void resize(handle self, handle rx, handle ry) {
    vx::Geom g = vx::instrument::scaled(self, "x0", "y0", "w0", "h0", rx, ry);
    vx::instrument::square(g);
    bool isPlain = plain(self), isZoned = zoned(self);
    if (isPlain || isZoned) vx::instrument::need(self.attr("tt"), 6);
    self.attr("w") = g.w;
    self.attr("h") = g.h;
    py::object ax = self.attr("ax");
    vx::place(ax, g);
    // The stored value may no longer give an angle, for instance if vmin and vmax were made equal.
    // The face is then still redrawn, but the needle is removed.
    bool shown = vx::instrument::computed([&] { needleAngle(self, self.attr("v")); });
    if (isPlain)
        for (const char* name : kPlainItems) vx::instrument::drop(ax, self.attr(name));
    if (isZoned)
        for (const char* name : kZonedItems) vx::instrument::drop(ax, self.attr(name));
    // The old items must go before drawFace runs, because it overwrites the attributes that hold
    // their ids. The needle comes last so that it lies above the new face.
    for (const char* name : {"p71", "p72", "p2"})
        for (handle id : py::list(self.attr(name))) vx::instrument::drop(ax, id);
    drawFace(self);
    if (shown) {
        self.attr("drawPin")(self.attr("v"));
    } else {
        vx::instrument::drop(ax, self.attr("L"));
        vx::instrument::drop(ax, self.attr("L1"));
    }
}

}  // namespace

VX_DEFINE(vexaControlls, QvGauge) {
    m.cls("QvGauge")
        .def("__init__", init,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"cb", "#ffffff"},
              {"cf", "#444444"},
              {"cf1", "#ffffff"},
              {"cf2", "#aa0000"},
              vx::P("txt", "100,80,60,40,20,0").any(),
              {"mlow", 0},
              {"mhigh", 100},
              vx::P("val", 20).number(),
              vx::P("st", 1).any(),
              {"fsize", 11},
              {"rx", 1},
              {"ry", 1}})
        .def("back1", back1, {"self"})
        .def("back2", back2, {"self"})
        .def("drawPin", drawPin, {"self", vx::P("v").number()})
        .def("setValueSingle", setValueSingle, {"self", vx::P("v").number()}, vx::SHOW)
        .check("setValueSingle", vx::instrument::checkDrawable<needleAngle>)
        .def("getValueSingle", vx::instrument::value, {"self"})
        .def("resize", resize, {"self", "rx", "ry"})
        .make();
}

}  // namespace unit_QvGauge
