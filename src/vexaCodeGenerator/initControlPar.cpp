// getInitControlPar: a new control's design name, constructor-argument text,
// user-function body and default size on the design form, by type code.
#include "catalogue.h"

// This file's own names, apart from those of the files built with it.
namespace unit_initControlPar {

namespace {

py::object getInitControlPar(py::handle controlType, py::handle controlN) {
    const vx::gen::Kind* k = vx::gen::find(controlType, vx::gen::hasDefaults);
    if (!k) return py::make_tuple("", "", vx::none(), 0, 0);
    const vx::gen::Defaults& d = k->init;
    py::object n = PyUnicode_Check(controlN.ptr()) ? py::reinterpret_borrow<py::object>(controlN) : vx::pyStr(controlN);
    py::object body = d.body ? py::object(py::str(d.body)) : vx::none();
    return py::make_tuple(vx::add(py::str(d.prefix), n), py::str(d.par), body, d.w, d.h);
}

}  // namespace

VX_DEFINE(vexaCodeGenerator, getInitControlPar) {
    m.def("getInitControlPar", getInitControlPar, {"controlType", "controlN"});
}

}  // namespace unit_initControlPar
