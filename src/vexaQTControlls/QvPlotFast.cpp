// QvPlotFast: the frame (chart view, axes, series, container), the six
// buttons, zoom, themes and resize.
#include "QvPlotFast.h"
#include "../core/ndbuf.h"
#include "fastDisplay.h"

using py::handle;
using vx::P;

// This file's own names, apart from those of the files built with it.
namespace unit_QvPlotFast {

namespace {

// A button and its place: x is x0 + w - 36 in the column (x0 + 12 for "#"),
// y is y0 + h/2 + dy in the column (y0 + 12 for "#"), each truncated.
struct Button {
    const char* attr;
    const char* text;
    const char* slot;
    // Offset from the middle of the frame's height; placeButton ignores it for the corner button.
    int dy;
    bool corner;
};
const Button kButtons[] = {
    {"but1", "\u25b2", "upDown", -72, false},  {"but2", "\u25bc", "downDown", -50, false},
    {"but3", "\u25c4", "leftDown", 10, false}, {"but4", "\u25ba", "rightDown", 32, false},
    {"but5", "\u21ba", "reSet", -20, false},   {"but6", "#", "changeStyle", 0, true},
};

// Used by init and again by resize, so a button's place follows from the frame alone. With x0 =
// 10, y0 = 20, w = 400, h = 300, but1 lands at x = 10 + 400 - 36 = 374 and y = 20 + 150 - 72 = 98.
// The margins and the 20 by 20 size are fixed pixels and do not scale with the frame.
void placeButton(handle b, const Button& d, const vx::Geom& g) {
    py::int_ twelve(12), twenty(20);
    if (d.corner) {
        vx::qt::setGeometry(b, vx::pyInt(vx::add(g.x0, twelve)), vx::pyInt(vx::add(g.y0, twelve)), twenty, twenty);
        return;
    }
    py::object x = vx::pyInt(vx::sub(vx::add(g.x0, g.w), py::int_(36)));
    py::object y = vx::pyInt(vx::add(vx::add(g.y0, vx::div(g.h, py::int_(2))), py::int_(d.dy)));
    vx::qt::setGeometry(b, x, y, twenty, twenty);
}

// c1 colours the background, c2 the grid, c3 the axis lines, labels and button text, c4 the curve
// when it has a plain pen.
struct Theme {
    const char *c1, *c2, *c3, *c4;
};
// The index is the style number st. Entries 4 and 5 repeat the frame colours of 0 and 1; their c4
// goes unused while the stored st is above 3, as setchartColor then takes the gradient.
const Theme kThemes[] = {
    {"#003355", "#005577", "#ffffff", "#00ff00"}, {"#333333", "#777777", "#ffffff", "#00aaff"},
    {"#ffffcc", "#777755", "#000000", "#aa0000"}, {"#ffffff", "#777777", "#000000", "#0000aa"},
    {"#003355", "#005577", "#ffffff", "#00ff00"}, {"#333333", "#777777", "#ffffff", "#00ff00"},
};
// For a style equal to none of 0 to 5, such as -1 or 2.5.
const Theme kOther{"#003355", "#888888", "#ffffff", "#00ff00"};

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle st, handle xlow,
          handle xhigh, handle ylow, handle yhigh, handle xarray, handle yarray, handle rx, handle ry) {
    const std::string where = "QvPlotFast";
    // An int for yarray, as its default 0 is, means no initial curve; xarray is then not read at
    // all.
    bool curve = !vx::isInt(yarray);
    vx::plotfast::Data d;
    // Read before any widget is made, so that refused data leaves no half-built chart behind.
    if (curve) d = vx::plotfast::readData(c, where, xarray, yarray, "xarray", "yarray");
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    vx::qtcontrols::chartWithAxes(c, self, xlow, xhigh, ylow, yhigh, yhigh);
    py::object cv = self.attr("cv"), ct = self.attr("ct"), X = self.attr("X"), Y = self.attr("Y");
    self.attr("fx") = 1;
    self.attr("fy") = 1;
    py::object line = c.g("QLineSeries")();
    self.attr("dataLine") = line;
    // The series has to be in the chart before an axis can be attached to it.
    ct.attr("addSeries")(line);
    line.attr("attachAxis")(X);
    line.attr("attachAxis")(Y);
    // Order matters: makeCurve creates self.drawLine, which holds the state that watchSeries and
    // the data setters rely on, so the first points come last.
    vx::plotfast::makeCurve(c, self);
    vx::plotfast::watchSeries(c, self);
    if (curve) vx::plotfast::initialCurve(c, self, d);
    k.widget(k.make("QWidget"), "wdi").geometry().style(py::str("background-color : #003355; "));
    py::object lay = c.g("QVBoxLayout")(k.ax);
    self.attr("lay") = lay;
    lay.attr("setContentsMargins")(0, 0, 0, 0);
    lay.attr("addWidget")(cv);
    for (const Button& d : kButtons) {
        py::object b = k.make("QPushButton");
        self.attr(d.attr) = b;
        b.attr("setText")(py::str(d.text));
        placeButton(b, d, k.g);
        // The slot is looked up by name on self, so each name in kButtons must match a method
        // bound in VX_DEFINE below.
        b.attr("clicked").attr("connect")(self.attr(d.slot));
    }
    py::object s = py::reinterpret_borrow<py::object>(st);
    // A style above 5 becomes 4, the first gradient theme: 9 gives 4. A negative one is kept and
    // gets the colours of kOther.
    if (vx::gt(s, py::int_(5))) s = py::int_(4);
    self.attr("st") = s;
    // Comes last: it styles the six buttons and dataLine and reads the stored st, so all of these
    // must exist by now.
    self.attr("setStyle")(s);
}

// An equal pair marks the axis as automatic. It is stored, but the range shown stays as it is
// until something else sets it, such as reSet.
void setXlim(handle self, handle t1, handle t2) {
    self.attr("t1") = t1;
    self.attr("t2") = t2;
    if (vx::cmp(t1, t2, Py_NE)) self.attr("X").attr("setRange")(t1, t2);
}

void setYlim(handle self, handle x1, handle x2) {
    self.attr("x1") = x1;
    self.attr("x2") = x2;
    if (vx::cmp(x1, x2, Py_NE)) self.attr("Y").attr("setRange")(x1, x2);
}

// One zoom step: the factor f times step, then the axis at the stored pair
// times f; an automatic axis (an equal pair) at the range shown times step.
void zoom(handle self, const char* f, double step, const char* axis, const char* lo, const char* hi) {
    // The factor accumulates over the steps. With a stored pair 0 and 10, two steps of 0.8 give
    // factors 0.8 and 0.64 and ranges 0 to 8 and 0 to 6.4. Both ends are multiplied, so the range
    // scales about zero: 10 to 20 becomes 8 to 16.
    py::object nf = vx::mul(self.attr(f), py::float_(step));
    py::object a = self.attr(axis);
    bool fixed = !vx::eq(self.attr(lo), self.attr(hi));
    py::object from = fixed ? self.attr(lo) : a.attr("min")(), to = fixed ? self.attr(hi) : a.attr("max")();
    // The range shown by an automatic axis already contains the earlier steps, so it takes this
    // step alone: 0 to 100 becomes 0 to 80, then 0 to 64. The accumulated factor would count the
    // earlier steps twice.
    py::object by = fixed ? nf : py::float_(step);
    self.attr(f) = nf;
    a.attr("setRange")(vx::mul(from, by), vx::mul(to, by));
}

// The stored pairs; an automatic axis at the range of the points shown.
void reSet(vx::Call& c, handle self) {
    bool ax = vx::eq(self.attr("t1"), self.attr("t2")), ay = vx::eq(self.attr("x1"), self.attr("x2"));
    if (!ax) self.attr("X").attr("setRange")(self.attr("t1"), self.attr("t2"));
    if (!ay) self.attr("Y").attr("setRange")(self.attr("x1"), self.attr("x2"));
    vx::plotfast::autoRanges(c, self, ax, ay);
    // Back to 1, so that the next zoom step starts from the stored pair itself.
    self.attr("fx") = 1;
    self.attr("fy") = 1;
}

void changeStyle(handle self) {
    py::object st = vx::add(self.attr("st"), py::int_(1));
    // The styles go round: after 5 comes 0.
    if (vx::gt(st, py::int_(5))) st = py::int_(0);
    // Stored before the calls below, because setchartColor and setGradient read st from self, not
    // from an argument.
    self.attr("st") = st;
    self.attr("setStyle")(st);
    self.attr("setGradient")();
}

// Picks colours only and does not store st. Whether the curve gets a plain pen or the gradient
// depends on the stored st, so init and changeStyle store it first.
void setStyle(handle self, handle st) {
    const Theme* t = &kOther;
    // Compared by value rather than used as an index, since the binding lets any object through as
    // st.
    for (int i = 0; i < 6; ++i)
        if (vx::eq(st, py::int_(i))) {
            t = &kThemes[i];
            break;
        }
    self.attr("setchartColor")(py::str(t->c1), py::str(t->c2), py::str(t->c3), py::str(t->c4));
}

void setchartColor(vx::Call& c, handle self, handle c1, handle c2, handle c3, handle c4) {
    py::object QColor = c.g("QColor");
    self.attr("cv").attr("setStyleSheet")(vx::add(py::str("background-color :"), c1));
    py::object ct = self.attr("ct");
    ct.attr("setBackgroundBrush")(QColor(c1));
    ct.attr("setBackgroundPen")(QColor(c1));
    py::object X = self.attr("X"), Y = self.attr("Y");
    X.attr("setGridLineColor")(QColor(c2));
    Y.attr("setGridLineColor")(QColor(c2));
    X.attr("setLinePenColor")(QColor(c3));
    X.attr("setLabelsColor")(QColor(c3));
    Y.attr("setLabelsColor")(QColor(c3));
    Y.attr("setLinePenColor")(QColor(c3));
    // Styles 4 and 5 paint the curve with the gradient and leave c4 aside.
    if (vx::gt(self.attr("st"), py::int_(3)))
        self.attr("setGradient")();
    else
        self.attr("setLineColor")(c4, 2);
    py::object sheet = vx::add(vx::add(vx::add(py::str("background-color :"), c1), py::str("; color:")), c3);
    for (const Button& d : kButtons) self.attr(d.attr).attr("setStyleSheet")(sheet);
}

void setLineColor(vx::Call& c, handle self, handle col, handle d) {
    if (vx::gt(self.attr("st"), py::int_(7))) return;
    // Only dataLine's pen is set: drawLine fetches it at each paint, so both ways of painting the
    // curve agree. A width that is not whole, such as 1.5, makes drawLine paint every point
    // instead of the reduced ones. Under a gradient style this pen lasts until setGradient runs
    // again.
    self.attr("dataLine").attr("setPen")(c.g("QPen")(c.g("QColor")(col), d));
}

// Green, yellow, magenta, red from left to right over the stored width.
void setGradient(vx::Call& c, handle self) {
    if (vx::lt(self.attr("st"), py::int_(4))) return;
    // Horizontal, so the colour depends on x alone. For a width of 400, yellow is reached at 140,
    // magenta at 280 and red at 400.
    py::object g = c.g("QLinearGradient")(0, 0, self.attr("w"), 0);
    self.attr("aaa") = g;
    py::object QColor = c.g("QColor");
    g.attr("setColorAt")(0.0, QColor("#00ff00"));
    g.attr("setColorAt")(0.35, QColor("#ffff00"));
    g.attr("setColorAt")(0.7, QColor("#ff00ff"));
    g.attr("setColorAt")(1.0, QColor("#ff0000"));
    // The whole width and the opaque colours meet what reducible asks of a pen; a translucent stop
    // would cost drawLine its reduced painting.
    self.attr("dataLine").attr("setPen")(c.g("QPen")(g, 2));
}

// Lasts until the next theme, as setchartColor colours the labels too.
void setLabelColor(vx::Call& c, handle self, handle col) {
    py::object QColor = c.g("QColor");
    self.attr("X").attr("setLabelsColor")(QColor(col));
    self.attr("Y").attr("setLabelsColor")(QColor(col));
}

void setGridColor(vx::Call& c, handle self, handle col) {
    py::object QColor = c.g("QColor");
    py::object X = self.attr("X"), Y = self.attr("Y");
    // Choosing a colour also shows a grid that was hidden.
    X.attr("setGridLineVisible")(true);
    Y.attr("setGridLineVisible")(true);
    X.attr("setGridLineColor")(QColor(col));
    Y.attr("setGridLineColor")(QColor(col));
}

void setbgColor(vx::Call& c, handle self, handle col) {
    // Only the chart's brush changes; its border pen, the view and the buttons keep the theme's
    // background.
    self.attr("ct").attr("setBackgroundBrush")(c.g("QBrush")(c.g("QColor")(col)));
}

// The check of setfontSize on the calling thread: a point size Qt's int takes.
void checkFontSize(vx::Call& c, handle, handle p) {
    py::object n = vx::qt::nearestInt(p);
    // Compared as Python integers, before any conversion to a C int could overflow. Both bounds
    // are accepted: 2147483647 passes, 2147483648 is refused.
    if (vx::lt(n, py::int_(-2147483648LL)) || vx::gt(n, py::int_(2147483647LL)))
        vx::wrongArgument(PyExc_ValueError, c.qualname(), "p", "a font size within Qt's int", p);
}

void setfontSize(vx::Call& c, handle self, handle p) {
    py::object f = vx::qt::font(c, p);
    // Where new label sizes move the plot area, the chart's plotAreaChanged makes redraw cut the
    // kept points again.
    self.attr("X").attr("setLabelsFont")(f);
    self.attr("Y").attr("setLabelsFont")(f);
}

void resize(handle self, handle rx, handle ry) {
    vx::Geom g = vx::scaledGeometry(self, rx, ry);
    vx::qt::setGeometry(self.attr("wdi"), g);
    // The layout holds only the chart view, so the buttons do not follow the container and are
    // placed again from the same geometry.
    for (const Button& d : kButtons) placeButton(self.attr(d.attr), d, g);
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvPlotFast) {
    // Shared by the six methods that init connects to the buttons' clicked signals.
    const unsigned slot = vx::GUARD | vx::COUNT;
    m.cls("QvPlotFast")
        .widget({"wdi"})
        .def("__init__", init,
             {"self",
              "win",
              P("x0").number(),
              P("y0").number(),
              P("w").number(),
              P("h").number(),
              P("st", 0).number(),
              P("xlow", 0).number(),
              P("xhigh", 0).number(),
              P("ylow", 0).number(),
              P("yhigh", 0).number(),
              {"xarray", 0},
              {"yarray", 0},
              P("rx", 1).number(),
              P("ry", 1).number()})
        .def("setValue2D", vx::plotfast::setValue2D, {"self", P("t").array(), P("x").array()},
             vx::nogil(vx::kNoGilSize, vx::SHOW))
        .check("setValue2D", vx::plotfast::checkSet)
        .def("setValue2DX", vx::plotfast::setValue2DX, {"self", P("dx").step(), P("x").array()},
             vx::nogil(vx::kNoGilSize, vx::SHOW))
        .check("setValue2DX", vx::plotfast::checkSetX)
        .def("autoLimCheck", vx::plotfast::autoLimCheck, {"self", P("t").array(), P("x").array()}, vx::SHOW)
        .check("autoLimCheck", vx::plotfast::checkAutoLim)
        .def("setXlim", setXlim, {"self", P("t1").number(), P("t2").number()}, vx::SHOW)
        .def("setYlim", setYlim, {"self", P("x1").number(), P("x2").number()}, vx::SHOW)
        .def(
            "upDown", [](handle self) { zoom(self, "fy", 0.8, "Y", "x1", "x2"); }, {"self"}, slot)
        .def(
            "downDown", [](handle self) { zoom(self, "fy", 1.25, "Y", "x1", "x2"); }, {"self"}, slot)
        .def(
            "leftDown", [](handle self) { zoom(self, "fx", 0.8, "X", "t1", "t2"); }, {"self"}, slot)
        .def(
            "rightDown", [](handle self) { zoom(self, "fx", 1.25, "X", "t1", "t2"); }, {"self"}, slot)
        .def("reSet", reSet, {"self"}, slot)
        .def("changeStyle", changeStyle, {"self"}, slot)
        .def("setStyle", setStyle, {"self", P("st").any()}, vx::SHOW)
        .def("setchartColor", setchartColor, {"self", P("c1").text(), P("c2").text(), P("c3").text(), P("c4").text()},
             vx::SHOW)
        .def("setLineColor", setLineColor, {"self", P("c").text(), P("d").number()}, vx::SHOW)
        .def("setGradient", setGradient, {"self"}, vx::SHOW)
        .def("setLabelColor", setLabelColor, {"self", P("c").text()}, vx::SHOW)
        .def("setGridColor", setGridColor, {"self", P("c").text()}, vx::SHOW)
        .def("setbgColor", setbgColor, {"self", P("c").text()}, vx::SHOW)
        .def("setfontSize", setfontSize, {"self", P("p").number()}, vx::SHOW)
        .check("setfontSize", checkFontSize)
        .def("resize", resize, {"self", P("rx").number(), P("ry").number()}, vx::SHOW)
        .make();
}

}  // namespace unit_QvPlotFast
