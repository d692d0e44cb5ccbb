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

bool trusted(long uid, long me) { return uid == me || uid == 0; }

// Whether a group holds a user other than the owner (an unknown group counts).
bool groupHasOthers(long gid, long owner) {
    try {
        py::object pwd = vx::import("pwd");
        py::object ownerName = pwd.attr("getpwuid")(owner).attr("pw_name");
        py::object members = vx::import("grp").attr("getgrgid")(gid).attr("gr_mem");
        for (handle name : members)
            if (!vx::eq(name, ownerName)) return true;
        for (handle u : pwd.attr("getpwall")())
            if (py::cast<long>(u.attr("pw_gid")) == gid && py::cast<long>(u.attr("pw_uid")) != owner) return true;
        return false;
    } catch (py::error_already_set&) {
        return true;
    }
}

// Writable by someone other than its owner: by all, or by a group shared with others.
bool writableByOthers(handle st) {
    long mode = py::cast<long>(st.attr("st_mode"));
    if (mode & S_IWOTH) return true;
    return (mode & S_IWGRP) && groupHasOthers(py::cast<long>(st.attr("st_gid")), py::cast<long>(st.attr("st_uid")));
}

// A folder nobody else can replace: a link (if it is one) and its target owned
// by the user or root, the target writable by nobody else, and the folders
// holding the link and the target writable by nobody else unless sticky.
bool ownedDir(vx::Call& c, handle folder) {
    py::object os = c.g("os");
    py::object osPath = os.attr("path");
    long me = py::cast<long>(os.attr("getuid")());
    py::object lst = os.attr("lstat")(folder);
    if (S_ISLNK(py::cast<long>(lst.attr("st_mode"))) && !trusted(py::cast<long>(lst.attr("st_uid")), me)) return false;
    py::object st = os.attr("stat")(folder);
    long mode = py::cast<long>(st.attr("st_mode"));
    if (!S_ISDIR(mode) || !trusted(py::cast<long>(st.attr("st_uid")), me) || writableByOthers(st)) return false;
    py::object stripped = osPath.attr("normpath")(osPath.attr("abspath")(folder));
    for (py::object parent :
         {osPath.attr("dirname")(stripped), osPath.attr("dirname")(osPath.attr("realpath")(folder))}) {
        py::object pst = os.attr("stat")(parent);
        if (!trusted(py::cast<long>(pst.attr("st_uid")), me)) return false;
        if (writableByOthers(pst) && !(py::cast<long>(pst.attr("st_mode")) & S_ISVTX)) return false;
    }
    return true;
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
    py::object fPath =
        osPath.attr("abspath")(vx::add(vx::add(osPath.attr("dirname")(rootPath), os.attr("sep")), py::str(".")));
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
