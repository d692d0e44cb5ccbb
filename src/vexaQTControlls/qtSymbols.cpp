// Calls into the loaded Qt libraries (qtSymbols.h).
#include "qtSymbols.h"

#include <dlfcn.h>

#include <cstring>

namespace vx::qtcontrols {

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

bool testedQt(const std::string& version) {
    return version.compare(0, 4, "5.15") == 0 && (version.size() == 4 || version[4] == '.');
}

void defSeriesPath(vx::Module& m) {
    moduleDict = m.dict.ptr();
    std::string version = py::str(vx::import("PyQt5.QtCore").attr("qVersion")());
    m.bind("_seriesPath", py::str(libraryReplace() && testedQt(version) ? "native" : "replace"));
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

}  // namespace vx::qtcontrols
