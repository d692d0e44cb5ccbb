// setLineType and lineType1: the data-kind label and the line type code of a
// connection point, by exact operation name.
#include "../core/vexa.h"

#include <cstring>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace unit_lineTypes {

namespace {

struct LineRow {
    const char* name;
    long code;
    const char* label;  // nullptr: the name has a code but no label
};

const LineRow kLines[] = {
    // 1: a single value
    {"addCallBackSingle", 1, "(单值)"},
    {"setValueSingle", 1, "(单值)"},
    {"setSelectfile", 1, "(单值)"},
    {"setVSPosition", 1, "(单值)"},
    {"addCallBackVSFre", 1, "(单值_信号频率)"},
    {"addCallBackVST", 1, "(单值_信号周期)"},
    {"addCallBackVSPP", 1, "(单值_双峰值)"},
    {"addCallBackVSRMS", 1, "(单值_有效值)"},
    {"addCallBackVSStd", 1, "(单值_标准差)"},
    {"addCallBackVSMean", 1, "(单值_均值)"},
    {"addCallBackVSKurtosis", 1, "(单值_翘度)"},
    {"setVSOnOff", 1, "(单值_开关量)"},
    {"setVSType", 1, "(单值_类型)"},
    {"setVSPre", 1, "(单值_类型)"},
    {"setVSFs", 1, "(单值_采样频率)"},
    {"setVSLen", 1, "(单值_长度)"},
    {"setVSAmp", 1, "(单值_幅值)"},
    {"setVSFre", 1, "(单值_频率)"},
    {"setVSPha", 1, "(单值_相位)"},
    // 2: a string
    {"addCallBackString", 2, "(字符串)"},
    {"addCallBackStrFile", 2, "(字符串)"},
    {"setValueString", 2, "(字符串)"},
    {"setModal", 2, "(字符串)"},
    // 3: a single value and an array
    {"addCallBack2DX", 3, "(单值+数组)"},
    {"addCallBack2DXAll", 3, "(单值+数组)"},
    {"addCallBack2DXR", 3, "(单值+数组)"},
    {"addCallBack2DXF", 3, "(单值+数组)"},
    {"setValue2DX", 3, "(单值+数组)"},
    {"setValue2DX1", 3, "(单值+数组)"},
    {"setValue2DX2", 3, "(单值+数组)"},
    {"setValue2DX3", 3, "(单值+数组)"},
    {"setValue2DX4", 3, "(单值+数组)"},
    {"setValue2DX_XX", 3, "(单值+数组)"},
    {"setValue2DX_X", 3, "(单值+数组)"},
    {"setValue2DX_Y", 3, "(单值+数组)"},
    {"setValue2DXAll", 3, nullptr},
    // 4: two arrays
    {"addCallBack2D", 4, "(数组+数组)"},
    {"addCallBack2DCorrect", 4, "(数组+数组)"},
    {"addCallBack2DAmpA", 4, "(数组+数组)"},
    {"addCallBack2DAmp", 4, "(数组+数组)"},
    {"addCallBack2DPower", 4, "(数组+数组)"},
    {"addCallBack2Dpdf", 4, "(数组+数组)"},
    {"addCallBack2Dcdf", 4, "(数组+数组)"},
    {"setValue2D", 4, "(数组+数组)"},
    {"setValue2D1", 4, "(数组+数组)"},
    {"setValue2D2", 4, "(数组+数组)"},
    {"setValue2D3", 4, "(数组+数组)"},
    {"setValue2D4", 4, "(数组+数组)"},
    // 5: two arrays and a 2-D array
    {"addCallBack3D", 5, "(数组+数组+2D数组)"},
    {"setValue3D", 5, "(数组+数组+2D数组)"},
    {"addValue3D", 5, nullptr},
    // 6: an image
    {"addCallBackImage", 6, "(图象)"},
    {"setValueImage", 6, "(图象)"},
    {"setValueImage1", 6, "(图象)"},
    {"setValueImage2", 6, "(图象)"},
    {"setValueImage3", 6, "(图象)"},
    // 7: an RGB array
    {"setValueImArray", 7, "(RGB数组)"},
    {"addCallBackImArray", 7, nullptr},
    // 8: a single value and two arrays
    {"setValue3D_XY", 8, "(单值+数组+数组)"},
    // 9: a figure object
    {"setValueFig", 9, "(Matplotlib对象)"},
};

// The row whose name equals s; only a string can equal a name.
const LineRow* find(py::handle s) {
    if (!PyUnicode_Check(s.ptr())) return nullptr;
    Py_ssize_t n = 0;
    const char* u = PyUnicode_AsUTF8AndSize(s.ptr(), &n);
    if (!u) {
        PyErr_Clear();  // lone surrogates: equal to no name
        return nullptr;
    }
    for (const LineRow& r : kLines)
        if (std::strlen(r.name) == static_cast<size_t>(n) && std::memcmp(r.name, u, n) == 0) return &r;
    return nullptr;
}

py::object setLineType(py::handle s) {
    const LineRow* r = find(s);
    if (!r || !r->label) return py::reinterpret_borrow<py::object>(s);
    return vx::add(s, py::str(r->label));
}

py::object lineType1(py::handle s) {
    const LineRow* r = find(s);
    return py::int_(r ? r->code : 0);
}

}  // namespace

VX_DEFINE(vexaCodeGenerator, setLineType) { m.def("setLineType", setLineType, {"s"}); }
VX_DEFINE(vexaCodeGenerator, lineType1) { m.def("lineType1", lineType1, {"s"}); }

}  // namespace unit_lineTypes
