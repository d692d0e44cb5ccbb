// typeToName and nameToType: control type code <-> class name, kind key <-> code.
#include "catalogue.h"

// This file's own names, apart from those of the files built with it.
namespace unit_typeCodes {

namespace {

// Each row is compared with Python's == in code order; the first equal wins.
py::object typeToName(py::handle controlType) {
    const vx::gen::Kind* k = vx::gen::find(controlType, vx::gen::anyRow);
    return py::str(k ? k->type.cls : "");
}

py::object nameToType(py::handle ss) {
    for (const vx::gen::Kind& k : vx::gen::kinds())
        if (vx::eq(ss, py::str(k.type.key))) return py::int_(k.type.code);
    return py::int_(0);
}

}  // namespace

VX_DEFINE(vexaCodeGenerator, typeToName) { m.def("typeToName", typeToName, {"controlType"}); }
VX_DEFINE(vexaCodeGenerator, nameToType) { m.def("nameToType", nameToType, {"ss"}); }

}  // namespace unit_typeCodes
