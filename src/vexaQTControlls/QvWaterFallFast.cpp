// QvWaterFallFast: a ring of M + 1 line series on a Qt Charts view, each slot
// shifted right and up by its index times a fixed step; gain and reset
// buttons.  Curves are written by C++ into one polygon per series.
#include "../core/convert.h"
#include "../core/ndbuf.h"
#include "../kernels/scrollpaint.h"
#include "QvPlotFast.h"
#include "fastDisplay.h"
#include "paintedMeters.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvWaterFallFast {

namespace {

constexpr int kSeries = 100;

// The button column: x0 + w - 36, y0 + h/2 + dy, each truncated; 20 x 20.
struct Button {
    const char* attr;
    const char* text;
    const char* slot;
    int dy;
};
const Button kButtons[] = {
    {"but1", "\u25b2", "upDown", -32}, {"but2", "\u25bc", "downDown", -10}, {"but3", "#", "reSet", -60}};

void placeButtons(handle self, const vx::Geom& g) {
    py::object x = vx::pyInt(vx::sub(vx::add(g.x0, g.w), py::int_(36)));
    for (const Button& d : kButtons) {
        py::object y = vx::pyInt(vx::add(vx::add(g.y0, vx::div(g.h, py::int_(2))), py::int_(d.dy)));
        vx::qt::setGeometry(self.attr(d.attr), x, y, py::int_(20), py::int_(20));
    }
}

void setXlim(handle self, handle t1, handle t2) {
    self.attr("t1") = t1;
    self.attr("t2") = t2;
    if (!vx::eq(t1, t2)) self.attr("X").attr("setRange")(t1, t2);
}

void setYlim(handle self, handle x1, handle x2) {
    self.attr("x1") = x1;
    self.attr("x2") = x2;
    if (!vx::eq(x1, x2)) self.attr("Y").attr("setRange")(x1, x2);
}

// The check of setchartColor on the calling thread: the style sheet and the
// three colours made as the body makes them (QColor is a value, no widget).
void checkChartColor(vx::Call& c, handle, handle c1, handle c2, handle c3) {
    vx::add(py::str("background-color :"), c1);
    py::object QColor = c.g("QColor");
    for (handle v : {c1, c2, c3}) QColor(v);
}

void setchartColor(vx::Call& c, handle self, handle c1, handle c2, handle c3) {
    py::object sheet = vx::add(py::str("background-color :"), c1);
    self.attr("cv").attr("setStyleSheet")(sheet);
    py::object QColor = c.g("QColor");
    py::object ct = self.attr("ct"), X = self.attr("X"), Y = self.attr("Y");
    py::object col1 = QColor(c1);
    ct.attr("setBackgroundBrush")(c.g("QBrush")(col1));
    ct.attr("setBackgroundPen")(c.g("QPen")(col1));
    py::object col2 = QColor(c2);
    X.attr("setGridLineColor")(col2);
    Y.attr("setGridLineColor")(col2);
    py::object col3 = QColor(c3);
    X.attr("setLinePenColor")(col3);
    X.attr("setLabelsColor")(col3);
    Y.attr("setLabelsColor")(col3);
    Y.attr("setLinePenColor")(col3);
}

// A curve replaces one series.  With each series' chart item cached (within
// Qt's pixmap cache), a repaint draws that series again and copies the rest;
// lineItems[k] is the item of series k, or None where the items cannot be
// told apart (then nothing is cached).
constexpr double kSeriesZ = 4.0;  // the z value Qt Charts gives series items

// Every line item drawn again: the items keep their cache through changes of
// the axes and of the plot area.  The Qt slot holds the control weakly.
PyObject* refreshLines(PyObject* ref, PyObject*) {
    PyObject* ctl = PyWeakref_GetObject(ref);
    if (ctl && ctl != Py_None) {
        Py_INCREF(ctl);
        PyObject* items = PyObject_GetAttrString(ctl, "lineItems");
        Py_DECREF(ctl);
        if (items && items != Py_None) {
            PyObject* it = PyObject_GetIter(items);
            for (PyObject* item; it && (item = PyIter_Next(it));) {
                PyObject* r = PyObject_CallMethod(item, "update", nullptr);
                Py_XDECREF(r);
                Py_DECREF(item);
                if (!r) break;
            }
            Py_XDECREF(it);
        }
        Py_XDECREF(items);
    }
    vx::reportUnraisable(ref);  // never into Qt
    Py_RETURN_NONE;
}
PyMethodDef kRefresh = {"refreshLines", refreshLines, METH_VARARGS, nullptr};

// An item's end (heard through a child object of it made here) drops them
// all: a wrapper kept past its item's end would be taken by sip for an object
// made later at its address.
PyObject* forgetLines(PyObject* ref, PyObject*) {
    PyObject* ctl = PyWeakref_GetObject(ref);
    if (ctl && ctl != Py_None && PyObject_SetAttrString(ctl, "lineItems", Py_None) < 0)
        vx::reportUnraisable(ref);  // never into Qt
    Py_RETURN_NONE;
}
PyMethodDef kForget = {"forgetLines", forgetLines, METH_VARARGS, nullptr};

void cacheLines(const vx::Call& c, handle self) {
    py::list items;  // as QGraphicsObjects, which have child objects
    for (py::handle it : self.attr("ct").attr("childItems")())
        if (vx::eq(it.attr("zValue")(), py::float_(kSeriesZ))) items.append(it.attr("toGraphicsObject")());
    if (py::len(items) != kSeries || items.contains(py::none())) {
        self.attr("lineItems") = py::none();
        return;
    }
    py::object cache = c.g("QGraphicsItem").attr("DeviceCoordinateCache");
    py::object ref = vx::check(PyWeakref_NewRef(self.ptr(), nullptr));
    py::object forget = vx::check(PyCFunction_New(&kForget, ref.ptr()));
    py::object QObject = vx::import("PyQt5.QtCore").attr("QObject");
    for (py::handle it : items) {
        it.attr("setCacheMode")(cache);
        QObject(it).attr("destroyed").attr("connect")(forget);
    }
    self.attr("lineItems") = items;
    py::object slot = vx::check(PyCFunction_New(&kRefresh, ref.ptr()));
    self.attr("ct").attr("plotAreaChanged").attr("connect")(slot);
    for (const char* axis : {"X", "Y"}) self.attr(axis).attr("rangeChanged").attr("connect")(slot);
}

// Qt Charts does not always refresh a series item whose points were replaced: drop its cache.
void lineChanged(handle self, handle k) {
    py::object items = self.attr("lineItems");
    if (!items.is_none()) items[k].attr("update")();
}

void setValue2D(vx::Call& c, handle self, handle t0, handle x0) {
    // everything read and checked first: a refusal stores and shows nothing
    auto [t, x] = vx::qtcontrols::gapSeries(c, t0, x0);  // a gap: NaN, drawn as a NaN given
    Py_ssize_t n = py::len(x);
    vx::F64In tv = vx::readF64(c, t);
    vx::F64In xv = vx::readF64(c, x);
    py::object kkk = self.attr("kkk");
    if (vx::gt(kkk, self.attr("M"))) kkk = py::int_(0);
    double sx = vx::toDouble(vx::mul(kkk, self.attr("dx")), vx::Text::refuse),
           sy = vx::toDouble(vx::mul(kkk, self.attr("dy")), vx::Text::refuse);
    double fy = vx::toDouble(self.attr("fy"), vx::Text::refuse);
    vx::Buf<double> pts = vx::qtcontrols::newPoints(c, size_t(n));
    c.kernel(size_t(n), [&] { vx::kern::shiftedCurve(tv.p, xv.p, size_t(n), sx, fy, sy, pts.p); });

    self.attr("N") = py::int_(n);
    py::object line = self.attr("arrayLine")[kkk];
    vx::qtcontrols::replacePoints(line, pts.array());
    if (!vx::truthy(line.attr("isVisible")())) line.attr("setVisible")(true);  // the slot holds a curve now
    lineChanged(self, kkk);
    self.attr("kkk") = vx::add(kkk, py::int_(1));
}

// x read as setValue2D reads it, refusals naming this call.
void setValue2DX(vx::Call& c, handle self, handle dx, handle x) {
    auto [t, xs] = vx::qtcontrols::gapSteps(c, dx, x);
    self.attr("setValue2D")(t, xs);
}

void reSet(vx::Call& c, handle self) {
    self.attr("fy") = py::int_(1);
    self.attr("kkk") = py::int_(0);
    long M = long(vx::sizeAsInt(self.attr("M"), "QvWaterFallFast: M"));
    long N = long(vx::sizeAsInt(self.attr("N"), "QvWaterFallFast: N"));
    py::object lines = self.attr("arrayLine"), dx = self.attr("dx"), dy = self.attr("dy");
    for (long k = 0; k <= M; ++k) {
        py::int_ kk(k);
        double px = vx::toDouble(vx::mul(kk, dx), vx::Text::refuse),
               py_ = vx::toDouble(vx::mul(kk, dy), vx::Text::refuse);
        vx::Buf<double> pts = vx::qtcontrols::newPoints(c, size_t(std::max(N, 0L)));
        vx::kern::repeatPoint(px, py_, size_t(std::max(N, 0L)), pts.p);
        vx::qtcontrols::replacePoints(lines[kk], pts.array());
        lines[kk].attr("setVisible")(false);  // a collapsed slot holds no curve: nothing drawn
        lineChanged(self, kk);
    }
}

void upDown(handle self) { self.attr("fy") = vx::mul(self.attr("fy"), py::float_(1.25)); }
void downDown(handle self) { self.attr("fy") = vx::mul(self.attr("fy"), py::float_(0.8)); }

void resize(handle self, handle rx, handle ry) {
    vx::Geom g = vx::scaledGeometry(self, rx, ry);
    vx::qt::setGeometry(self.attr("wdi"), g);
    placeButtons(self, g);
}

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb1, handle cb2,
          handle cf, handle M, handle dx, handle xlow, handle xhigh, handle ylow, handle yhigh, handle rx, handle ry) {
    // the slot steps divide by M: a ring of at least two slots, checked before
    // anything is placed
    if (!vx::gt(M, py::int_(0)))
        vx::wrongArgument(vx::eq(M, py::int_(0)) ? PyExc_ZeroDivisionError : PyExc_ValueError, "QvWaterFallFast", "M",
                          "the last slot index, a whole number from 1 (the ring holds the slots 0 to M)", M);
    py::object m = py::reinterpret_borrow<py::object>(M);
    if (vx::gt(m, py::int_(99))) m = py::int_(98);
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    vx::qtcontrols::chartWithAxes(c, self, xlow, xhigh, ylow, yhigh, vx::mul(py::int_(4), yhigh));
    py::object cv = self.attr("cv"), ct = self.attr("ct"), X = self.attr("X"), Y = self.attr("Y");
    self.attr("M") = m;
    self.attr("N") = py::int_(512);
    self.attr("dx") = vx::div(vx::mul(dx, self.attr("t2")), m);
    self.attr("dy") = vx::div(vx::mul(py::float_(0.8), self.attr("x2")), m);
    self.attr("kkk") = py::int_(0);
    py::object QLineSeries = c.g("QLineSeries");
    py::list lines(kSeries);
    for (int i = 0; i < kSeries; ++i) lines[size_t(i)] = QLineSeries();
    self.attr("arrayLine") = lines;
    py::object grad = c.g("QLinearGradient")(0, 0, 0, k.g.h);
    py::object QColor = c.g("QColor");
    grad.attr("setColorAt")(0.0, QColor("#00ffff"));
    grad.attr("setColorAt")(0.5, QColor("#ffff00"));
    grad.attr("setColorAt")(1.0, QColor("#00ff00"));
    py::object brush = c.g("QBrush")(grad), QPen = c.g("QPen");
    for (int i = 0; i < kSeries; ++i) {
        py::object s = lines[size_t(i)];
        ct.attr("addSeries")(s);
        s.attr("attachAxis")(X);
        s.attr("attachAxis")(Y);
        s.attr("setPen")(QPen(brush, 2));
    }
    k.widget(k.make("QWidget"), "wdi").geometry();
    py::object lay = c.g("QVBoxLayout")(k.ax);
    self.attr("lay") = lay;
    lay.attr("setContentsMargins")(0, 0, 0, 0);
    lay.attr("addWidget")(cv);
    self.attr("setchartColor")(cb1, cb2, cf);
    for (const Button& d : kButtons) {
        py::object b = k.make("QPushButton");
        self.attr(d.attr) = b;
        b.attr("setText")(py::str(d.text));
        b.attr("clicked").attr("connect")(self.attr(d.slot));
    }
    placeButtons(self, k.g);
    cacheLines(c, self);
    reSet(c, self);  // the body itself: a failure here reaches the caller
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvWaterFallFast) {
    m.cls("QvWaterFallFast")
        .widget({"wdi"})
        .def("__init__", init,
             {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("cb1", "#003355").any(), vx::P("cb2", "#005577").any(), vx::P("cf", "#ffffff").any(),
              vx::P("M", 80).whole(), vx::P("dx", 0.2).number(), vx::P("xlow", 0).number(),
              vx::P("xhigh", 10000).number(), vx::P("ylow", 0).number(), vx::P("yhigh", 0.4).number(),
              vx::P("rx", 1).number(), vx::P("ry", 1).number()})
        // a curve a call, setValue2DX through setValue2D
        // t and x as matplotlib's kinds (a mask or None a gap), checked before the hand-over
        .def("setValue2D", setValue2D, {"self", vx::P("t").any(), vx::P("x").any()}, vx::ADD)
        .check("setValue2D", vx::qtcontrols::checkGapSeries)
        .def("setValue2DX", setValue2DX, {"self", vx::P("dx").step(), vx::P("x").any()}, vx::ADD)
        .check("setValue2DX", vx::qtcontrols::checkGapSteps)
        .def("setXlim", setXlim, {"self", vx::P("t1").number(), vx::P("t2").number()}, vx::SHOW)
        .def("setYlim", setYlim, {"self", vx::P("x1").number(), vx::P("x2").number()}, vx::SHOW)
        .def("setchartColor", setchartColor, {"self", vx::P("c1").any(), vx::P("c2").any(), vx::P("c3").any()},
             vx::SHOW)
        .check("setchartColor", checkChartColor)
        .def("upDown", upDown, {"self"}, vx::GUARD | vx::COUNT)
        .def("downDown", downDown, {"self"}, vx::GUARD | vx::COUNT)
        .def("reSet", reSet, {"self"}, vx::GUARD | vx::COUNT)
        .def("resize", resize, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .make();
}

}  // namespace unit_QvWaterFallFast
