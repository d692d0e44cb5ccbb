// The applications the controls were made under (control.h).  PyQt's exit
// clean-up deletes every QObject Python owns, in no set order, and the
// current application last.  An older application still alive then (a script
// run again by runpy leaves the first run's application in a reference cycle)
// is deleted among the widgets: its destructor takes the main thread's event
// dispatcher and the platform with it, and the widgets deleted after it print
// "QBasicTimer can only be used with threads started with QThread" or crash.
// An exit hook that runs before PyQt's hands such an application to C++: it
// is left to the process's end, and PyQt still deletes the current one last.
#include <unistd.h>

#include "control.h"

namespace vx::qt {

namespace {

struct Seen {
    // (weak reference, pid of the process that noted it) of the applications
    // seen, the latest last
    py::list* apps;
    bool hooked = false;
};

Seen& seen() {
    static Seen* s = new Seen{new py::list()};  // never destroyed: outlives the interpreter's objects
    return *s;
}

py::object leaveOlder() {
    try {
        py::object app = import("PyQt5.QtCore").attr("QCoreApplication").attr("instance")();
        py::object sip = import("PyQt5.sip");
        for (py::handle e : *seen().apps) {
            py::object a = e[py::int_(0)]();
            if (a.is_none() || a.is(app) || truthy(sip.attr("isdeleted")(a))) continue;
            if (truthy(sip.attr("ispyowned")(a))) sip.attr("transferto")(a, py::none());
        }
    } catch (py::error_already_set& e) {
        e.restore();
        reportUnraisable(nullptr);
    }
    return none();
}

}  // namespace

void noteApplication() {
    py::object app = import("PyQt5.QtCore").attr("QCoreApplication").attr("instance")();
    if (app.is_none()) return;
    Seen& s = seen();
    py::list& apps = *s.apps;
    Py_ssize_t n = py::len(apps);
    if (n > 0 && apps[py::int_(n - 1)][py::int_(0)]().is(app)) return;
    // Registered once an application exists: after PyQt's own hook, so it runs first.
    if (!s.hooked) {
        import("atexit").attr("register")(makeFunction("_vexaQtLeaveOlder", "_vexaQtLeaveOlder", body(leaveOlder), {},
                                                       Policy(), PyEval_GetBuiltins(), py::str("vexa")));
        s.hooked = true;
    }
    py::list kept;  // bounded by the applications alive
    long pid = getpid();
    for (py::handle e : apps) {
        py::object a = e[py::int_(0)]();
        if (a.is(app)) pid = py::cast<long>(e[py::int_(1)]);  // noted first by that process
        if (!a.is_none() && !a.is(app)) kept.append(e);
    }
    kept.append(py::make_tuple(import("weakref").attr("ref")(app), pid));
    apps = kept;
}

int madeHere(py::handle widget) {
    py::object sip = import("PyQt5.sip");
    if (!py::isinstance(widget, sip.attr("simplewrapper"))) return -1;
    py::object app = import("PyQt5.QtCore").attr("QCoreApplication").attr("instance")();
    for (py::handle e : *seen().apps)
        if (e[py::int_(0)]().is(app)) return py::cast<long>(e[py::int_(1)]) == getpid() ? 1 : 0;
    return 1;
}

}  // namespace vx::qt
