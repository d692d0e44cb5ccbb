// typeToName and nameToType: control type code <-> class name, kind key <-> code.
#include "../core/vexa.h"

namespace {

struct TypeRow {
    long code;
    const char* name;  // typeToName's result
    const char* key;   // nameToType's key
};

const TypeRow kTypes[] = {
    {1, "QvButton", "Button"},
    {2, "QvLabel", "Label"},
    {3, "QvEntry", "Entry"},
    {4, "QvHScale", "HScale"},
    {5, "QvVScale", "VScale"},
    {6, "QvRadioBut", "RadioBut"},
    {7, "QvCheckButton", "CheckBut"},
    {8, "QvListBox", "ListBox"},
    {9, "QvComboBox", "Combobox"},
    {10, "QvText", "Text"},
    {11, "QvSpinBox", "SpinBox"},
    {12, "QvIcon", "IconButton"},
    {13, "QvProgress", "Progress"},
    {14, "QvOptionMenu", "OptionMenu"},
    {30, "QvKnob", "Knob"},
    {31, "QvRuler", "Ruler"},
    {32, "QvHSlider", "HSlider"},
    {33, "QvVSlider", "VSlider"},
    {34, "QvGauge", "Gauge"},
    {35, "QvSwitch", "Switch"},
    {36, "QvDigital", "Digital"},
    {37, "QvTab", "Tab"},
    {39, "QvLamp", "Lamp"},
    {40, "QvHRuler", "HRuler"},
    {41, "QvGButton", "GButton"},
    {42, "QvList", "List"},
    {51, "QvPlot", "Plot"},
    {52, "QvPlotBar", "PlotBar"},
    {53, "QvPlotPie", "PlotPie"},
    {54, "QvPlot3D", "Plot3D"},
    {55, "QvPlotSurface", "PlotSurf"},
    {56, "QvPlotPolar", "PlotPolar"},
    {57, "QvPlotContour", "PlotContour"},
    {58, "PlotFast", "PlotFast"},
    {59, "QvStem", "Stem"},
    {60, "QvSemilogX", "SemilogX"},
    {61, "QvSemilogY", "SemilogY"},
    {62, "QvLoglog", "LogLog"},
    {70, "QvTimer", "Timer"},
    {71, "QvRecorder", "Recorder"},
    {72, "QvPlay", "Play"},
    {77, "QvPlayX", "PlayX"},
    {78, "QvSubPlot", "SubPlot"},
    {79, "QvGenerator", "Generator"},
    {80, "QvProgress", "VProgress"},
    {81, "QvRadioBut", "HRadioBut"},
    {82, "QvCheckButton", "HCheckBut"},
    {83, "QvGKnob", "GKnob"},
    {84, "QvNoteBook", "NoteBook"},
    {90, "QvImage", "Image"},
    {91, "QvFileBut", "FileBut"},
    {92, "QvwaterFall", "waterFall"},
    {93, "QvColormesh", "Colormesh"},
    {94, "QvSpectgram", "Spectgram"},
    {95, "QvPdfCdf", "PdfCdf"},
    {96, "QvCorr", "Correlate"},
    {97, "QvTester", "Tester"},
    {98, "QvFilter", "Filter"},
    {99, "QvFigure", "Figure"},
    {101, "QvHButtonGroup", "HBGroup"},
    {102, "QvVButtonGroup", "VBGroup"},
    {200, "QvUserFunction", "userSingle"},
    {201, "QvUserFunction", "userString"},
    {202, "QvUserFunction", "userArrayTwo"},
    {203, "QvUserFunction", "userArrayTwoX"},
    {204, "QvUserFunction", "userImage"},
    {205, "QvUserFunction", "userArrayTri"},
    {300, "QvSpectrum", "Spectrum"},
    {301, "QvWavePar", "WavePar"},
    {401, "QvMonitor", "Monitor"},
    {402, "QvScatter", "Scatter"},
    {405, "QvSubImages", "SubImages"},
    {406, "QvCameraCV", "CameraCV"},
    {407, "QvVideoCV", "VideoCV"},
    {408, "QvScript", "Script"},
    {409, "QvMeshFast", "CormeshR_qt"},
    {410, "QvArrayX", "WatFallR_qt"},
    {411, "QvArduino", "Arduino"},
    {412, "QvADALM2K", "ADALM2K"},
};

// Each entry is compared with Python's == in table order; the first equal wins.
py::object typeToName(py::handle controlType) {
    for (const TypeRow& r : kTypes)
        if (vx::eq(controlType, py::int_(r.code))) return py::str(r.name);
    return py::str("");
}

py::object nameToType(py::handle ss) {
    for (const TypeRow& r : kTypes)
        if (vx::eq(ss, py::str(r.key))) return py::int_(r.code);
    return py::int_(0);
}

}  // namespace

VX_DEFINE(vexaCodeGenerator, typeToName) { m.def("typeToName", typeToName, {"controlType"}); }
VX_DEFINE(vexaCodeGenerator, nameToType) { m.def("nameToType", nameToType, {"ss"}); }
