// getPythonPath and getIDLEPath: the running interpreter stands for the
// installation's python.exe, and "-m idlelib" for its IDLE launcher.
#include "pypath.h"

namespace vx {

namespace {
py::object quotedInterpreter(Call& c) { return py::str("\"") + pyStr(c.g("sys").attr("executable")) + py::str("\""); }
}  // namespace

void defGetPythonPath(Module& m) { m.def("getPythonPath", quotedInterpreter, {}); }

void defGetIDLEPath(Module& m) {
    m.def("getIDLEPath", [](Call& c) -> py::object { return quotedInterpreter(c) + py::str(" -m idlelib"); }, {});
}

}  // namespace vx
