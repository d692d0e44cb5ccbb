// Ctrl-C in a Qt application: a KeyboardInterrupt reaching a guarded entry
// point quits every event loop of the GUI thread and is raised again once
// they have returned, in the code that ran the loop (app.exec_()).
//
// Inside app.exec_(), Python code still runs after the loop has ended (slots
// of aboutToQuit, deferred deletes): an exception raised there would abort
// in a slot or be lost.  PyQt calls the builtins' event-loop hooks around
// exec_(); between them the exception waits, and the post hook queues its
// raise, which then happens at exec_()'s return in the caller.  Other loops
// (QEventLoop, a dialog's exec_(), processEvents) raise it once no loop runs.
#include "record.h"

namespace vx {

namespace {

struct Held {
    PyObject *type = nullptr, *value = nullptr, *tb = nullptr;
    bool armed = false;
    bool inAppExec = false;  // between PyQt's pre and post event-loop hooks
};
Held& held() {
    static Held* h = new Held();  // never destroyed: outlives the interpreter's objects
    return *h;
}

py::object qtCore() {
    PyObject* m = PyImport_GetModule(py::str("PyQt5.QtCore").ptr());
    if (!m) {
        PyErr_Clear();
        return py::object();
    }
    return py::reinterpret_steal<py::object>(m);
}

// Runs as an interpreter pending call on the main thread: raises the held
// exception once no event loop of the thread runs, else asks again.
int raiseHeld(void*) {
    Held& h = held();
    h.armed = false;
    if (!h.type || h.inAppExec) return 0;  // in exec_(): the post hook queues it again
    py::object core = qtCore();
    if (core) {
        try {
            int level = py::cast<int>(core.attr("QThread").attr("currentThread")().attr("loopLevel")());
            if (level > 0) {
                h.armed = Py_AddPendingCall(raiseHeld, nullptr) == 0;
                if (h.armed) return 0;
            }
        } catch (py::error_already_set&) {
            // no answer: raise now
        }
    }
    PyErr_Restore(h.type, h.value, h.tb);
    h.type = h.value = h.tb = nullptr;
    return -1;
}

// The hooks PyQt finds in builtins; the ones set before are called too.
const char* const HOOK_NAMES[2] = {"__pyQtPreEventLoopHook__", "__pyQtPostEventLoopHook__"};
py::object& previousHook(int which) {
    static py::object* hooks = new py::object[2];  // never destroyed: outlives the interpreter's objects
    return hooks[which];
}

py::object eventLoopHook(int which) {
    Held& h = held();
    h.inAppExec = which == 0;
    if (which == 1 && h.type) {
        // Queued on the GUI thread with the GIL held: runs as exec_() returns.
        if (Py_AddPendingCall(raiseHeld, nullptr) == 0) h.armed = true;
    }
    py::object& before = previousHook(which);
    if (before) before();
    return none();
}

}  // namespace

void installEventLoopHooks() {
    static bool done = false;
    if (done) return;
    done = true;
    py::object builtins = import("builtins");
    for (int which = 0; which < 2; ++which) {
        previousHook(which) = py::getattr(builtins, HOOK_NAMES[which], py::none());
        if (previousHook(which).is_none()) previousHook(which) = py::object();
        auto fn = which == 0 ? +[]() { return eventLoopHook(0); } : +[]() { return eventLoopHook(1); };
        builtins.attr(HOOK_NAMES[which]) = makeFunction(HOOK_NAMES[which], HOOK_NAMES[which], body(fn), {}, Policy(),
                                                        PyEval_GetBuiltins(), py::str("vexa"));
    }
}

bool interruptEventLoop() {
    if (!PyErr_ExceptionMatches(PyExc_KeyboardInterrupt)) return false;
    py::object core = qtCore();
    if (!core) return false;
    PyObject *type, *value, *tb;
    PyErr_Fetch(&type, &value, &tb);
    try {
        py::object app = core.attr("QCoreApplication");
        if (app.attr("instance")().is_none()) {
            PyErr_Restore(type, value, tb);
            return false;
        }
        app.attr("exit")(130);
    } catch (py::error_already_set&) {
        // the loops could not be asked to quit: the exception leaves as it is
        PyErr_Restore(type, value, tb);
        return false;
    }
    Held& h = held();
    if (h.type) {  // an earlier interrupt not raised yet: that one is raised
        Py_XDECREF(type);
        Py_XDECREF(value);
        Py_XDECREF(tb);
    } else {
        PyErr_NormalizeException(&type, &value, &tb);
        if (tb) PyException_SetTraceback(value, tb);
        h.type = type;
        h.value = value;
        h.tb = tb;
    }
    if (!h.armed) h.armed = Py_AddPendingCall(raiseHeld, nullptr) == 0;
    return true;
}

}  // namespace vx
