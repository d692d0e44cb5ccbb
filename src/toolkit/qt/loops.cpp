// PyQt's side of the Ctrl-C rule: PyQt calls the builtins' event-loop hooks
// around every exec_() (app.exec_(), QEventLoop, a dialog's), which count
// the main thread's loops; QThread's loop level covers loops run without
// them (a static QMessageBox); QCoreApplication.exit quits them all.
#include "../../core/interrupt.h"
#include "wakeup.h"

namespace vx::qt {

namespace {

void (*outermostLoop)(bool) = nullptr;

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

bool hasApplication() { return static_cast<bool>(application()); }

bool loopRuns() {
    py::object core = qtCore();
    if (!core) return false;
    try {
        return py::cast<int>(core.attr("QThread").attr("currentThread")().attr("loopLevel")()) > 0;
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_Exception)) throw;
        return false;  // no answer: no loop
    }
}

void quit() {
    py::object app = application();
    if (app) app.attr("exit")(130);
}

py::object quitNow() {
    quit();
    return none();
}

// The loop being entered has not begun: exit() now would be forgotten.
void quitSoon() {
    static py::object* fn = new py::object(
        makeFunction("quit", "quit", body(quitNow), {}, Policy(), PyEval_GetBuiltins(), py::str("vexa")));
    py::object core = qtCore();
    if (core) core.attr("QTimer").attr("singleShot")(0, *fn);
}

const char* const HOOK_NAMES[2] = {"__pyQtPreEventLoopHook__", "__pyQtPostEventLoopHook__"};
py::object& previousHook(int which) {
    static py::object* hooks = new py::object[2];  // never destroyed: outlives the interpreter's objects
    return hooks[which];
}

py::object eventLoopHook(int which) {
    if (which == 0) {
        if (interrupt::loopEntered() == 1 && outermostLoop) outermostLoop(true);
    } else {
        if (interrupt::loopLeft() == 0 && outermostLoop) outermostLoop(false);
    }
    py::object& before = previousHook(which);
    if (before) before();
    return none();
}

}  // namespace

void installEventLoopHooks(void (*outermost)(bool entering)) {
    outermostLoop = outermost;
    static bool done = false;
    if (done) return;
    done = true;
    interrupt::Loops loops;
    loops.application = hasApplication;
    loops.running = loopRuns;
    loops.quit = quit;
    loops.quitSoon = quitSoon;
    interrupt::setLoops(loops);
    py::object builtins = import("builtins");
    for (int which = 0; which < 2; ++which) {
        previousHook(which) = vx::getattr(builtins, HOOK_NAMES[which], py::none());
        if (previousHook(which).is_none()) previousHook(which) = py::object();
        auto fn = which == 0 ? +[]() { return eventLoopHook(0); } : +[]() { return eventLoopHook(1); };
        builtins.attr(HOOK_NAMES[which]) = makeFunction(HOOK_NAMES[which], HOOK_NAMES[which], body(fn), {}, Policy(),
                                                        PyEval_GetBuiltins(), py::str("vexa"));
    }
    interrupt::installHandler();
}

}  // namespace vx::qt
