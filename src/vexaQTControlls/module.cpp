// vexaQTControlls: the Qt control module.  The imports first, in order, with
// matplotlib's Qt 5 back end and the style "fast"; then every function and
// class at its place in the table; last __test__.  The import makes no
// QApplication, thread or timer.  Without a display the Qt back end is
// selected once a QApplication exists (backend.cpp).
#include "../charts/figure.h"
#include "../shared/shared.h"
#include "../toolkit/qt/control.h"
#include "backend.h"
#include "fastDisplay.h"

// This file's own names, apart from those of the files built with it.
namespace unit_module {

namespace {

void body(vx::Module& m) {
    vx::qt::install(m);
    m.star("PyQt5.QtWidgets");
    m.star("PyQt5.QtGui");
    m.star("PyQt5.QtCore");
    for (const char* n : {"QChart", "QChartView", "QLineSeries", "QSplineSeries", "QValueAxis"})
        m.from("PyQt5.QtChart", n);
    m.star("PyQt5.QtMultimediaWidgets");
    m.star("PyQt5.QtMultimedia");
    m.from("PyQt5.QtGui", "QPixmap");
    m.importAs("sys", "sys");
    m.importAs("math", "math");
    m.importAs("numpy", "np");
    m.importAs("matplotlib", "matplotlib");
    selectQtBackend(m);
    m.from("matplotlib.backends.backend_qt5agg", "FigureCanvasQTAgg");
    m.from("matplotlib.figure", "Figure");
    m.importAs("matplotlib.pyplot", "plt");
    m.from("pylab", "mpl");
    m.from("matplotlib", "cm");
    m.importAs("matplotlib.style", "mplstyle");
    m.dict["mplstyle"].attr("use")("fast");
    // Every function and class, in this order.  A name listed twice, listed but
    // not defined, or defined but not listed fails the import.
    m.defineTable({
        "cv2Qimage",      "qimage2CV",       "gradientColor", "hex2rgb",     "rgb",          "isNumber",
        "fig2Image",      "QvResize",        "QvQProcess",    "QvSwitch",    "QvProgress",   "QvVButtonGroup",
        "QvHButtonGroup", "QvListBox",       "QvNoteBook",    "QvLCDNumber", "QvComboBox",   "QvCheckButton",
        "QvRadioBut",     "QvHScale",        "QvVScale",      "QvHSlider",   "QvVSlider",    "QvSpinBox",
        "QvKnob",         "QvGKnob",         "QvEntry",       "QvButton",    "QvGButton",    "QvIcon",
        "QvFileBut",      "QvLabel",         "QvText",        "QvPlotFast",  "QvPlot",       "QvStem",
        "QvSemilogX",     "QvSemilogY",      "QvLoglog",      "QvPlotBar",   "QvPlotPie",    "QvPlotPolar",
        "QvPlot3D",       "QvPlotSurface",   "QvPlotContour", "QvTimer",     "QvAudioIn",    "QvFigure",
        "QvImage",        "QvWaterFallFast", "QvMeshFast",    "QvArrayX",    "QvRuler",      "QvHRuler",
        "QvGauge",        "QvLamp",          "QvList",        "QvSubPlot",   "QvMonitor",    "QvScatter",
        "QvColormesh",    "QvwaterFall",     "QvRecorder",    "QvPlay",      "QvOptionMenu", "QvSubImages",
        "QvScript",
    });
    vx::qtcontrols::defSeriesPath(m);
    m.bind("__test__", py::dict());
}

PyModuleDef def = {PyModuleDef_HEAD_INIT, "vexaQTControlls", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

extern "C" PYBIND11_EXPORT PyObject* PyInit_vexaQTControlls() { return vx::initModule(&def, vx::banner(), body); }

VX_DEFINE(vexaQTControlls, hex2rgb) { vx::defHex2rgb(m); }
VX_DEFINE(vexaQTControlls, rgb) { vx::defRgb(m); }
VX_DEFINE(vexaQTControlls, isNumber) { vx::defIsNumber(m); }
VX_DEFINE(vexaQTControlls, fig2Image) { vx::defFig2Image(m); }
VX_DEFINE(vexaQTControlls, QvResize) { vx::defQvResize(m); }

}  // namespace unit_module
