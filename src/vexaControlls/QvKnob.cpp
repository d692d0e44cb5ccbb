// QvKnob and QvGKnob: rotary knobs on a square canvas.  Both share the scale,
// the labels, the pointer dot and the drag; QvKnob's body is one oval,
// QvGKnob's a gradient of rows from drawGradientoval.
#include "../core/convert.h"
#include "instrument.h"

#include <cmath>

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvKnob {

namespace {

struct Kind {
    bool gradient;
    const char* left;  // label items
    const char* right;
    int pointer;  // L before the first pointer: names no item
};
// 0 is never a canvas id; QvKnob keeps its 500 (its face has 29 items).
constexpr Kind kKnob{false, "xx2", "xx3", 500};
constexpr Kind kGKnob{true, "b1", "b2", 0};

// 270 * (v - vmin) / (vmax - vmin), checked to be a number.  An empty range
// raises the division's ZeroDivisionError, in words naming the two ends (the
// constructor's mlow and mhigh, or the attributes vmin and vmax); a value so
// far beyond the range that the angle is no finite number raises ValueError
// naming the call and the argument, before anything is stored.
py::object angleOf(handle self, handle v, handle vmin, handle vmax, const std::string& where, const char* arg,
                   const char* ends = "vmin and vmax") {
    py::object turn = vx::mul(py::int_(270), vx::sub(v, vmin)), span = vx::sub(vmax, vmin);
    py::object a;
    try {
        a = vx::div(turn, span);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ZeroDivisionError)) throw;
        vx::raise(PyExc_ZeroDivisionError, std::string(Py_TYPE(self.ptr())->tp_name) + ": " + ends +
                                               " must differ (the two ends of the value range), not both " +
                                               std::string(vx::pyStr(vmin)));
    }
    if (!std::isfinite(vx::toDouble(a, vx::Text::refuse)))
        vx::raise(PyExc_ValueError, where + ": " + arg + " " + std::string(vx::pyStr(v)) +
                                        " gives no pointer angle on the scale " + std::string(vx::pyStr(vmin)) +
                                        " .. " + std::string(vx::pyStr(vmax)));
    return a;
}

// The knob of side 40 has a body of height 0: no rows.
bool noBody(handle self) { return vx::eq(self.attr("h"), py::int_(40)); }

// Lines from the centre out to radius (S - cut)/2 every step degrees from -135.
void ticks(handle self, handle ax, const char* list, int n, double step, double cut, bool wide, bool renew) {
    double w = vx::toDouble(self.attr("w"), vx::Text::refuse), h = vx::toDouble(self.attr("h"), vx::Text::refuse);
    double cx = w / 2, cy = h / 2, r = (w - cut) / 2;
    py::object fg = self.attr("fg"), ids = self.attr(list), line = ax.attr("create_line");
    for (int k = 0; k < n; ++k) {
        if (renew) vx::instrument::drop(ax, ids[py::int_(k)]);
        vx::instrument::Pt e = vx::instrument::polar(cx, cy, r, step * k - 135);
        ids[py::int_(k)] =
            wide ? line(cx, cy, e.x, e.y, "width"_a = 2, "fill"_a = fg) : line(cx, cy, e.x, e.y, "fill"_a = fg);
    }
}

void body(const vx::Call& c, handle self, handle ax, const Kind& kind, bool renew) {
    py::object w = self.attr("w"), h = self.attr("h");
    if (!kind.gradient) {
        if (renew) vx::instrument::drop(ax, self.attr("xx1"));
        self.attr("xx1") =
            ax.attr("create_oval")(20, 20, vx::sub(w, py::int_(20)), vx::sub(h, py::int_(20)), "width"_a = 2,
                                   "outline"_a = self.attr("fg"), "fill"_a = self.attr("bg1"));
        return;
    }
    // The new rows come before the old ones go: Tk keeps the row colours
    // allocated instead of freeing and allocating each again (ten times
    // faster).  Ids and stacking end as if the old rows went first.
    py::list old = renew ? py::list(self.attr("axx")) : py::list();
    py::int_ inset(40);
    py::object rows = noBody(self) ? py::list()
                                   : c.g("drawGradientoval")(ax, 20, 20, vx::sub(w, inset), vx::sub(h, inset),
                                                             self.attr("bg1"), self.attr("bg2"));
    for (handle id : old) vx::instrument::drop(ax, id);
    self.attr("axx") = rows;
}

void labels(handle self, handle ax, const Kind& kind, bool renew) {
    py::object w = self.attr("w"), h = self.attr("h"), l1 = self.attr("l1");
    py::object fg = self.attr("fg"), font = vx::instrument::face(self.attr("fsize"), true),
               text = ax.attr("create_text");
    py::object y = vx::sub(h, py::int_(15));
    if (renew) vx::instrument::drop(ax, self.attr(kind.left));
    self.attr(kind.left) = text(15, y, "anchor"_a = "w", "text"_a = l1[py::int_(0)], "fill"_a = fg, "font"_a = font);
    if (renew) vx::instrument::drop(ax, self.attr(kind.right));
    self.attr(kind.right) =
        text(vx::sub(w, py::int_(10)), y, "anchor"_a = "e", "text"_a = l1[py::int_(1)], "fill"_a = fg, "font"_a = font);
}

// Scale, body, labels; the pointer goes on top afterwards.
void face(const vx::Call& c, handle self, handle ax, const Kind& kind, bool renew) {
    ticks(self, ax, "p7", 7, 45, 20, true, renew);
    ticks(self, ax, "p19", 19, 15, 26, false, renew);
    body(c, self, ax, kind, renew);
    labels(self, ax, kind, renew);
}

// Everything that can fail before the canvas changes: the colours the body is
// painted from.
void checkColours(handle c1, handle c2) {
    vx::hex2rgb(c1);
    vx::hex2rgb(c2);
}

void build(const vx::Call& c, const Kind& kind, handle self, handle win, handle x0, handle y0, handle w, handle h,
           handle cb, handle cb1, handle cf, handle cf1, handle txt, handle mlow, handle mhigh, handle val,
           handle fsize, handle rx, handle ry) {
    py::object Ax = angleOf(self, val, mlow, mhigh, Py_TYPE(self.ptr())->tp_name, "val", "mlow and mhigh");
    py::list l1 = vx::instrument::labels(c, txt, 2);
    if (kind.gradient) checkColours(cb, cb1);

    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    vx::instrument::square(k.g);
    self.attr("x00") = k.g.x0;
    self.attr("y00") = k.g.y0;
    self.attr("w0") = k.g.w;
    self.attr("w") = k.g.w;
    self.attr("h0") = k.g.h;
    self.attr("h") = k.g.h;
    self.attr("bg1") = cb;
    if (kind.gradient) self.attr("bg2") = cb1;
    self.attr("fg") = cf;
    self.attr("fg1") = cf1;
    self.attr("fsize") = fsize;
    self.attr("v") = val;
    k.widget(vx::instrument::canvas(c, win, handle(), false)).place();
    self.attr("var") = 0;
    self.attr("st") = 0;
    self.attr("vmin") = mlow;
    self.attr("vmax") = mhigh;
    k.lists({"callBack"}, false);
    self.attr("L") = kind.pointer;
    self.attr("l1") = l1;
    py::list p7, p19;
    for (int i = 0; i < 7; ++i) p7.append(0);
    for (int i = 0; i < 19; ++i) p19.append(0);
    self.attr("p7") = p7;
    self.attr("p19") = p19;
    face(c, self, k.ax, kind, false);
    k.bind("<ButtonPress-1>", "mouseDown").bind("<ButtonRelease-1>", "mouseUp").bind("<Motion>", "mouseMove");
    self.attr("drawButton")(Ax);
}

void knobInit(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
              handle cf1, handle txt, handle mlow, handle mhigh, handle val, handle fsize, handle rx, handle ry) {
    build(c, kKnob, self, win, x0, y0, w, h, cb, handle(), cf, cf1, txt, mlow, mhigh, val, fsize, rx, ry);
}

void gknobInit(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cb1,
               handle cf, handle cf1, handle txt, handle mlow, handle mhigh, handle val, handle fsize, handle rx,
               handle ry) {
    build(c, kGKnob, self, win, x0, y0, w, h, cb, cb1, cf, cf1, txt, mlow, mhigh, val, fsize, rx, ry);
}

// The dot of radius 7 at radius (w - 70)/2 for the knob angle Ax.
void drawButton(handle self, handle Ax) {
    double t = vx::toDouble(vx::sub(py::int_(135), Ax), vx::Text::refuse);
    double w = vx::toDouble(self.attr("w"), vx::Text::refuse), h = vx::toDouble(self.attr("h"), vx::Text::refuse);
    vx::instrument::Pt p = vx::instrument::polar(w / 2, h / 2, (w - 70) / 2, t);
    py::object ax = self.attr("ax");
    vx::instrument::drop(ax, self.attr("L"));
    self.attr("L") = ax.attr("create_oval")(p.x - 7, p.y - 7, p.x + 7, p.y + 7, "width"_a = 1,
                                            "outline"_a = self.attr("fg"), "fill"_a = self.attr("fg1"));
}

// Knob angle of the mouse: 0 at the lower left, 270 at the lower right; the
// quarter below the centre is dead.
void mouseMove(handle self, handle event) {
    if (vx::eq(self.attr("st"), py::int_(0))) return;
    double dx = vx::toDouble(self.attr("w"), vx::Text::refuse) / 2 - vx::toDouble(event.attr("x"), vx::Text::refuse);
    double dy = vx::toDouble(self.attr("h"), vx::Text::refuse) / 2 - vx::toDouble(event.attr("y"), vx::Text::refuse);
    double A = 45 + vx::instrument::kDeg * std::atan2(dy, dx);
    if (A < 0) A = 360 + A;
    if (!(A <= 270)) return;
    py::float_ a(A);
    py::object vmin = self.attr("vmin");
    py::object v = vx::add(vx::mul(vx::div(a, py::int_(270)), vx::sub(self.attr("vmax"), vmin)), vmin);
    self.attr("drawButton")(a);
    self.attr("v") = v;
}

void mouseDown(handle self, handle) { self.attr("st") = 1; }

// The angle of v, refused before anything is stored (on the calling thread
// too: a refused value never takes a pending value's place).
py::object angleOfValue(const vx::Call& c, handle self, handle v) {
    return vx::needNumber(c.qualname(), "v", v,
                          [&] { return angleOf(self, v, self.attr("vmin"), self.attr("vmax"), c.qualname(), "v"); });
}

py::object checkValue(vx::Call& c, handle self, handle v) {
    angleOfValue(c, self, v);
    return py::bool_(true);
}

void setValueSingle(vx::Call& c, handle self, handle v) {
    py::object Ax = angleOfValue(c, self, v);
    self.attr("v") = v;
    self.attr("drawButton")(Ax);
}

void resize(const vx::Call& c, const Kind& kind, handle self, handle rx, handle ry) {
    vx::Geom g = vx::instrument::scaled(self, "x00", "y00", "w0", "h0", rx, ry);
    vx::instrument::square(g);
    vx::instrument::need(self.attr("l1"), 2);
    if (kind.gradient) checkColours(self.attr("bg1"), self.attr("bg2"));
    py::object Ax;
    bool shown = vx::instrument::computed(
        [&] { Ax = angleOf(self, self.attr("v"), self.attr("vmin"), self.attr("vmax"), c.qualname(), "v"); });
    self.attr("x0") = g.x0;
    self.attr("y0") = g.y0;
    self.attr("w") = g.w;
    self.attr("h") = g.h;
    py::object ax = self.attr("ax");
    vx::place(ax, g);
    face(c, self, ax, kind, true);
    if (shown)
        self.attr("drawButton")(Ax);
    else
        vx::instrument::drop(ax, self.attr("L"));
}

void knobResize(vx::Call& c, handle self, handle rx, handle ry) { resize(c, kKnob, self, rx, ry); }
void gknobResize(vx::Call& c, handle self, handle rx, handle ry) { resize(c, kGKnob, self, rx, ry); }

// The operations after __init__, the same in both knobs.
vx::ClassDef& operations(vx::ClassDef& d) {
    return d.def("drawButton", drawButton, {"self", vx::P("Ax").number()})
        .def("mouseMove", mouseMove, {"self", "event"})
        .def("mouseDown", mouseDown, {"self", "event"})
        .def("mouseUp", vx::instrument::release, {"self", "event"})
        .def("setValueSingle", setValueSingle, {"self", vx::P("v").number()}, vx::SHOW)
        .check("setValueSingle", checkValue)
        .def("getValueSingle", vx::instrument::value, {"self"})
        .def("addCallBackSingle", vx::tk::addCallBackSingle, {"self", "fun"});
}

}  // namespace

VX_DEFINE(vexaControlls, QvKnob) {
    vx::ClassDef d = m.cls("QvKnob");
    d.def("__init__", knobInit,
          {"self",
           "win",
           "x0",
           "y0",
           "w",
           "h",
           {"cb", "#004466"},
           {"cf", "#222222"},
           {"cf1", "#888888"},
           vx::P("txt", "0,100").any(),
           {"mlow", 0},
           {"mhigh", 100},
           vx::P("val", 10).number(),
           {"fsize", 12},
           {"rx", 1},
           {"ry", 1}});
    operations(d).def("resize", knobResize, {"self", "rx", "ry"}).make();
}

VX_DEFINE(vexaControlls, QvGKnob) {
    vx::ClassDef d = m.cls("QvGKnob");
    d.def("__init__", gknobInit,
          {"self",
           "win",
           "x0",
           "y0",
           "w",
           "h",
           {"cb", "#00aadd"},
           {"cb1", "#004466"},
           {"cf", "#000000"},
           {"cf1", "#ee0000"},
           vx::P("txt", "0,100").any(),
           {"mlow", 0},
           {"mhigh", 100},
           vx::P("val", 10).number(),
           {"fsize", 12},
           {"rx", 1},
           {"ry", 1}});
    operations(d).def("resize", gknobResize, {"self", "rx", "ry"}).make();
}

}  // namespace unit_QvKnob
