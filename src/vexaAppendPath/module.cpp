// vexaAppendPath: banner, interpreter search-path set-up, command lines of the
// running interpreter, the package folder and its help page.
#include "../shared/pypath.h"
#include "../shared/shared.h"

// This file's own names, apart from those of the files built with it.
namespace unit_module {

namespace {

void body(vx::Module& m) {
    m.importAs("os", "os");
    m.importAs("sys", "sys");
    m.importAs("vexa.vexaControlls", "qv");
    m.importAs("webbrowser", "webbrowser");
    m.bind("__version__", py::str("1.0.0"));
    m.defineTable({
        "Logo",
        "addPath",
        "getPython",
        "appendPythonPath",
        "getPythonPath",
        "getIDLEPath",
        "getVEXAPath",
        "VEXAHelp",
    });
}

PyModuleDef def = {PyModuleDef_HEAD_INIT, "vexaAppendPath", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

extern "C" PYBIND11_EXPORT PyObject* PyInit_vexaAppendPath() { return vx::initModule(&def, vx::banner(), body); }

VX_DEFINE(vexaAppendPath, getPythonPath) { vx::defGetPythonPath(m); }
VX_DEFINE(vexaAppendPath, getIDLEPath) { vx::defGetIDLEPath(m); }

}  // namespace unit_module
