// vexaCodeGenerator: the designer's model (work-folder set-up, control
// catalogue, probe lines, design file, tool windows) and the script generator.
// Aliases first, in order, then every function and class in the table's order.
#include "../shared/shared.h"

// This file's own names, apart from those of the files built with it.
namespace unit_module {

namespace {

void body(vx::Module& m) {
    m.importAs("re", "re");
    m.importAs("os", "os");
    m.from("shutil", "copyfile");
    m.importAs("tkinter", "tk");
    m.importAs("tkinter.ttk", "ttk");
    m.from("tkinter", "filedialog");
    m.importAs("numpy", "np");
    m.importAs("xml.dom.minidom", "minidom");
    m.importAs("vexa.qvffmpeg", "qvffmpeg");
    m.importAs("vexa.qvColorWin", "colorWin");
    m.importAs("vexa.vexaAppendPath", "mPath");
    m.bind("__version__", py::str("1.0.0"));
    m.defineTable({
        // work-folder set-up
        "setMoltara",
        "setVEXA",
        // control type codes
        "typeToName",
        "nameToType",
        // tool windows
        "setStringWinX",
        "mp3TOWAVWin",
        // design file
        "VEXAParser",
        // probe lines
        "getControlList",
        "delAllProbe",
        "drawProbeX",
        "redrawAllProbeX",
        // default parameters
        "getInitControlPar",
        // connection catalogue
        "setMenu0",
        "setMenu1",
        // line types
        "setLineType",
        "lineType1",
        // script generator
        "getLogo",
        "getimport",
        "getimport1",
        "getCallBackMain",
        "getTkMain",
        "getResizeCode",
        "getAddResizeCode",
        "getMainloop",
        "getAbout",
        "toScript",
        "toPythonScriptNew",
        "getAppClassHead",
        "getMainCode",
        "toPythonScriptClass",
        "mImportCode",
        "mPlotCode",
        "mStemCode",
        "mSemilogXCode",
        "mSemilogYCode",
        "mLoglogCode",
        "mPlotBarCode",
        "mPlotPieCode",
        "mPlotPolarCode",
        "mPlot3DCode",
        "mPlotSurfCode",
        "mPlotContourCode",
        "mSubPlotlotCode",
        "mSignalCode",
        "mSpectrumCode",
        "mWaveAddCode",
        "getimportqt",
        "getQTMain",
        "getQTEnd",
        "getSizer",
        "toPyqt",
    });
}

PyModuleDef def = {
    PyModuleDef_HEAD_INIT, "vexaCodeGenerator", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

extern "C" PYBIND11_EXPORT PyObject* PyInit_vexaCodeGenerator() { return vx::initModule(&def, vx::banner(), body); }

}  // namespace unit_module
