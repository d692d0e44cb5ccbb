// QvRuler: a vertical scale with two labelled tick columns; a bar fills the
// track from the bottom (vmin) up to the value.
#include "instrument.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvRuler {

namespace {

// Frame, track, tick columns, baselines and labels for the current w and h.
void drawFace(handle self, handle ax) {
    double xc = vx::toDouble(self.attr("w"), vx::Text::refuse) / 2;
    // dw is the pixel gap between major ticks and dw1 the gap between minor ones, four to each
    // major gap. With dw = 40, dw1 is 10 and bottom is 15 + 200 = 215.
    double dw = static_cast<double>(vx::instrument::majorStep(self.attr("h"))), dw1 = dw * 5 / 20, bottom = 15 + 5 * dw;
    py::object line = ax.attr("create_line"), fg = self.attr("fg"), fg1 = self.attr("fg1"), fg3 = self.attr("fg3");
    vx::instrument::frame(self, ax, fg3);
    // The track is 20 pixels wide around xc; drawBar uses the same x range and the same bottom, so
    // the two must change together.
    self.attr("axx5") = ax.attr("create_rectangle")(xc - 10, 15, xc + 10, bottom, "outline"_a = fg, "fill"_a = fg);
    py::list p61, p62, p21, p22, p71, p72;
    // Six ticks bound five gaps: i = 0 lies at y = 15 and i = 5 exactly on bottom.
    for (int i = 0; i < 6; ++i) {
        double y = 15 + i * dw;
        p61.append(line(xc - 15, y, xc - 25, y, "fill"_a = fg1));
        p62.append(line(xc + 15, y, xc + 25, y, "fill"_a = fg1));
    }
    // Every fourth minor tick falls on a major one (i = 4 gives y = 15 + dw); the loop ends at 19
    // because bottom already has its major tick.
    for (int i = 0; i < 20; ++i) {
        double y = 15 + i * dw1;
        p21.append(line(xc - 15, y, xc - 21, y, "fill"_a = fg1));
        p22.append(line(xc + 15, y, xc + 21, y, "fill"_a = fg1));
    }
    self.attr("axx6") = line(xc - 15, 15, xc - 15, bottom, "fill"_a = fg1);
    self.attr("axx7") = line(xc + 15, 15, xc + 15, bottom, "fill"_a = fg1);
    py::object text = ax.attr("create_text"), t1 = self.attr("t1"),
               font = vx::instrument::face(self.attr("fsize"), false);
    // Labels run from the top down, so t1[0] stands at the vmax end and t1[5] at the vmin end; t1
    // needs at least six entries.
    for (int i = 0; i < 6; ++i) {
        double y = 15 + i * dw;
        py::object s = t1[py::int_(i)];
        p71.append(text(xc - 25, y, "anchor"_a = "e", "text"_a = s, "fill"_a = fg1, "font"_a = font));
        p72.append(text(xc + 25, y, "anchor"_a = "w", "text"_a = s, "fill"_a = fg1, "font"_a = font));
    }
    self.attr("p61") = p61;
    self.attr("p62") = p62;
    self.attr("p21") = p21;
    self.attr("p22") = p22;
    self.attr("p71") = p71;
    self.attr("p72") = p72;
}

// Height of the bar for v: int((5 * dw) * f), f = (v - vmin) / (vmax - vmin).
double barHeight(handle self, handle v) {
    py::object vmin = self.attr("vmin");
    // Equal limits make the divisor zero, the failure init provokes early. f is not clamped here:
    // a v above vmax gives more than 1, one below vmin a negative value.
    py::object f = vx::div(vx::sub(v, vmin), vx::sub(self.attr("vmax"), vmin));
    // The product is cut to a whole pixel: with dw = 40, limits 0 and 100 and v = 33.3, 200 *
    // 0.333 = 66.6 becomes 66.
    return vx::toDouble(vx::pyInt(vx::mul(py::int_(5 * vx::instrument::majorStep(self.attr("h"))), f)),
                        vx::Text::refuse);
}

void drawBar(handle self, handle v) {
    // Computed before the old bar is dropped, so a value that raises leaves the present bar on the
    // canvas.
    double hh = barHeight(self, v);
    double xc = vx::toDouble(self.attr("w"), vx::Text::refuse) / 2,
           bottom = 15 + 5 * static_cast<double>(vx::instrument::majorStep(self.attr("h")));
    py::object ax = self.attr("ax");
    vx::instrument::drop(ax, self.attr("L"));
    self.attr("L") = ax.attr("create_rectangle")(xc - 10, bottom - hh, xc + 10, bottom, "outline"_a = self.attr("fg"),
                                                 "fill"_a = self.attr("fg2"));
}

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle cf1, handle cf2, handle cf3, handle txt, handle mlow, handle mhigh, handle val, handle fsize,
          handle rx, handle ry) {
    py::list t1 = vx::instrument::labels(c, txt, 6);
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    self.attr("w0") = k.g.w;
    self.attr("h0") = k.g.h;
    k.colours(cb, cf);
    self.attr("fg1") = cf1;
    self.attr("fg2") = cf2;
    self.attr("fg3") = cf3;
    self.attr("fsize") = fsize;
    self.attr("vmin") = mlow;
    self.attr("vmax") = mhigh;
    self.attr("v") = val;
    barHeight(self, val);  // an empty range or a text value fails before the canvas exists
    k.widget(vx::instrument::canvas(c, win, cb, true)).place();
    // drawFace reads t1 from self, along with the size, colours and fsize stored above, so all of
    // them must be set before it runs.
    self.attr("t1") = t1;
    drawFace(self, k.ax);
    // drawBar reads L and passes it to drop before it draws, so the attribute must exist before
    // the first bar does.
    self.attr("L") = 111;
    self.attr("drawBar")(val);
}

// The strings must match the attributes that hold the face: drawFace stores axx5 to axx7 and the
// six p lists under these names. An item added to the face needs its name here too.
const vx::instrument::Face kFace{"t1",
                                 {"axx1", "axx2", "axx3", "axx4", "axx5", "axx6", "axx7"},
                                 {"p61", "p62", "p21", "p22", "p71", "p72"},
                                 drawFace,
                                 barHeight,
                                 "drawBar"};

void setValueSingle(handle self, handle v) { vx::instrument::show(self, v, barHeight, "drawBar"); }

void resize(handle self, handle rx, handle ry) { vx::instrument::redraw(kFace, self, rx, ry); }

}  // namespace

VX_DEFINE(vexaControlls, QvRuler) {
    vx::instrument::defineRuler(m, "QvRuler", "#ffffff", init, drawBar, setValueSingle,
                                vx::instrument::checkDrawable<barHeight>, resize);
}

}  // namespace unit_QvRuler
