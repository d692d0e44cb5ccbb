// QvGauge: a painted round dial meter: a face, fixed green, yellow and red
// zone arcs, a 300-degree scale with ticks and six labels, and a needle.
// Dial angles are degrees from twelve o'clock, counter-clockwise positive;
// vmin sits at 150, vmax at -150.
#include <cmath>

#include "controlOps.h"
#include "paintedMeters.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvGauge {

namespace {

void init(vx::Call& c, handle self, handle parent, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle cf1, handle cf2, handle txt, handle mlow, handle mhigh, handle val, handle st, handle fsize, handle rx,
          handle ry) {
    vx::pyInt(vx::mul(h, ry));  // the design height must be a number; the gauge is square
    // Split once here: paintEvent reads the list t1 and not txt, so changing txt later leaves the
    // labels as they were.
    py::list t1 = vx::boundedItems(c, txt);
    vx::qt::Control::paintedSquare(c, self, parent, x0, y0, w, rx, ry);
    self.attr("cb") = cb;
    self.attr("cf") = cf;
    self.attr("cf1") = cf1;
    self.attr("cf2") = cf2;
    self.attr("txt") = txt;
    self.attr("st") = st;
    self.attr("fsize") = fsize;
    // The value and scale ends are kept as given; paintEvent converts them at each paint, so a
    // changed end moves the needle at the next one.
    self.attr("v") = val;
    self.attr("vmin") = mlow;
    self.attr("vmax") = mhigh;
    self.attr("t1") = t1;
}

// The dial's centre in widget pixels. Since y grows downwards, subtracting the cosine puts angle 0
// at the top, and subtracting the sine puts positive angles on the left. With centre (150, 150),
// radius 135 and theta 150 the point is (82, 266), at the lower left.
struct Dial {
    double xc, yc;
    // The point at radius r and dial angle theta, truncated.
    std::pair<long, long> at(double r, double theta) const {
        return {static_cast<long>(xc - r * std::sin(theta * vx::meters::kRad)),
                static_cast<long>(yc - r * std::cos(theta * vx::meters::kRad))};
    }
    void line(const py::object& p, double r0, double r1, double theta) const {
        auto a = at(r0, theta), b = at(r1, theta);
        p.attr("drawLine")(a.first, a.second, b.first, b.second);
    }
};

// Offset from a tick's inner end to the corner of its 80 by 20 text box, and the alignment. Ticks
// 0 to 2 are on the right half, so their boxes reach inwards to the left: dx -85 with right
// alignment ends the text 5 pixels short of the tick.
struct LabelPlace {
    long dx, dy;
    bool right;
};
// Label k beside the inner end of major tick k.
const LabelPlace kLabels[6] = {{-85, -5, true}, {-85, -5, true}, {-80, 5, true},
                               {0, 5, false},   {5, -5, false},  {5, -5, false}};

// Later shapes cover earlier ones, so the order runs from the face up to the hub.
void paintEvent(vx::Call& c, handle self, handle event) {
    vx::meters::Paint pt(c, self, event);
    const long W = pt.W, H = pt.H;
    const double w = static_cast<double>(W);
    const Dial d{w / 2, static_cast<double>(H) / 2};
    // A width of 300 gives an outer tick end of 135, a major inner end of 122 and a minor one of
    // 125, which is also the radius of the scale arc.
    const double r1 = (w - 30) / 2, r2 = (w - 56) / 2, r3 = (w - 50) / 2;
    py::object cf = self.attr("cf");
    pt.pen(cf, 2);
    pt.brush(self.attr("cb"));
    pt.p.attr("drawEllipse")(0, 0, W, H);
    // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. Red runs
    // from -60 to 0 degrees, yellow to 90 and green to 240, so on a 0 to 100 scale green ends at
    // 50 and yellow at 80, whatever the labels say.
    const struct {
        const char* colour;
        int start, span;
    } zones[3] = {{"#ff0000", -960, 960}, {"#cccc00", 0, 1440}, {"#00aa00", 1440, 2400}};
    for (const auto& z : zones) {
        pt.pen(py::str(z.colour), 12);
        pt.p.attr("drawArc")(12, 12, W - 24, H - 24, z.start, z.span);
    }
    pt.pen(cf, 1);
    pt.p.attr("drawArc")(25, 25, W - 50, H - 50, -960, 4800);
    // Twenty steps stop at 135; the major tick for k = 5 closes the scale at 150.
    for (int i = 0; i < 20; ++i) d.line(pt.p, r3, r1, 15.0 * i - 150);
    pt.pen(cf, 2);
    py::object Qt = c.g("Qt"), t1 = self.attr("t1"), text;
    for (int k = 0; k < 6; ++k) {
        // k = 0 is the vmax end at the lower right, so the label text lists its items from highest
        // to lowest.
        double theta = 60.0 * k - 150;
        d.line(pt.p, r2, r1, theta);
        if (!vx::meters::label(t1, k, text)) continue;
        auto P = d.at(r2, theta);
        const LabelPlace& l = kLabels[k];
        pt.p.attr("drawText")(P.first + l.dx, P.second + l.dy, 80, 20, Qt.attr(l.right ? "AlignRight" : "AlignLeft"),
                              text);
    }
    pt.pen(self.attr("cf2"), 4);
    double v, lo, hi;
    if (vx::meters::span(self.attr("v"), self.attr("vmin"), self.attr("vmax"), v, lo, hi)) {
        // On a 0 to 100 scale, 40 gives 300 - 120 - 150 = 30, a little left of the top.
        double theta = 300 - 300 * (v - lo) / (hi - lo) - 150, rn = (w - 50) / 2;
        long x, y;
        if (vx::meters::pixel(d.xc - rn * std::sin(theta * vx::meters::kRad), x) &&
            vx::meters::pixel(d.yc - rn * std::cos(theta * vx::meters::kRad), y))
            pt.p.attr("drawLine")(static_cast<long>(d.xc), static_cast<long>(d.yc), x, y);
    }
    // Drawn even when there is no needle, and last, so that it covers the needle's root; the
    // outline still uses the needle's pen.
    pt.brush(cf);
    pt.p.attr("drawEllipse")(static_cast<long>(w / 2 - 5), static_cast<long>(static_cast<double>(H) / 2 - 5), 10, 10);
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvGauge) {
    // Deriving from QWidget is what lets Qt call paintEvent as an override.
    m.cls("QvGauge", py::make_tuple(m.dict["QWidget"]))
        .widget({"self"})
        .def("__init__", init,
             {"self", "parent", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("cb", "#ffffff").any(), vx::P("cf", "#444444").any(), vx::P("cf1", "#ffffff").any(),
              vx::P("cf2", "#aa0000").any(), vx::P("txt", "100,80,60,40,20,0").text(), vx::P("mlow", 0).number(),
              vx::P("mhigh", 100).number(), vx::P("val", 40).number(), vx::P("st", 1).any(), vx::P("fsize", 11).any(),
              vx::P("rx", 1).number(), vx::P("ry", 1).number()})
        .def("setValueSingle", vx::meters::setValueRepaint, {"self", vx::P("v").number()}, vx::SHOW)
        .def("resize", vx::meters::resizeSelf, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .def("paintEvent", paintEvent, {"self", "event"}, vx::GUARD)
        .make();
}

}  // namespace unit_QvGauge
