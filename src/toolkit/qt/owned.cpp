// The Qt objects the package made (owned.h).  Each is recorded with the
// process and the application it was made in, through weak references: a
// parentless object's wrapper lives as long as the object, a child's as long
// as its parent's wrapper.  A forked child never deletes its parent's
// objects, and an object whose application is gone is left alone (deleting
// it would reach a display connection that is closed).
#include "owned.h"

#include <unistd.h>

namespace vx::qt {

namespace {

struct Owned {
    py::list* entries;  // (pid, weakref to the object, weakref to its application)
    size_t live = 0;    // entries alive at the last pruning
    bool hooked = false;
};

Owned& owned() {
    static Owned* o = new Owned{new py::list()};  // never destroyed: outlives the interpreter's objects
    return *o;
}

bool isA(py::handle o, const char* cls) { return py::isinstance(o, import("PyQt5.QtCore").attr(cls)); }

bool gone(py::handle ref) {
    py::object o = ref();
    return o.is_none() || truthy(import("PyQt5.sip").attr("isdeleted")(o));
}

// Drops the entries of deleted objects once the list has doubled: bounded by
// twice the objects alive.
void prune(Owned& o) {
    if (py::len(*o.entries) < 2 * o.live + 64) return;
    py::list kept;
    for (py::handle e : *o.entries)
        if (!gone(e[py::int_(1)])) kept.append(e);
    *o.entries = kept;
    o.live = py::len(kept);
}

py::object releaseAll() {
    try {
        releaseOwned();
    } catch (py::error_already_set& e) {
        e.restore();
        reportUnraisable(nullptr);
    }
    return none();
}

}  // namespace

void own(py::handle obj) {
    if (!obj || obj.is_none() || !isA(obj, "QObject") || isA(obj, "QCoreApplication")) return;
    py::object app = import("PyQt5.QtCore").attr("QCoreApplication").attr("instance")();
    if (app.is_none()) return;
    Owned& o = owned();
    prune(o);
    py::object ref = import("weakref").attr("ref");
    o.entries->append(py::make_tuple(py::int_(getpid()), ref(obj), ref(app)));
}

void releaseOwned() {
    py::object core = import("PyQt5.QtCore");
    py::object app = core.attr("QCoreApplication").attr("instance")();
    if (app.is_none() || !core.attr("QThread").attr("currentThread")().is(app.attr("thread")())) return;
    py::object sip = import("PyQt5.sip");
    py::int_ pid(getpid());
    py::list found;
    for (py::handle e : *owned().entries)
        if (eq(e[py::int_(0)], pid) && !gone(e[py::int_(2)])) found.append(e[py::int_(1)]);
    for (py::handle ref : found) {
        py::object obj = ref();
        if (!obj.is_none() && !truthy(sip.attr("isdeleted")(obj))) sip.attr("delete")(obj);
    }
}

void releaseOwnedAtExit() {
    Owned& o = owned();
    if (o.hooked) return;
    o.hooked = true;
    import("atexit").attr("register")(makeFunction("_vexaQtRelease", "_vexaQtRelease", body(releaseAll), {}, Policy(),
                                                   PyEval_GetBuiltins(), py::str("vexa")));
}

}  // namespace vx::qt
