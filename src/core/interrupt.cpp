// Ctrl-C in a Qt application: a KeyboardInterrupt (or any exception that is
// not an Exception) that cannot leave where it was raised quits every event
// loop of the GUI thread and is raised again once Python is back in the
// script's own code: at app.exec_()'s return, or where the script called a
// bare processEvents.
//
// Inside app.exec_(), Python code still runs after the loop has ended (slots
// of aboutToQuit, deferred deletes): an exception raised there would abort
// in a slot or be lost.  PyQt calls the builtins' event-loop hooks around
// every exec_() (app.exec_(), QEventLoop, a dialog's); loops nest, so the
// hooks count the depth, and the exception waits until the outermost post
// hook has queued its raise, which then happens at exec_()'s return.
//
// Python that Qt calls while no loop is counted (a paintEvent, a slot or a
// timer inside a bare processEvents, matplotlib's as well as vexa's) is seen
// by the thread's state: every call from native code into Python enters
// through PyGILState_Ensure, which counts it (see reentered()).  The raise
// waits until that count is back to the script's own.
//
// Python's default SIGINT handler raises where Python happens to run: in a
// script's own slot PyQt aborts on it.  vexa's handler, set in its place
// (never in place of one the script set), holds the interrupt the same way
// while a loop runs or Python runs inside Qt; a second Ctrl-C before the
// first was raised is raised at once.  An idle loop runs no Python: the
// outermost loop watches a wake-up file descriptor (see the Qt scaffold's
// wakeup.cpp), so that the handlers run.
#include "record.h"

namespace vx {

namespace {

struct Held {
    PyObject *type = nullptr, *value = nullptr, *tb = nullptr;
    bool armed = false;
    int depth = 0;                               // the main thread's loops between PyQt's pre and post hooks
    void (*outermost)(bool entering) = nullptr;  // told when depth leaves and comes back to 0
};
Held& held() {
    static Held* h = new Held();  // never destroyed: outlives the interpreter's objects
    return *h;
}

py::object qtCore() {
    PyObject* m = PyImport_GetModule(py::str("PyQt5.QtCore").ptr());
    if (!m) {
        if (PyErr_Occurred()) dropException();
        return py::object();
    }
    return py::reinterpret_steal<py::object>(m);
}

// QCoreApplication when an instance exists, else null.
py::object application() {
    py::object core = qtCore();
    if (!core) return core;
    try {
        py::object app = core.attr("QCoreApplication");
        if (!app.attr("instance")().is_none()) return app;
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_Exception)) throw;
    }
    return py::object();
}

// True while an event loop of the calling thread runs.
bool loopRuns() {
    if (held().depth > 0) return true;
    py::object core = qtCore();
    if (!core) return false;
    try {
        return py::cast<int>(core.attr("QThread").attr("currentThread")().attr("loopLevel")()) > 0;
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_Exception)) throw;
        return false;  // no answer: no loop
    }
}

// Python runs inside native code that called it back (Qt's slots and
// virtuals, a timer, also inside a bare processEvents): PyGILState_Ensure
// counts every such entry above the one the thread's state starts with.
// Tk's callbacks, Python's own calls and the eval loop's pending calls and
// signal handlers do not count.
bool reentered() { return PyThreadState_Get()->gilstate_counter > 1; }

int raiseHeld(void*);

void arm() {
    Held& h = held();
    if (!h.armed) h.armed = Py_AddPendingCall(raiseHeld, nullptr) == 0;
}

// Runs as an interpreter pending call on the main thread: raises the held
// exception once Python is back in the script's own code, outside every
// event loop of the thread and every call Qt made into Python.
int raiseHeld(void*) {
    Held& h = held();
    h.armed = false;
    if (!h.type || h.depth > 0) return 0;  // in exec_(): the outermost post hook arms it again
    try {
        if (reentered() || loopRuns()) {
            recallLater(raiseHeld);  // asked again once Qt had time to return
            return 0;
        }
    } catch (py::error_already_set& e) {
        e.restore();  // raised while asking: that one goes first, the held one later
        arm();
        return -1;
    }
    PyErr_Restore(h.type, h.value, h.tb);
    h.type = h.value = h.tb = nullptr;
    return -1;
}

// The error set (not an Exception) is taken and held; the loops are asked to
// quit and its raise is queued.
void holdError() {
    Held& h = held();
    PyObject *type, *value, *tb;
    PyErr_Fetch(&type, &value, &tb);
    if (h.type) {  // an earlier one not raised yet: that one is raised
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
    try {
        py::object app = application();
        if (app && loopRuns()) app.attr("exit")(130);
    } catch (py::error_already_set& e) {
        e.restore();  // the loops were not asked to quit: the held one is raised once they end
        PyErr_WriteUnraisable(nullptr);
    }
    arm();
}

// The hooks PyQt finds in builtins; the ones set before are called too.
const char* const HOOK_NAMES[2] = {"__pyQtPreEventLoopHook__", "__pyQtPostEventLoopHook__"};
py::object& previousHook(int which) {
    static py::object* hooks = new py::object[2];  // never destroyed: outlives the interpreter's objects
    return hooks[which];
}

py::object eventLoopHook(int which) {
    Held& h = held();
    if (onMainThread()) {
        if (which == 0) {
            if (h.depth++ == 0 && h.outermost) h.outermost(true);
        } else if (h.depth > 0) {
            if (--h.depth == 0 && h.outermost) h.outermost(false);
        }
    }
    // Queued on the GUI thread with the GIL held: runs as exec_() returns.
    if (which == 1 && h.depth == 0 && h.type) arm();
    py::object& before = previousHook(which);
    if (before) before();
    return none();
}

py::object onInterrupt(py::handle, py::handle) {
    bool hold = !held().type && application() && (reentered() || loopRuns());
    PyErr_SetNone(PyExc_KeyboardInterrupt);
    if (!hold) throw py::error_already_set();
    holdError();
    return none();
}

// vexa's SIGINT handler in place of Python's default one.
void installInterruptHandler() {
    static bool done = false;
    if (done || !onMainThread()) return;
    done = true;
    py::object signal = import("signal");
    py::object sigint = signal.attr("SIGINT");
    if (!signal.attr("getsignal")(sigint).is(signal.attr("default_int_handler"))) return;
    signal.attr("signal")(sigint, makeFunction("interrupted", "interrupted", body(onInterrupt), {"signum", "frame"},
                                               Policy(), PyEval_GetBuiltins(), py::str("vexa")));
}

}  // namespace

void dropException() {
    if (!PyErr_ExceptionMatches(PyExc_Exception)) throw py::error_already_set();
    PyErr_Clear();
}

bool hasattr(py::handle o, const char* name) { return vx::hasattr(o, py::str(name)); }

bool hasattr(py::handle o, py::handle name) {
    PyObject* v = PyObject_GetAttr(o.ptr(), name.ptr());
    if (!v) dropException();
    Py_XDECREF(v);
    return v != nullptr;
}

py::object getattr(py::handle o, const char* name, py::handle def) {
    PyObject* v = PyObject_GetAttrString(o.ptr(), name);
    if (v) return py::reinterpret_steal<py::object>(v);
    dropException();
    return py::reinterpret_borrow<py::object>(def);
}

void installEventLoopHooks(void (*outermost)(bool entering)) {
    held().outermost = outermost;
    static bool done = false;
    if (!done) {
        done = true;
        py::object builtins = import("builtins");
        for (int which = 0; which < 2; ++which) {
            previousHook(which) = vx::getattr(builtins, HOOK_NAMES[which], py::none());
            if (previousHook(which).is_none()) previousHook(which) = py::object();
            auto fn = which == 0 ? +[]() { return eventLoopHook(0); } : +[]() { return eventLoopHook(1); };
            builtins.attr(HOOK_NAMES[which]) = makeFunction(HOOK_NAMES[which], HOOK_NAMES[which], body(fn), {},
                                                            Policy(), PyEval_GetBuiltins(), py::str("vexa"));
        }
    }
    installInterruptHandler();
}

bool interruptEventLoop() {
    if (!PyErr_Occurred() || PyErr_ExceptionMatches(PyExc_Exception) || PyErr_ExceptionMatches(PyExc_SystemExit))
        return false;
    holdError();
    return true;
}

void printException() {
    if (!PyErr_Occurred()) return;
    // on the main thread, an exception that is not an Exception is raised again, never lost
    if (onMainThread() && interruptEventLoop()) return;
    // sys.excepthook prints it; a SystemExit ends the process as it would anywhere.
    PyErr_Print();
}

void reportUnraisable(PyObject* where) {
    if (!PyErr_Occurred()) return;
    if (PyErr_ExceptionMatches(PyExc_Exception))
        PyErr_WriteUnraisable(where);
    else
        printException();
}

}  // namespace vx
