// vexaControlls: the Tk control module.  Imports first, in order, then every
// function and class at its registered position.
#include "../core/lazy.h"
#include "../shared/shared.h"
#include "../toolkit/tk/control.h"

// This file's own names, apart from those of the files built with it.
namespace unit_module {

namespace {

void body(vx::Module& m) {
    vx::tk::install(m);
    m.importAs("tkinter", "tk");
    m.importAs("tkinter.ttk", "ttk");
    // Supplies the bare names that textWindow looks up, such as Scrollbar, Text, VERTICAL and
    // GROOVE.
    m.star("tkinter");
    // The dialogs are submodules, which the star import does not bring in, so they are imported by
    // name.
    m.from("tkinter", "filedialog");
    m.from("tkinter", "simpledialog");
    vx::lazyFrom(m, "scipy", "signal");
    m.importAs("re", "re");
    m.importAs("matplotlib.pyplot", "plt");
    // The mpl that pylab exposes is the matplotlib package itself.
    m.from("pylab", "mpl");
    m.from("matplotlib.collections", "PolyCollection");
    m.from("matplotlib.backends.backend_tkagg", "FigureCanvasTkAgg");
    m.from("matplotlib", "cm");
    m.importAs("matplotlib.style", "mplstyle");
    m.from("matplotlib.backend_bases", "MouseButton");
    m.importAs("matplotlib.colors", "mcolors");
    // Needs mplstyle bound in the module dictionary just above. A style changes matplotlib's
    // process-wide rcParams, so figures made by other code in the same process are affected too.
    m.dict["mplstyle"].attr("use")("fast");
    m.importAs("numpy", "np");
    m.importAs("math", "math");
    // Has to follow the star import: tkinter exports an Image class of its own, and the later
    // binding decides that the name means the PIL module.
    m.from("PIL", "Image");
    m.from("PIL", "ImageTk");
    m.importAs("io", "io");
    // Entries correspond by name to VX_DEFINE blocks spread over several files, such as floatCut
    // in helpers.cpp and rgb below, so renaming one means changing both places.
    m.defineTable({
        "fig2Image",
        "floatCut",
        "hex2rgb",
        "rgb",
        "getGradientColor",
        "drawGradientRect",
        "drawGradientRoundRect",
        "drawGradientoval",
        "isNumber",
        "textWindow",
        "insertButton",
        "QvColorBar",
        "QvHScale",
        "QvVScale",
        "QvButton",
        "QvHButtonGroup",
        "QvVButtonGroup",
        "QvEntry",
        "QvLabel",
        "QvProgress",
        "QvTimer",
        "QvSpinBox",
        "QvComboBox",
        "QvListBox",
        "QvText",
        "QvIcon",
        "QvPlot",
        "QvPlotBar",
        "QvPlotPie",
        "QvPlotPolar",
        "QvPlot3D",
        "QvPlotSurface",
        "QvPlotContour",
        "QvStem",
        "QvSemilogX",
        "QvSemilogY",
        "QvLoglog",
        "QvKnob",
        "QvGKnob",
        "QvRuler",
        "QvHRuler",
        "QvHSlider",
        "QvVSlider",
        "QvGauge",
        "QvRadioBut",
        "QvCheckButton",
        "QvSwitch",
        "QvDigital",
        "QvTab",
        "QvNoteBook",
        "QvInfo",
        "QvMenuBut",
        "QvOptionMenu",
        "QvLamp",
        "QvGButton",
        "QvList",
        "QvSize",
        "QvPlotFast",
        "ToolTip",
        "QvSubPlot",
        "QvSubPlots",
        "QvResize",
        "QvSpecgram",
        "QvwaterFall",
        "QvPhoto",
        "QvImage",
        "QvFileBut",
        "QvColormesh",
        "QvFigure",
        "QvMonitor",
        "QvScatter",
        "QvSubImages",
        "QvScript",
    });
}

// The size of -1 tells Python that the module keeps global state and does not support
// sub-interpreters. The method table is null because body adds the functions. The definition has
// static storage since the interpreter keeps a pointer to it.
PyModuleDef def = {PyModuleDef_HEAD_INIT, "vexaControlls", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

// Python finds this entry point by its name, PyInit_ plus the module name, so it must stay
// unmangled and agree with the name the module is imported under.
extern "C" PYBIND11_EXPORT PyObject* PyInit_vexaControlls() { return vx::initModule(&def, vx::banner(), body); }

VX_DEFINE(vexaControlls, hex2rgb) { vx::defHex2rgb(m); }
VX_DEFINE(vexaControlls, rgb) { vx::defRgb(m); }
VX_DEFINE(vexaControlls, isNumber) { vx::defIsNumber(m); }
VX_DEFINE(vexaControlls, QvResize) { vx::defQvResize(m); }

}  // namespace unit_module
