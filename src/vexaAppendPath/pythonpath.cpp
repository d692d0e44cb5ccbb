// Logo, addPath, getPython, appendPythonPath: the banner and the search path
// entries of an interpreter folder found by name.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../core/vexa.h"
#include "../shared/pathwalk.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_pythonpath {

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

bool trusted(uid_t uid, uid_t me) { return uid == me || uid == 0; }

// Whether a group holds a user other than the owner (an unknown group counts).
bool groupMembersBesides(gid_t gid, uid_t owner) {
    try {
        py::object pwd = vx::import("pwd");
        py::object ownerName = pwd.attr("getpwuid")(owner).attr("pw_name");
        py::object members = vx::import("grp").attr("getgrgid")(gid).attr("gr_mem");
        for (handle name : members)
            if (!vx::eq(name, ownerName)) return true;
        for (handle u : pwd.attr("getpwall")())
            if (py::cast<long>(u.attr("pw_gid")) == static_cast<long>(gid) &&
                py::cast<long>(u.attr("pw_uid")) != static_cast<long>(owner))
                return true;
        return false;
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_Exception)) throw;
        return true;
    }
}

// Answers of groupMembersBesides within one appendPythonPath call.
std::map<std::pair<gid_t, uid_t>, bool> groupAnswers;

bool groupHasOthers(gid_t gid, uid_t owner) {
    auto known = groupAnswers.find({gid, owner});
    if (known != groupAnswers.end()) return known->second;
    return groupAnswers[{gid, owner}] = groupMembersBesides(gid, owner);
}

// The access ACL of a folder as (tag, perm, id) entries; false when it cannot
// be read.  No ACL gives an empty list.  The attribute is a little-endian
// version 2 followed by 8-byte entries.
struct AclEntry {
    unsigned tag, perm, id;
};
enum : unsigned { ACL_USER_OBJ = 1, ACL_USER = 2, ACL_GROUP_OBJ = 4, ACL_GROUP = 8, ACL_MASK = 16, ACL_OTHER = 32 };
enum : unsigned { ACL_WRITE = 2 };

unsigned le(const unsigned char* p, int n) {
    unsigned v = 0;
    for (int k = n - 1; k >= 0; --k) v = v << 8 | p[k];
    return v;
}

bool readAcl(const std::string& path, std::vector<AclEntry>& out) {
    out.clear();
    unsigned char buf[4096];
    ssize_t n = lgetxattr(path.c_str(), "system.posix_acl_access", buf, sizeof buf);
    if (n < 0) return errno == ENODATA || errno == ENOTSUP;
    if (n < 4 || (n - 4) % 8 != 0 || le(buf, 4) != 2) return false;
    for (ssize_t k = 4; k < n; k += 8) out.push_back({le(buf + k, 2), le(buf + k + 2, 2), le(buf + k + 4, 4)});
    return true;
}

// Writable by someone other than its owner, the user and root: by all, by a
// group shared with others, or by such a user or group through its ACL.
bool othersCanWrite(const std::string& path, const struct stat& st, uid_t me) {
    if (st.st_mode & S_IWOTH) return true;
    if (!(st.st_mode & S_IWGRP)) return false;  // with an ACL the group bits are its mask
    std::vector<AclEntry> acl;
    if (!readAcl(path, acl)) return true;
    if (acl.empty()) return groupHasOthers(st.st_gid, st.st_uid);
    for (const AclEntry& e : acl) {
        if (!(e.perm & ACL_WRITE)) continue;
        if (e.tag == ACL_GROUP_OBJ && groupHasOthers(st.st_gid, st.st_uid)) return true;
        if (e.tag == ACL_GROUP && groupHasOthers(e.id, st.st_uid)) return true;
        if (e.tag == ACL_USER && e.id != st.st_uid && !trusted(e.id, me)) return true;
    }
    return false;
}

// A path nobody else can swap, checked as a careful tool checks a trusted
// path: resolved entry by entry, every link met and every folder gone through
// (from the root, ".." and link targets included) is owned by the user or
// root, the folders are writable by nobody else (a sticky one is fine on the
// way, not at the end), and so is the entry reached (st: its stat).
bool ownedWay(const std::string& path, struct stat& st) {
    uid_t me = geteuid();
    bool ok = true;
    auto step = [&](const vx::PathStep& s) {
        if (!trusted(s.st.st_uid, me) ||
            (s.kind == vx::PathStep::DIR && !(s.st.st_mode & S_ISVTX) && othersCanWrite(s.path, s.st, me)))
            ok = false;
        return ok;
    };
    int err = 0;
    std::string end;
    if (!vx::walkPath(path, step, err, end) || !ok) return false;
    return stat(end.c_str(), &st) == 0 && !othersCanWrite(end, st, me);
}

// Such a path that ends at a folder.
bool ownedDir(const std::string& folder) {
    struct stat st;
    return ownedWay(folder, st) && S_ISDIR(st.st_mode);
}

// Entries at most that the folders of one hit may hold, at any depth.
const long kMaxEntries = 100000;

// What an interpreter folder holds, at any depth, as the interpreter may
// import it: every entry belongs to the user or root and nobody else may write
// to it; a link is followed only when the whole way to its target passes the
// folder check (its target's contents are then judged too).  An entry that
// cannot be read, a cycle's second visit aside, fails.
class Contents {
  public:
    bool safe(const std::string& folder) {
        struct stat st;
        return stat(folder.c_str(), &st) == 0 && dir(folder, st);
    }

  private:
    uid_t me_ = geteuid();
    long left_ = kMaxEntries;
    std::set<std::pair<dev_t, ino_t>> seen_;

    bool dir(const std::string& path, const struct stat& st) {
        if (!seen_.insert({st.st_dev, st.st_ino}).second) return true;
        DIR* d = opendir(path.c_str());
        if (!d) return false;
        bool ok = true;
        while (ok) {
            errno = 0;
            dirent* e = readdir(d);
            if (!e) {
                ok = errno == 0;
                break;
            }
            std::string n = e->d_name;
            if (n == "." || n == "..") continue;
            std::string child = path;
            child.append("/").append(n);
            ok = --left_ >= 0 && entry(child);
        }
        closedir(d);
        return ok;
    }

    bool entry(const std::string& path) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !trusted(st.st_uid, me_)) return false;
        if (S_ISLNK(st.st_mode)) {
            if (!ownedWay(path, st)) return false;
        } else if (othersCanWrite(path, st, me_)) {
            return false;
        }
        return !S_ISDIR(st.st_mode) || dir(path, st);
    }
};

// The bytes the system sees for a path text.
std::string fsPath(vx::Call& c, handle p) { return c.g("os").attr("fsencode")(p).cast<std::string>(); }

// Only an interpreter's library folder goes on the search path: a folder with
// Lib/os.py whose entries are all safe from other users; a "python..." folder
// in a downloaded working folder would otherwise put its code first in line.
bool isInterpreterFolder(vx::Call& c, handle hit) {
    py::object osPath = c.g("os").attr("path");
    py::object join = osPath.attr("join");
    if (!vx::truthy(osPath.attr("isdir")(hit))) return false;
    if (!vx::truthy(osPath.attr("isfile")(join(hit, "Lib", "os.py")))) return false;
    if (!ownedDir(fsPath(c, hit))) return false;
    Contents contents;
    for (py::object sub : {py::object(py::reinterpret_borrow<py::object>(hit)), join(hit, "Lib"), join(hit, "DLLs"),
                           join(hit, "Lib", "site-packages")}) {
        if (!vx::truthy(osPath.attr("exists")(sub))) continue;
        if (!ownedDir(fsPath(c, sub)) || !contents.safe(fsPath(c, sub))) return false;
    }
    return true;
}

// A folder the user may not list, or whose path is too long to list, holds
// nothing to add.
void probe(vx::Call& c, handle folder, bool withSep) {
    py::object hit;
    try {
        hit = c.g("getPython")(folder);
    } catch (py::error_already_set& e) {
        if (e.matches(PyExc_PermissionError)) return;
        if (e.matches(PyExc_OSError) && vx::eq(e.value().attr("errno"), py::int_(ENAMETOOLONG))) return;
        throw;
    }
    py::object found = hit[py::int_(0)];
    if (!vx::eq(found, py::int_(1))) return;
    py::object where = hit[py::int_(1)];
    if (!isInterpreterFolder(c, where)) return;
    c.g("addPath")(withSep ? vx::add(where, c.g("os").attr("sep")) : where);
}

void appendPythonPath(vx::Call& c) {
    c.g("Logo")();
    groupAnswers.clear();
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

}  // namespace unit_pythonpath
