// QvHRuler: a horizontal scale; a triangle above the ticks points at the value.
#include "instrument.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvHRuler {

namespace {

// The ticks start at X = 15, the same offset tipX uses, so scale and pointer agree. For s = 40 the
// long ticks stand at 15, 55 and so on to 215, and d = 10 puts the short ones a quarter step
// apart.
void drawFace(handle self, handle ax) {
    double h = vx::toDouble(self.attr("h"), vx::Text::refuse);
    double s = static_cast<double>(vx::instrument::majorStep(self.attr("w"))), d = s * 5 / 20, X = 15, Y = h / 2 - 6;
    py::object line = ax.attr("create_line"), cf = self.attr("cf"), cf3 = self.attr("cf3");
    vx::instrument::frame(self, ax, cf3);
    self.attr("axx5") = line(X - 2, Y - 15, X + 5 * s + 2, Y - 15, "fill"_a = self.attr("cf1"), "width"_a = 6);
    py::list p6, p2, p5;
    for (int i = 0; i < 6; ++i) p6.append(line(X + i * s, Y, X + i * s, Y + 20, "fill"_a = cf));
    for (int i = 0; i < 20; ++i) p2.append(line(X + i * d, Y, X + i * d, Y + 10, "fill"_a = cf));
    py::object text = ax.attr("create_text"), tt = self.attr("tt"),
               font = vx::instrument::face(self.attr("fsize"), false);
    // The end texts are anchored at their outer edges, 5 pixels beyond the first and last tick,
    // while the inner ones are centred on theirs.
    self.attr("axx6") =
        text(X - 5, Y + 30, "anchor"_a = "w", "text"_a = tt[py::int_(5)], "fill"_a = cf, "font"_a = font);
    self.attr("axx7") =
        text(X + 5 + 5 * s, Y + 30, "anchor"_a = "e", "text"_a = tt[py::int_(0)], "fill"_a = cf, "font"_a = font);
    // The 0 fills the place of tick 0, so that p5[i] belongs to tick i.
    p5.append(0);
    // The texts are listed from highest to lowest: for 100,80,60,40,20,0 tick 1 takes item 4,
    // which is 20.
    for (int i = 1; i < 5; ++i)
        p5.append(text(X + i * s, Y + 30, "text"_a = tt[py::int_(5 - i)], "fill"_a = cf, "font"_a = font));
    self.attr("p6") = p6;
    self.attr("p2") = p2;
    self.attr("p5") = p5;
}

// x of the pointer's tip: 15 + (5 * s) * (v - vmin) / (vmax - vmin).
double tipX(handle self, handle v) {
    // With s = 40 and a range of 0 to 100, v = 25 gives 15 + 200 * 25 / 100 = 65.
    py::object vmin = self.attr("vmin");
    py::object span = vx::mul(py::int_(5 * vx::instrument::majorStep(self.attr("w"))), vx::sub(v, vmin));
    return vx::toDouble(vx::add(py::int_(15), vx::div(span, vx::sub(self.attr("vmax"), vmin))), vx::Text::refuse);
}

// The position is computed first, so a value that fails leaves the old pointer in place. The tip
// ends 4 pixels above the ticks.
void drawBar(handle self, handle v) {
    double x = tipX(self, v), y = vx::toDouble(self.attr("h"), vx::Text::refuse) / 2 - 10;
    py::object ax = self.attr("ax"), cf2 = self.attr("cf2");
    vx::instrument::drop(ax, self.attr("L"));
    self.attr("L") = ax.attr("create_polygon")(x - 10, y - 25, x + 10, y - 25, x, y, "fill"_a = cf2, "outline"_a = cf2);
}

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle cf1, handle cf2, handle cf3, handle txt, handle mlow, handle mhigh, handle val, handle fsize,
          handle rx, handle ry) {
    py::list tt = vx::instrument::labels(c, txt, 6);
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    // The height is raised before it is stored in h and h0. At 90 the pointer spans y = 10 to 35,
    // the ticks start at 39 and the texts are centred at 69.
    if (vx::lt(k.g.h, py::int_(90))) k.g.h = py::int_(90);
    self.attr("h") = k.g.h;
    self.attr("h0") = k.g.h;
    self.attr("w0") = k.g.w;
    // The two arrays are paired by index, so their order must stay the same.
    const char* colours[] = {"cb", "cf", "cf1", "cf2", "cf3"};
    handle given[] = {cb, cf, cf1, cf2, cf3};
    for (int i = 0; i < 5; ++i) self.attr(colours[i]) = given[i];
    self.attr("fsize") = fsize;
    self.attr("vmin") = mlow;
    self.attr("vmax") = mhigh;
    self.attr("v") = val;
    tipX(self, val);  // an empty range or a text value fails before the canvas exists
    k.widget(vx::instrument::canvas(c, win, cb, true)).place();
    // drawBar drops the old L before drawing, so the attribute must exist before the first call.
    self.attr("L") = 111;
    self.attr("tt") = tt;
    drawFace(self, k.ax);
    self.attr("drawBar")(val);
}

// An item that drawFace stores under a new attribute needs its name here too, since redraw is
// handed the drawing's attribute names through this record.
const vx::instrument::Face kFace{
    "tt", {"axx1", "axx2", "axx3", "axx4", "axx5", "axx6", "axx7"}, {"p6", "p2", "p5"}, drawFace, tipX, "drawBar"};

void setValueSingle(handle self, handle v) { vx::instrument::show(self, v, tipX, "drawBar"); }

void resize(handle self, handle rx, handle ry) { vx::instrument::redraw(kFace, self, rx, ry); }

}  // namespace

VX_DEFINE(vexaControlls, QvHRuler) {
    // tipX serves the check, the drawing and the resize alike, so a change to its formula reaches
    // all three.
    vx::instrument::defineRuler(m, "QvHRuler", "#eeeeee", init, drawBar, setValueSingle,
                                vx::instrument::checkDrawable<tipX>, resize);
}

}  // namespace unit_QvHRuler
