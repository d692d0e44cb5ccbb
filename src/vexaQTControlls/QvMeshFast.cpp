// QvMeshFast: a scrolling colour map.  Each call moves the plot area three
// pixels left and paints one column: C++ computes the column's pixels into a
// 4-pixel strip, drawn with one drawImage; a row shows the largest value of
// the positions on it.  Four limit fields and a reset
// button lie over the top right corner.
#include <cmath>
#include <string>
#include <utility>

#include "../core/convert.h"
#include "../core/ndbuf.h"
#include "../kernels/scrollpaint.h"
#include "fastDisplay.h"
#include "paintedMeters.h"
#include "pixmap.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvMeshFast {

namespace {

constexpr int kStrip = 4;  // three lines of width 2 cover four pixel columns

// Ties one limit field to the object by attribute names: the line edit, the limit it edits, the
// format of its first text and the method that runs when editing ends.
struct Field {
    const char* attr;
    const char* limit;
    const char* other;  // the other limit of its pair
    const char* spec;
    const char* slot;
};
// The order is fixed by t1Press to t4Press, which pick their entry by number. With the default
// limits the fields start as 0.00, 5000.00, 0.0000 and 1.0000.
const Field kFields[] = {{"t1", "xlow", "xhigh", "{:.2f}", "t1Press"},
                         {"t2", "xhigh", "xlow", "{:.2f}", "t2Press"},
                         {"t3", "ylow", "yhigh", "{:.4f}", "t3Press"},
                         {"t4", "yhigh", "ylow", "{:.4f}", "t4Press"}};

// Has the same size as the copy made by takeShiftSource, so the picture is drawn back without
// being scaled.
py::object plotRect(const vx::Call& c, long x, long y, long ww, long hh) { return c.g("QRect")(x, y, ww + 10, hh + 8); }

long attrLong(handle self, const char* name) {
    return long(vx::sizeAsInt(self.attr(name), std::string("QvMeshFast: ") + name));
}

// This is where the scrolling comes from: the copy starts at x = 21 and setValue2D draws it at x =
// 18, three pixels further left. It must run after each finished column, or the next call would
// start from an older picture. With w = 400, ww is 360 and the copy ends at 391, inside the
// canvas.
void takeShiftSource(handle self, long ww, long hh) {
    self.attr("pix1") = self.attr("canvas").attr("copy")(21, 18, ww + 10, hh + 8);
}

// Wipes the canvas and starts the history afresh: the shift source is taken again too, otherwise
// the next column would bring the old map back.
void reDrawBackground(vx::Call& c, handle self) {
    long ww = attrLong(self, "ww"), hh = attrLong(self, "hh");
    {
        // The block closes before the canvas is shown and copied, so that no painter is at work on
        // it by then.
        vx::qtcontrols::Painting pt(c, self, self.attr("canvas"));
        py::object QColor = c.g("QColor");
        pt.brush(c.g("QBrush")(QColor(self.attr("cb"))));
        pt.p.attr("drawRoundedRect")(0, 0, self.attr("w"), self.attr("h"), 10, 10);
        pt.pen(c.g("QPen")(QColor(self.attr("cf")), 1));
        pt.p.attr("drawRect")(18, 16, ww + 10, hh + 8);
    }
    vx::qtcontrols::showPixmap(self.attr("ax"), self.attr("canvas"));
    takeShiftSource(self, ww, hh);
}

[[noreturn]] void raiseFault(const vx::kern::MeshColumn& col) {
    vx::raise(PyExc_IndexError, "index " + std::to_string(col.at) + " is out of range for t");
}

// Shifts the old picture, computes the new column, draws it as a strip and keeps the result for
// the next call. The limits are read anew each time, so a changed field affects new columns only;
// those already painted keep their colours.
void setValue2D(vx::Call& c, handle self, handle t0, handle x0) {
    auto [t, x] = vx::qtcontrols::gapSeries(c, t0, x0);  // a gap: painted in the background colour
    long ww = attrLong(self, "ww"), hh = attrLong(self, "hh"), h = attrLong(self, "h");
    py::object canvas = self.attr("canvas");
    vx::qtcontrols::Painting pt(c, self, canvas);
    pt.p.attr("drawPixmap")(plotRect(c, 18, 18, ww, hh), self.attr("pix1"));
    Py_ssize_t n = py::len(x);
    py::object xlow = self.attr("xlow"), xhigh = self.attr("xhigh"), ylow = self.attr("ylow");
    // Pixels per unit of position: with hh = 200 and the limits 0 and 5000 it is 0.04, so position
    // 2500 lies 100 pixels along. Equal limits would divide by zero; checkSpans and press keep
    // them apart.
    double dy = vx::toDouble(vx::div(py::int_(hh), vx::sub(xhigh, xlow)), vx::Text::refuse);
    // Colour steps per unit of value: the limits 0 and 1 give 255, so 0.5 lies 127.5 steps above
    // ylow.
    double ky = vx::toDouble(vx::div(py::int_(255), vx::sub(self.attr("yhigh"), ylow)), vx::Text::refuse);
    vx::F64In tv = vx::readF64(c, t);
    vx::F64In xv = vx::readF64(c, x);
    // The length of t goes in beside that of x, because a t that is too short comes back as an
    // Index fault instead of being read past its end.
    vx::kern::MeshColumn col = vx::kern::meshColumn(tv.p, tv.n, xv.p, size_t(n), vx::toDouble(xlow, vx::Text::refuse),
                                                    vx::toDouble(xhigh, vx::Text::refuse),
                                                    vx::toDouble(ylow, vx::Text::refuse), ky, dy, 20, 20 + hh, h);
    using vx::kern::MeshFault;
    // With kMeshNone there is no column to draw, and the map just moves on by three pixels.
    if (col.last != vx::kern::kMeshNone) {
        // the table entries the column uses, as pixels
        py::object table = self.attr("mColor");
        // Each table entry is a Python object and costly to turn into a pixel, so only the entries
        // in use are converted, once each. Negative rows name no entry and are passed over.
        uint32_t colours[256] = {};
        bool fetched[256] = {};
        for (int k : col.rows)
            if (k >= 0 && !fetched[k]) {
                colours[k] = vx::qtcontrols::premultiplied(table[py::int_(k)]);
                fetched[k] = true;
            }
        vx::Buf<uint32_t> strip = vx::qtcontrols::newPixels(c, kStrip, h);
        py::object gap = c.g("QColor")(self.attr("cb"));
        vx::kern::paintMeshStrip(col, colours, vx::qtcontrols::premultiplied(gap), strip.p, kStrip, h);
        // The strip covers x from ww + 23 to ww + 26. The map moves by three and the strip is four
        // wide, so each strip paints over the last pixel column of the one before.
        pt.p.attr("drawImage")(ww + 24 - 1, 0, strip.array());
        int last = col.last;
        pt.pen(c.g("QPen")(last == vx::kern::kMeshGap ? gap : py::object(table[py::int_(last)]), 2));
    }
    // Raised only after the strip is drawn but before pix1 is renewed, so the next call starts
    // from the last complete column.
    if (col.fault == MeshFault::Index) raiseFault(col);
    // The painter has to be finished before the canvas is copied and shown.
    pt.end();
    takeShiftSource(self, ww, hh);
    vx::qtcontrols::showPixmap(self.attr("ax"), self.attr("canvas"));
}

// Called by name through self, so a redefinition in a Python subclass is used.
void reSet(handle self) { self.attr("reDrawBackground")(); }

// Text that is no finite number, or that equals the other limit of the pair, leaves the limit as
// it was; an equal pair would make the scale in setValue2D divide by zero. The field keeps what
// was typed.
void press(handle self, const Field& f) {
    py::object v;
    if (!vx::qtcontrols::finiteNumber(self.attr(f.attr).attr("text")(), v)) return;
    if (vx::eq(v, self.attr(f.other))) return;
    self.attr(f.limit) = v;
}
void t1Press(handle self) { press(self, kFields[0]); }
void t2Press(handle self) { press(self, kFields[1]); }
void t3Press(handle self) { press(self, kFields[2]); }
void t4Press(handle self) { press(self, kFields[3]); }

// The fields and the button: right of the label's top right corner less 80,
// rows 25 apart.
void placeSide(handle self, const vx::Geom& g) {
    // With x0 = 10, y0 = 10 and w = 400 the fields stand at x = 330 and y = 36, 61, 86 and 111,
    // the button at 136.
    py::object x = vx::sub(vx::add(g.x0, g.w), py::int_(80));
    const char* names[] = {"t1", "t2", "t3", "t4", "but"};
    for (int r = 0; r < 5; ++r)
        vx::qt::setGeometry(self.attr(names[r]), x, vx::add(g.y0, py::int_(26 + 25 * r)), py::int_(60), py::int_(20));
}

void resize(handle self, handle rx, handle ry) {
    // Comes first, as w and h are read from self right after it. ww and hh must stay 40 below
    // them, as in init.
    vx::Geom g = vx::scaledGeometry(self, rx, ry);
    self.attr("ww") = vx::sub(self.attr("w"), py::int_(40));
    self.attr("hh") = vx::sub(self.attr("h"), py::int_(40));
    vx::qt::setGeometry(self.attr("ax"), g);
    placeSide(self, g);
}

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle M, handle xlow, handle xhigh, handle ylow, handle yhigh, handle rx, handle ry) {
    (void)M;  // accepted; nothing shown depends on it
    // Refused limits stop init before any widget is made.
    vx::qtcontrols::checkSpans("QvMeshFast", xlow, xhigh, ylow, yhigh);
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    // Has to precede the rest: the limits, the canvas and the colours read below from self are
    // stored nowhere else in init.
    vx::qtcontrols::canvasLabel(k, cb, cf, xlow, xhigh, ylow, yhigh);
    py::object rgb1 = py::make_tuple(0, 255, 255), rgb2 = py::make_tuple(255, 0, 0);
    self.attr("mColor") = c.g("gradientColor")(rgb1, rgb2);
    self.attr("ww") = vx::sub(k.g.w, py::int_(40));
    self.attr("hh") = vx::sub(k.g.h, py::int_(40));
    // Needs ww and hh, and leaves the first pix1, without which setValue2D has nothing to shift.
    self.attr("reDrawBackground")();
    for (const Field& f : kFields) {
        // Made after the label, so Qt stacks the fields above it.
        py::object e = k.make("QLineEdit");
        self.attr(f.attr) = e;
        e.attr("setText")(vx::pyFormat(f.spec, self.attr(f.limit)));
        e.attr("editingFinished").attr("connect")(self.attr(f.slot));
    }
    py::object but = k.make("QPushButton");
    self.attr("but") = but;
    but.attr("setText")(py::str("图象重置"));
    but.attr("clicked").attr("connect")(self.attr("reSet"));
    placeSide(self, k.g);
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvMeshFast) {
    m.cls("QvMeshFast")
        .def("__init__", init,
             {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("cb", "#003355").any(), vx::P("cf", "#ffffff").any(), vx::P("M", 400).any(),
              vx::P("xlow", 0).number(), vx::P("xhigh", 5000).number(), vx::P("ylow", 0).number(),
              vx::P("yhigh", 1).number(), vx::P("rx", 1).number(), vx::P("ry", 1).number()})
        .def("setValue2D", setValue2D, {"self", vx::P("t").any(), vx::P("x").any()}, vx::ADD)  // a column a call
        .check("setValue2D", vx::qtcontrols::checkGapSeries)
        .def("resize", resize, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .def("reSet", reSet, {"self"}, vx::GUARD | vx::SHOW)
        .def("reDrawBackground", reDrawBackground, {"self"}, vx::SHOW)
        .def("t1Press", t1Press, {"self"}, vx::GUARD)
        .def("t2Press", t2Press, {"self"}, vx::GUARD)
        .def("t3Press", t3Press, {"self"}, vx::GUARD)
        .def("t4Press", t4Press, {"self"}, vx::GUARD)
        .make();
}

}  // namespace unit_QvMeshFast
