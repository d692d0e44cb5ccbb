// setMenu0 and setMenu1: the connection points (outputs and inputs) of a
// control, recognised by a name prefix found anywhere in its design name.
// Longer literals stand before the shorter ones they contain.
#include "../core/vexa.h"

namespace {

struct MenuRow {
    const char* lit;
    const char* ops[8];  // positions 1 to 8; nullptr: None (or, in group B, not assigned)
};

// Outputs, group A: the first match returns.
const MenuRow kOutA[] = {
    {"Switch", {"addCallBackSingle"}},
    {"GButton", {"addCallBackSingle"}},
    {"Button", {"addCallBackSingle"}},
    {"Icon", {"addCallBackSingle"}},
    {"HBGr", {"addCallBackSingle"}},
    {"VBGr", {"addCallBackSingle"}},
    {"Entry", {"addCallBackSingle", "addCallBackString"}},
    {"ListBox", {"addCallBackSingle", "addCallBackString"}},
    {"ComboBox", {"addCallBackSingle", "addCallBackString"}},
    {"HRadioBut", {"addCallBackSingle", "addCallBackString"}},
    {"RadioBut", {"addCallBackSingle", "addCallBackString"}},
    {"HCheckBut", {"addCallBackSingle", "addCallBackString"}},
    {"CheckBut", {"addCallBackSingle", "addCallBackString"}},
    {"OMenu", {"addCallBackSingle", "addCallBackString"}},
    {"SpinBox", {"addCallBackSingle"}},
    {"GKnob", {"addCallBackSingle"}},
    {"Knob", {"addCallBackSingle"}},
    {"HScale", {"addCallBackSingle"}},
    {"VScale", {"addCallBackSingle"}},
    {"HSlider", {"addCallBackSingle"}},
    {"VSlider", {"addCallBackSingle"}},
    {"Timer", {"addCallBackSingle"}},
    {"Recorder", {"addCallBack2D", "addCallBack2DX", "addCallBackImage"}},
    {"Generator", {"addCallBack2D", "addCallBack2DX"}},
    {"PlayerX", {"addCallBackStrFile", "addCallBack2D", "addCallBack2DX", "addCallBack2DXAll", "addCallBackImage"}},
    {"Player", {"addCallBackStrFile", "addCallBack2D", "addCallBack2DX", "addCallBack2DXAll", "addCallBackImage"}},
    {"Spectrum", {"addCallBack2DAmp", "addCallBack2DPower", "addCallBack2DAmpA"}},
    {"WavePar",
     {"addCallBackVSFre", "addCallBackVST", "addCallBackVSPP", "addCallBackVSRMS", "addCallBackVSStd",
      "addCallBackVSMean", "addCallBackVSKurtosis"}},
    {"userSingle", {"addCallBackSingle"}},
    {"userString", {nullptr, "addCallBackString"}},
    {"userArrayTwoX", {"addCallBack2DX"}},
    {"userArrayTwo", {"addCallBack2D"}},
    {"userArrayTri", {"addCallBack3D"}},
    {"userImage", {"addCallBackImage"}},
};

// Outputs, group B: tested only when group A matched nothing; every match
// assigns its positions, a later one replacing an earlier one.
const MenuRow kOutB[] = {
    {"Tab", {"addCallBackSingle"}},
    {"NoteBook", {"addCallBackString"}},
    {"FileBut", {"addCallBackString"}},
    {"Spectgram", {"addCallBack3D"}},
    {"PdfCdf", {"addCallBack2Dpdf", "addCallBack2Dcdf"}},
    {"Correlate", {"addCallBack2D", "addCallBack2DCorrect"}},
    {"Tester", {"addCallBack2DXR", "addCallBack2DXF"}},
    {"Filter", {"addCallBack2DX"}},
    {"Camera", {"addCallBackImage"}},
    {"Video", {"addCallBackImage"}},
};

// Inputs: the first match returns.
const MenuRow kIn[] = {
    {"ColormeshR", {"setValue2D"}},
    {"waterFallR", {"setValue2D"}},
    {"Label", {"setValueSingle", "setValueString"}},
    {"Text", {"setValueString"}},
    {"Entry", {"setValueSingle", "setValueString"}},
    {"SpinBox", {"setValueSingle"}},
    {"GKnob", {"setValueSingle"}},
    {"Knob", {"setValueSingle"}},
    {"HScale", {"setValueSingle"}},
    {"VScale", {"setValueSingle"}},
    {"HSlider", {"setValueSingle"}},
    {"VSlider", {"setValueSingle"}},
    {"Progress", {"setVSOnOff", "setVSPosition"}},
    {"HRuler", {"setValueSingle"}},
    {"Ruler", {"setValueSingle"}},
    {"Gauge", {"setValueSingle"}},
    {"Digital", {"setValueSingle"}},
    {"Lamp", {"setValueSingle"}},
    {"FastPlot", {"setValue2D", "setValue2DX"}},
    {"PlotBar", {"setValue2D"}},
    {"PlotPie", {"setValue2D"}},
    {"PlotPolar", {"setValue2D"}},
    {"Plot3D", {"setValue3D"}},
    {"PlotSurf", {"setValue3D"}},
    {"PlotContour", {"setValue3D"}},
    {"SubPlot", {"setValue2D1", "setValue2D2", "setValue2D3", "setValue2D4"}},
    {"Plot", {"setValue2D", "setValue2DX"}},
    {"Stem", {"setValue2D", "setValue2DX"}},
    {"SemilogX", {"setValue2D"}},
    {"SemilogY", {"setValue2D"}},
    {"LogLog", {"setValue2D"}},
    {"Timer", {"setValueSingle"}},
    {"Recorder", {"setVSOnOff"}},
    {"PlayerX", {"setVSOnOff", "setSelectfile", "setValueString"}},
    {"Player", {"setVSOnOff", "setSelectfile", "setValueString"}},
    {"Generator", {"setVSOnOff", "setVSType", "setVSFs", "setVSLen", "setVSAmp", "setVSFre", "setVSPha"}},
    {"Spectrum", {"setValue2DX"}},
    {"WavePar", {"setValue2DX"}},
    {"userSingle", {"setValueSingle"}},
    {"userString", {"setValueString"}},
    {"userArrayTwoX", {"setValue2DX"}},
    {"userArrayTwo", {"setValue2D"}},
    {"userArrayTri", {"setValue3D"}},
    {"userImage", {"setValueImage"}},
    {"Image", {"setValueString", "setValueImage", "setValueImArray"}},
    {"waterFall", {"setValue3D"}},
    {"Colormesh", {"setValue3D"}},
    {"Spectgram", {"setValue2DX", "setVSType", "setVSPre"}},
    {"PdfCdf", {"setValue2DX"}},
    {"Correlate", {"setValue2DX_XX", "setValue2DX_X", "setValue2DX_Y", "setValue3D_XY"}},
    {"Tester", {"setVSType", "setValue2DX"}},
    {"Filter", {"setValue2DX"}},
    {"Figure", {"setValueFig"}},
    {"Monitor",
     {"setValue2D1", "setValue2D2", "setValue2D3", "setValue2D4", "setValue2DX1", "setValue2DX2", "setValue2DX3",
      "setValue2DX4"}},
    {"Scatter", {"setValue2D"}},
    {"Video", {"setValueSingle", "setValueString"}},
    {"Camera", {"setValueSingle"}},
    {"SubImg", {"setValueImage", "setValueImage1", "setValueImage2", "setValueImage3"}},
};

// s1.find(lit) >= 0; a non-string fails as its own find (or its absence) does.
bool contains(py::handle s1, const char* lit) {
    py::str l(lit);
    if (PyUnicode_Check(s1.ptr())) {
        Py_ssize_t at = PyUnicode_Find(s1.ptr(), l.ptr(), 0, PY_SSIZE_T_MAX, 1);
        if (at == -2) throw py::error_already_set();
        return at >= 0;
    }
    return vx::ge(s1.attr("find")(l), py::int_(0));
}

py::tuple points(const char* const (&ops)[8]) {
    py::tuple t(8);
    for (size_t i = 0; i < 8; ++i) t[i] = ops[i] ? py::object(py::str(ops[i])) : vx::none();
    return t;
}

template <size_t N>
const MenuRow* firstMatch(py::handle s1, const MenuRow (&rows)[N]) {
    for (const MenuRow& r : rows)
        if (contains(s1, r.lit)) return &r;
    return nullptr;
}

py::object setMenu0(py::handle s1) {
    if (const MenuRow* r = firstMatch(s1, kOutA)) return points(r->ops);
    const char* ops[8] = {};
    for (const MenuRow& r : kOutB)
        if (contains(s1, r.lit))
            for (size_t i = 0; i < 8; ++i)
                if (r.ops[i]) ops[i] = r.ops[i];
    return points(ops);
}

py::object setMenu1(py::handle s1) {
    static const char* const none[8] = {};
    const MenuRow* r = firstMatch(s1, kIn);
    return points(r ? r->ops : none);
}

}  // namespace

VX_DEFINE(vexaCodeGenerator, setMenu0) { m.def("setMenu0", setMenu0, {"s1"}); }
VX_DEFINE(vexaCodeGenerator, setMenu1) { m.def("setMenu1", setMenu1, {"s1"}); }
