// QvRuler and QvHRuler: painted linear meters with six labelled and twenty
// minor ticks; the upright one fills a bar from its bottom tick, the flat one
// points at the value with a triangle.  The scale is the widget's length
// less 30 px, cut to a multiple of 5.
#include <cmath>

#include "controlOps.h"
#include "paintedMeters.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvRuler {

namespace {

// Paints a value against a scale, upright or flat, from attributes kept on the Python object. Both
// classes share this constructor, which stores colours, limits, labels and value and draws
// nothing. At each paint event the paint function reads the attributes again and draws frame,
// ticks, labels and then the value. The value comes last, so one that cannot be placed still
// leaves a complete scale. The spacing dw from frame() keeps ticks, labels and value on the same
// pixels.
void init(vx::Call& c, handle self, handle parent, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle cf1, handle cf2, handle cf3, handle txt, handle mlow, handle mhigh, handle val, handle fsize,
          handle rx, handle ry) {
    // Taken before the widget is set up, so an exception from the text leaves no half-built
    // control. Painting reads this list as t1, not the raw txt stored beside it.
    py::list t1 = vx::boundedItems(c, txt);
    vx::qt::Control::painted(c, self, parent, x0, y0, w, h, rx, ry);
    self.attr("cb") = cb;
    self.attr("cf") = cf;
    self.attr("cf1") = cf1;
    self.attr("cf2") = cf2;
    self.attr("cf3") = cf3;
    self.attr("txt") = txt;
    self.attr("v") = val;
    self.attr("vmin") = mlow;
    self.attr("vmax") = mhigh;
    self.attr("fsize") = fsize;
    self.attr("t1") = t1;
}

// Background and frame; returns dw for a scale along length.
long frame(const vx::meters::Paint& pt, handle self, long length) {
    pt.pen(self.attr("cf3"), 2);
    pt.brush(self.attr("cb"));
    pt.p.attr("drawRect")(0, 0, pt.W, pt.H);
    // Whole division puts the six major ticks on whole pixels: a length of 203 gives 173 / 5 = 34,
    // a scale of 170 px, and the odd 3 px stay free at the far end.
    return (length - 30) / 5;
}

// QvRuler: ticks on both sides of a 30 px channel centred on the widget.
void paintV(vx::Call& c, handle self, handle event) {
    vx::meters::Paint pt(c, self, event);
    long dw = frame(pt, self, pt.H);
    // dw1 is a quarter of dw and stays a double, so a step of 8.5 px does not lose its half at
    // each tick. mid keeps its half too: at W = 81, at(-15) is 25 and at(15) is 55.
    double dw1 = 5.0 * static_cast<double>(dw) / 20, mid = static_cast<double>(pt.W) / 2;
    auto at = [&](double d) { return static_cast<long>(mid + d); };
    py::object line = pt.p.attr("drawLine");
    pt.pen(self.attr("cf1"), 1);
    auto tickPair = [&](long y, double len) {
        line(at(-15), y, at(-15 - len), y);
        line(at(15), y, at(15 + len), y);
    };
    for (long i = 0; i < 6; ++i) tickPair(15 + i * dw, 10);
    for (long i = 0; i < 20; ++i) tickPair(static_cast<long>(15 + static_cast<double>(i) * dw1), 6);
    line(at(-15), 15, at(-15), 15 + 5 * dw);
    line(at(15), 15, at(15), 15 + 5 * dw);
    py::object fsize = self.attr("fsize");
    pt.arial(c, fsize);
    double fs = vx::toDouble(fsize, vx::Text::refuse);
    py::object Qt = c.g("Qt"), t1 = self.attr("t1"), text;
    for (long i = 0; i < 6; ++i) {
        // Entries are asked for from 0 up, so the first failure ends the loop. paintH asks from 5
        // down and has to carry on past a failure to reach the entries a short list does have.
        if (!vx::meters::label(t1, i, text)) break;
        // The box is fs + 4 high and starts fs / 2 + 2 above the tick, which centres it: at fs =
        // 10 the first one runs from 8 to 22 around the tick at 15.
        long ty = static_cast<long>(15 + static_cast<double>(i * dw) - fs / 2 - 2), th = static_cast<long>(fs + 4);
        pt.p.attr("drawText")(at(25), ty, 80, th, Qt.attr("AlignLeft"), text);
        pt.p.attr("drawText")(at(-25) - 80, ty, 80, th, Qt.attr("AlignRight"), text);
    }
    pt.brush(self.attr("cf"));
    pt.p.attr("drawRect")(at(-10), 15, 20, pt.H - 30);
    double v, lo, hi;
    long hh;
    if (!vx::meters::span(self.attr("v"), self.attr("vmin"), self.attr("vmax"), v, lo, hi)) return;
    if (!vx::meters::pixel(static_cast<double>(5 * dw) * ((v - lo) / (hi - lo)), hh)) return;
    pt.brush(self.attr("cf2"));
    // y grows downwards, so the top edge is the bottom tick less hh: for H = 200 and 20 on 0 to
    // 100, hh is 34 and the bar runs from 151 to 185.
    pt.p.attr("drawRect")(at(-10), 15 + 5 * dw - hh, 20, hh);
}

// QvHRuler: a 6 px baseline, ticks below it, labels below the ticks (last
// entry at the left) and a pointer above.
void paintH(vx::Call& c, handle self, handle event) {
    vx::meters::Paint pt(c, self, event);
    long dw = frame(pt, self, pt.W);
    double dw1 = 5.0 * static_cast<double>(dw) / 20;
    const long x0 = 15, y0 = static_cast<long>(std::floor(static_cast<double>(pt.H) / 2)) - 6;
    py::object line = pt.p.attr("drawLine");
    pt.pen(self.attr("cf1"), 6);
    line(x0 - 2, y0 - 15, x0 + 5 * dw + 2, y0 - 15);
    pt.pen(self.attr("cf1"), 1);
    for (long i = 0; i < 6; ++i) line(x0 + i * dw, y0, x0 + i * dw, y0 + 20);
    for (long i = 0; i < 20; ++i) {
        long x = static_cast<long>(static_cast<double>(x0) + static_cast<double>(i) * dw1);
        line(x, y0, x, y0 + 10);
    }
    pt.arial(c, self.attr("fsize"));
    py::object Qt = c.g("Qt"), t1 = self.attr("t1"), text;
    for (long i = 0; i < 6; ++i)
        if (vx::meters::label(t1, 5 - i, text))
            pt.p.attr("drawText")(x0 + i * dw - 40, y0, 80, y0 + 20, Qt.attr("AlignCenter"), text);
    pt.brush(self.attr("cf2"));
    double v, lo, hi;
    long xx;
    if (!vx::meters::span(self.attr("v"), self.attr("vmin"), self.attr("vmax"), v, lo, hi)) return;
    // W = 230 gives dw = 40, so 20 on 0 to 100 puts the tip at 15 + 200 * 20 / 100 = 55.
    if (!vx::meters::pixel(static_cast<double>(x0) + static_cast<double>(5 * dw) * (v - lo) / (hi - lo), xx)) return;
    py::object P = c.g("QPoint");
    py::list pts;
    pts.append(P(xx - 10, y0 - 30));
    pts.append(P(xx + 10, y0 - 30));
    pts.append(P(xx, y0 - 5));
    pt.p.attr("drawPolygon")(c.g("QPolygon")(pts));
}

using PaintFn = void (*)(vx::Call&, handle, handle);

// The argument list must keep the order of init's parameters, as both meters are built through it.
void define(vx::Module& m, const char* name, PaintFn paint) {
    m.cls(name, py::make_tuple(m.dict["QWidget"]))
        .widget({"self"})
        .def("__init__", init,
             {"self", "parent", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("cb", "#ffffff").any(), vx::P("cf", "#000088").any(), vx::P("cf1", "#000000").any(),
              vx::P("cf2", "#aa0000").any(), vx::P("cf3", "#aaaaaa").any(), vx::P("txt", "100,80,60,40,20,0").text(),
              vx::P("mlow", 0).number(), vx::P("mhigh", 100).number(), vx::P("val", 20).number(),
              vx::P("fsize", 10).number(), vx::P("rx", 1).number(), vx::P("ry", 1).number()})
        .def("paintEvent", paint, {"self", "event"}, vx::GUARD)
        .def("setValueSingle", vx::meters::setValueRepaint, {"self", vx::P("v").number()}, vx::SHOW)
        .def("resize", vx::meters::resizeSelf, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .make();
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvRuler) { define(m, "QvRuler", paintV); }

VX_DEFINE(vexaQTControlls, QvHRuler) { define(m, "QvHRuler", paintH); }

}  // namespace unit_QvRuler
