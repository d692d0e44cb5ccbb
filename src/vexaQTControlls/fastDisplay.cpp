// Point lists, series hand-over and kept pixmaps of the Qt fast displays (fastDisplay.h).
#include "fastDisplay.h"

#include <dlfcn.h>

#include <cmath>
#include <cstring>

namespace vxq {

vx::Buf<double> newPoints(const vx::Call& c, size_t n) {
    py::object poly = c.g("QPolygonF")(n);
    vx::Buf<double> pts;
    if (n > 0) {
        py::object ptr = poly.attr("data")();
        const size_t bytes = 2 * sizeof(double) * n;
        ptr.attr("setsize")(bytes);
        pts = vx::Buf<double>(ptr, PyBUF_SIMPLE);
        if (size_t(pts.view().len) != bytes) vx::raise(PyExc_RuntimeError, "QPolygonF: unexpected point size");
    }
    pts.keep(poly);
    return pts;
}

namespace {

// A function of a loaded Qt library as a pointer of type Fn (null when absent).
template <class Fn>
Fn librarySymbol(const char* library, const char* symbol) {
    void* lib = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    void* sym = lib ? dlsym(lib, symbol) : nullptr;
    Fn r;
    std::memcpy(&r, &sym, sizeof r);
    return r;
}

// QXYSeries::replace(QVector<QPointF>) of the loaded Qt Charts library.
// PyQt5 would convert a QPolygonF point by point; the library takes it as it
// is.  A by-value QVector is passed as the address of a caller-owned object
// (Itanium C++ ABI): the polygon is that object, and its wrapper destroys it.
using ReplaceFn = void (*)(void* series, void* points);
ReplaceFn libraryReplace() {
    static ReplaceFn f =
        librarySymbol<ReplaceFn>("libQt5Charts.so.5", "_ZN8QtCharts9QXYSeries7replaceE7QVectorI7QPointFE");
    return f;
}

// const QPointF& QXYSeries::at(int) const of the loaded Qt Charts library.
using AtFn = const void* (*)(const void* series, int index);
AtFn libraryAt() {
    static AtFn f = librarySymbol<AtFn>("libQt5Charts.so.5", "_ZNK8QtCharts9QXYSeries2atEi");
    return f;
}

// QPainter::drawLines(const QLineF*, int) of the loaded Qt GUI library.
using DrawLinesFn = void (*)(void* painter, const double* lines, int count);
DrawLinesFn libraryDrawLines() {
    static DrawLinesFn f = librarySymbol<DrawLinesFn>("libQt5Gui.so.5", "_ZN8QPainter9drawLinesEPK6QLineFi");
    return f;
}

PyObject* moduleDict = nullptr;  // the module's dict: _seriesPath is read there at each call

bool nativeChosen() {
    PyObject* path = moduleDict ? PyDict_GetItemString(moduleDict, "_seriesPath") : nullptr;
    return path && PyUnicode_Check(path) && PyUnicode_CompareWithASCIIString(path, "native") == 0;
}

}  // namespace

void defSeriesPath(vx::Module& m) {
    moduleDict = m.dict.ptr();
    m.bind("_seriesPath", py::str(libraryReplace() ? "native" : "replace"));
}

void replacePoints(py::handle series, py::handle poly) {
    py::object charts = vx::import("PyQt5.QtChart");
    py::handle type = series.get_type();
    bool plain = type.is(charts.attr("QLineSeries")) || type.is(charts.attr("QSplineSeries"));
    ReplaceFn f = libraryReplace();
    if (!plain || !f || !nativeChosen()) {
        series.attr("replace")(poly);
        return;
    }
    py::object sip = vx::import("PyQt5.sip");
    if (vx::truthy(sip.attr("isdeleted")(series))) {
        series.attr("replace")(poly);  // raises the binding's error for a deleted series
        return;
    }
    py::object unwrap = sip.attr("unwrapinstance");
    void* s = PyLong_AsVoidPtr(unwrap(series).ptr());
    void* points = PyLong_AsVoidPtr(unwrap(poly).ptr());
    if (PyErr_Occurred()) throw py::error_already_set();
    f(s, points);
}

const void* firstPoint(py::handle series) {
    AtFn f = libraryAt();
    if (!f || !py::isinstance(series, vx::import("PyQt5.QtChart").attr("QXYSeries"))) return nullptr;
    py::object sip = vx::import("PyQt5.sip");
    if (vx::truthy(sip.attr("isdeleted")(series))) return nullptr;
    void* s = PyLong_AsVoidPtr(sip.attr("unwrapinstance")(series).ptr());
    if (PyErr_Occurred()) throw py::error_already_set();
    return f(s, 0);
}

void drawSegments(py::handle painter, const double* p, size_t n) {
    if (n < 2) return;
    DrawLinesFn f = libraryDrawLines();
    if (f && nativeChosen()) {
        py::object ptr = vx::import("PyQt5.sip").attr("unwrapinstance")(painter);
        void* q = PyLong_AsVoidPtr(ptr.ptr());
        if (PyErr_Occurred()) throw py::error_already_set();
        for (size_t i = 0; i + 1 < n; ++i) f(q, p + 2 * i, 1);  // a QLineF: the two points' four doubles
        return;
    }
    py::object QLineF = vx::import("PyQt5.QtCore").attr("QLineF");
    py::object draw = painter.attr("drawLine");
    for (size_t i = 0; i + 1 < n; ++i) draw(QLineF(p[2 * i], p[2 * i + 1], p[2 * i + 2], p[2 * i + 3]));
}

void chartWithAxes(const vx::Call& c, py::handle self, py::handle xlow, py::handle xhigh, py::handle ylow,
                   py::handle yhigh, py::handle ytop) {
    py::object cv = c.g("QChartView")();
    self.attr("cv") = cv;
    py::object ct = cv.attr("chart")();
    self.attr("ct") = ct;
    ct.attr("legend")().attr("hide")();
    py::object X = c.g("QValueAxis")(), Y = c.g("QValueAxis")();
    self.attr("X") = X;
    self.attr("Y") = Y;
    py::object Qt = c.g("Qt");
    ct.attr("addAxis")(X, Qt.attr("AlignBottom"));
    ct.attr("addAxis")(Y, Qt.attr("AlignLeft"));
    self.attr("t1") = xlow;
    self.attr("t2") = xhigh;
    self.attr("x1") = ylow;
    self.attr("x2") = yhigh;
    self.attr("setXlim")(xlow, xhigh);
    self.attr("setYlim")(ylow, ytop);
}

}  // namespace vxq

namespace vxq {

Painting::Painting(const vx::Call& c, py::handle self, py::handle pixmap) : self_(self) {
    p = vx::qt::painter(c, pixmap);
    p.attr("setPen")(self.attr("pen"));
    p.attr("setBrush")(self.attr("brush"));
}

void Painting::end() {
    ended_ = true;
    p.attr("end")();
}

Painting::~Painting() {
    if (ended_) return;
    try {
        try {
            p.attr("end")();
        } catch (py::error_already_set& e) {
            e.restore();
            PyErr_WriteUnraisable(p.ptr());
        }
    } catch (...) {  // nothing leaves a destructor
    }
}

void Painting::pen(py::handle pen) {
    self_.attr("pen") = pen;
    p.attr("setPen")(pen);
}

void Painting::brush(py::handle brush) {
    self_.attr("brush") = brush;
    p.attr("setBrush")(brush);
}

void canvasLabel(vx::qt::Control& k, py::handle cb, py::handle cf, py::handle xlow, py::handle xhigh, py::handle ylow,
                 py::handle yhigh) {
    py::handle self = k.self;
    self.attr("cb") = cb;
    self.attr("cf") = cf;
    self.attr("ylow") = ylow;
    self.attr("yhigh") = yhigh;
    self.attr("xlow") = xlow;
    self.attr("xhigh") = xhigh;
    k.widget(k.make("QLabel")).geometry();
    py::object pm = k.c.g("QPixmap")(k.g.w, k.g.h);
    pm.attr("fill")(k.c.g("Qt").attr("transparent"));
    self.attr("canvas") = pm;
    self.attr("pen") = k.c.g("QPen")();
    self.attr("brush") = k.c.g("QBrush")();
}

uint32_t premultiplied(py::handle colour) {
    unsigned long v = PyLong_AsUnsignedLong(py::object(colour.attr("rgba")()).ptr());
    if (PyErr_Occurred()) throw py::error_already_set();
    uint32_t a = (v >> 24) & 0xff;
    if (a == 255) return uint32_t(v);
    auto ch = [&](int s) { return ((((v >> s) & 0xff) * a + 127) / 255) << s; };
    return (a << 24) | uint32_t(ch(16) | ch(8) | ch(0));
}

vx::Buf<uint32_t> newPixels(const vx::Call& c, long w, long h) {
    py::object QImage = c.g("QImage");
    py::object image = QImage(w, h, QImage.attr("Format_ARGB32_Premultiplied"));
    image.attr("fill")(0);
    py::object bits = image.attr("bits")();
    bits.attr("setsize")(sizeof(uint32_t) * size_t(w) * size_t(h));
    vx::Buf<uint32_t> px(bits, PyBUF_SIMPLE);
    px.keep(image);
    return px;
}

bool finiteNumber(py::handle text, py::object& out) {
    PyObject* v = PyFloat_FromString(text.ptr());
    if (!v) {
        if (!PyErr_ExceptionMatches(PyExc_ValueError)) throw py::error_already_set();
        PyErr_Clear();
        return false;
    }
    out = py::reinterpret_steal<py::object>(v);
    return std::isfinite(PyFloat_AS_DOUBLE(v));
}

}  // namespace vxq
