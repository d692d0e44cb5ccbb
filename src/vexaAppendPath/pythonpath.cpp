// Logo, addPath, getPython, appendPythonPath: the banner and the search path
// entries of an interpreter folder found by name.
#include <sys/stat.h>

#include "../core/vexa.h"

using py::handle;

namespace {

const char* const kLogo[] = {
    "# Moltara",
    "  ..      ..   ========   ..      ..      ....   ",
    "  ::      ::   ::          ::    ::      ::  ::  ",
    "   ::    ::    ::           ::  ::      ::    :: ",
    "   ::    ::    ::            ::::       ::    :: ",
    "    ::  ::     ======+        ::        ==+===== ",
    "    ::  ::     ::            ::::       ::    :: ",
    "     ::::      ::           ::  ::      ::    :: ",
    "      ::       ::          ::    ::     ::    :: ",
    "      --       ========   --      --    --    -- ",
};

void logo(vx::Call& c) {
    py::object print = c.g("print");
    for (const char* line : kLogo) print(line);
}

py::object addPath(vx::Call& c, handle pPython) {
    py::object path = c.g("sys").attr("path");
    py::object join = c.g("os").attr("path").attr("join");
    path.attr("append")(pPython);
    path.attr("append")(join(pPython, "Lib"));
    path.attr("append")(join(pPython, "DLLs"));
    path.attr("append")(join(pPython, "Lib", "site-packages"));
    return py::int_(1);
}

// The first entry whose first "." stands at 0 or is absent and whose name
// holds "PYTHON" in any case.
py::object getPython(vx::Call& c, handle path) {
    py::object one = py::int_(1);
    for (handle name : c.g("os").attr("listdir")(path)) {
        bool noInnerDot = vx::lt(name.attr("find")("."), one);
        if (noInnerDot && vx::truthy(name.attr("upper")().attr("__contains__")("PYTHON")))
            return py::make_tuple(1, vx::add(path, name));
    }
    return py::make_tuple(0, "");
}

// A folder the user or root owns and nobody else may write to.
bool ownedDir(vx::Call& c, handle folder) {
    py::object st = c.g("os").attr("stat")(folder);
    long mode = py::cast<long>(st.attr("st_mode"));
    long uid = py::cast<long>(st.attr("st_uid"));
    long me = py::cast<long>(c.g("os").attr("getuid")());
    return S_ISDIR(mode) && !(mode & S_IWOTH) && (uid == me || uid == 0);
}

// Only an interpreter's library folder goes on the search path: a folder with
// Lib/os.py whose entries are all safe from other users; a "python..." folder
// in a downloaded working folder would otherwise put its code first in line.
bool isInterpreterFolder(vx::Call& c, handle hit) {
    py::object osPath = c.g("os").attr("path");
    py::object join = osPath.attr("join");
    if (!vx::truthy(osPath.attr("isdir")(hit))) return false;
    if (!vx::truthy(osPath.attr("isfile")(join(hit, "Lib", "os.py")))) return false;
    if (!ownedDir(c, hit)) return false;
    for (py::object sub : {join(hit, "Lib"), join(hit, "DLLs"), join(hit, "Lib", "site-packages")})
        if (vx::truthy(osPath.attr("exists")(sub)) && !ownedDir(c, sub)) return false;
    return true;
}

void probe(vx::Call& c, handle folder, bool withSep) {
    py::object hit = c.g("getPython")(folder);
    py::object found = hit[py::int_(0)];
    if (!vx::eq(found, py::int_(1))) return;
    py::object where = hit[py::int_(1)];
    if (!isInterpreterFolder(c, where)) return;
    c.g("addPath")(withSep ? vx::add(where, c.g("os").attr("sep")) : where);
}

void appendPythonPath(vx::Call& c) {
    c.g("Logo")();
    py::object os = c.g("os");
    py::object osPath = os.attr("path");
    py::object rootPath = os.attr("getcwd")();
    py::object fPath = osPath.attr("abspath")(vx::add(vx::add(osPath.attr("dirname")(rootPath), os.attr("sep")), py::str(".")));
    py::object drive = osPath.attr("splitdrive")(c.g("__file__"))[py::int_(0)];
    py::object mDisk = vx::add(drive, os.attr("sep"));
    probe(c, mDisk, false);
    if (!vx::eq(mDisk, fPath)) probe(c, osPath.attr("join")(fPath, ""), true);
    probe(c, osPath.attr("join")(rootPath, ""), true);
}

}  // namespace

VX_DEFINE(vexaAppendPath, Logo) { m.def("Logo", logo, {}); }
VX_DEFINE(vexaAppendPath, addPath) { m.def("addPath", addPath, {"pPython"}); }
VX_DEFINE(vexaAppendPath, getPython) { m.def("getPython", getPython, {"path"}); }
VX_DEFINE(vexaAppendPath, appendPythonPath) { m.def("appendPythonPath", appendPythonPath, {}); }
