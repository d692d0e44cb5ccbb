// getPythonPath and getIDLEPath: the running interpreter stands for the
// installation's python.exe, and "-m idlelib" for its IDLE launcher.
#include "pypath.h"

namespace vx {

namespace {
py::object quotedInterpreter(Args& a) {
    return py::str("\"") + pyStr(a.g("sys").attr("executable")) + py::str("\"");
}
}  // namespace

void defGetPythonPath(Module& m) {
    m.def("getPythonPath", [](Args& a) -> py::object { return quotedInterpreter(a); }, {});
}

void defGetIDLEPath(Module& m) {
    m.def("getIDLEPath", [](Args& a) -> py::object { return quotedInterpreter(a) + py::str(" -m idlelib"); }, {});
}

}  // namespace vx
