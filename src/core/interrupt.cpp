// The Ctrl-C rule of interrupt.h: the state every module's copy of this
// layer shares, vexa's SIGINT handler, the hold and the raise.
#include "interrupt.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include "frames.h"
#include "handover.h"
#include "process.h"
#include "record.h"

namespace vx {

namespace interrupt {

namespace {

// The package reports an error (printException) on this thread: sys.excepthook
// is called by the package, not by PyQt where it would abort.
thread_local int reporting = 0;

using Clock = std::chrono::steady_clock;
constexpr auto GRACE = std::chrono::milliseconds(300);

struct State {
    PyObject *type = nullptr, *value = nullptr, *tb = nullptr;  // the held exception
    Clock::time_point heldAt;
    bool armed = false;              // its raise is queued as a pending call
    bool pending = false;            // a Ctrl-C waits for the package's code to return (no loop to quit)
    int depth = 0;                   // the main thread's loops the toolkit's hooks counted
    int base = 1 << 30;              // PyGILState level of the script's own code
    int package = 0;                 // the package's own code a toolkit called
    bool forked = false;             // a forked child: the toolkit's own loop level is the parent's
    PyObject* flying = nullptr;      // raised inside Python Qt called, on its way out
    PyObject* hookBefore = nullptr;  // sys.excepthook while one flies
    PyObject* boundary = nullptr;    // vexa's hook taking it where it reaches PyQt
    PyObject* lastRaised = nullptr;  // the last one raised (its identity only: no reference)
    Converting converting;
    Loops loops;
};

// A forked child's state starts afresh: the old one's objects belong to the
// parent's threads and loops (left as they are).  No Python runs.
void* forked(void* old) {
    auto* was = static_cast<State*>(old);
    State* s = new State();
    s->loops = was->loops;
    s->boundary = was->boundary;
    s->forked = true;
    PyThreadState* ts = PyGILState_GetThisThreadState();
    s->base = ts ? ts->gilstate_counter : 1;
    return s;
}

// The process's state (every module's copy shares it); with the GIL held, no
// Python runs.  Never destroyed: outlives the interpreter's objects.
State& state() {
    return *static_cast<State*>(process::part(
        process::INTERRUPT, +[]() -> void* { return new State(); }, forked));
}

int level() { return PyThreadState_Get()->gilstate_counter; }

void noteLevel() {
    State& s = state();
    if (level() < s.base) s.base = level();
}

// Python runs inside native code that called it back (a Qt slot or
// virtual, also inside a bare processEvents): PyGILState_Ensure counts each
// such entry above the script's own level.  Tk's callbacks, Python's own
// calls and the eval loop's pending calls and handlers do not count.
bool reentered() { return level() > state().base; }

bool application() {
    State& s = state();
    return s.loops.application && s.loops.application();
}

// True while an event loop of the main thread runs.  A forked child's loops
// are the ones it entered itself.
bool loopRuns() {
    State& s = state();
    if (s.depth > 0) return true;
    return !s.forked && s.loops.running && s.loops.running();
}

// The script's own code runs here (not the package's, not a paint).
bool scriptCode() { return state().package == 0 && !inDrawing(reentered()); }

// ---------------------------------------------------------------- the resend

// A Ctrl-C held with no loop to quit (Tk) is sent again once the package's
// code or the drawing it struck in has returned, so it strikes where plain
// Python's would outside them: in the script's code (a pending call sees
// Python back there), or in Tk's mainloop, which runs no Python of the
// script: a profile function of the main thread sees the callback's entry
// return to it and sends it then (it strikes as Tk takes the callback's
// result, and mainloop raises it).  Under update() Tk would drop it there:
// the pending call sends it once update() has returned.
void arm();
int onReturn(PyObject*, PyFrameObject* f, int what, PyObject*);

void unwatch() {
    if (PyThreadState_Get()->c_profilefunc == onReturn) PyEval_SetProfile(nullptr, nullptr);
}

void resend() {
    state().pending = false;
    unwatch();
    PyErr_SetInterrupt();
}

int onReturn(PyObject*, PyFrameObject* f, int what, PyObject*) {
    if (what != PyTrace_RETURN || !callbackEntry(f)) return 0;
    State& s = state();
    if (s.pending && s.package == 0 && underMainloop(f))
        resend();
    else
        unwatch();
    return 0;
}

// The Ctrl-C waits for a drawing to return (a script's profile function stays).
void holdForDrawing() {
    State& s = state();
    s.pending = true;
    if (s.package != 0) return;  // sent again as the package's code returns
    if (!PyThreadState_Get()->c_profilefunc) PyEval_SetProfile(onReturn, nullptr);
    arm();  // or where Python is back in the script's code first
}

// ---------------------------------------------------------------- the flight

// The flight is over: sys.excepthook is the one set before, unless the
// script set another meanwhile.
void endFlight() {
    State& s = state();
    if (!s.flying) return;
    Py_CLEAR(s.flying);
    PyObject *et, *ev, *etb;
    PyErr_Fetch(&et, &ev, &etb);
    PyObject* hook = PySys_GetObject("excepthook");  // borrowed
    if (hook == s.boundary && s.hookBefore && PySys_SetObject("excepthook", s.hookBefore) < 0)
        PyErr_WriteUnraisable(nullptr);
    Py_CLEAR(s.hookBefore);
    PyErr_Restore(et, ev, etb);
}

void arm();

// value is raised inside Python Qt called: until it has left that code, vexa's
// hook stands in for sys.excepthook, which PyQt calls where it would abort.
void startFlight(PyObject* value) {
    State& s = state();
    if (!s.boundary) return;
    if (!s.flying) {
        py::object sys = import("sys");
        py::object hook = sys.attr("excepthook");
        if (!hook.is(py::handle(s.boundary))) {
            s.hookBefore = hook.release().ptr();
            sys.attr("excepthook") = py::handle(s.boundary);
        }
    }
    Py_INCREF(value);
    Py_XSETREF(s.flying, value);
    arm();  // watches whether the script catches it
}

// The error set (not an Exception) is taken and held; the loops are asked to
// quit and its raise is queued.  Without a Qt loop to quit, the signal is
// sent again once the package's code has returned.
void hold() {
    State& s = state();
    PyObject *type, *value, *tb;
    PyErr_Fetch(&type, &value, &tb);
    if (!application()) {
        Py_XDECREF(type);
        Py_XDECREF(value);
        Py_XDECREF(tb);
        s.pending = true;
        if (s.package == 0) resend();
        return;
    }
    if (s.type) {  // an earlier one not raised yet: that one is raised
        Py_XDECREF(type);
        Py_XDECREF(value);
        Py_XDECREF(tb);
    } else {
        PyErr_NormalizeException(&type, &value, &tb);
        if (tb) PyException_SetTraceback(value, tb);
        s.type = type;
        s.value = value;
        s.tb = tb;
        s.heldAt = Clock::now();
    }
    try {
        if (loopRuns()) s.loops.quit();
    } catch (py::error_already_set& e) {
        e.restore();  // the loops were not asked to quit: the held one is raised once they end
        PyErr_WriteUnraisable(nullptr);
    }
    arm();
}

int raiseHeld(void*);

// value, a KeyboardInterrupt, is raised now on the main thread.
void raisingValue(PyObject* value) {
    state().lastRaised = value;
    Converting& c = state().converting;
    if (c.depth > 0) {
        ++c.raised;
        Py_INCREF(value);
        Py_XSETREF(c.last, value);
    }
    raising();
}

// Python code runs on this thread.  As it ends, the interpreter runs the
// pending calls left with no Python code running, and takes an error
// returned there for a misuse of its API (a SystemError chained to it).
bool pythonRuns() {
    PyFrameObject* f = PyThreadState_GetFrame(PyThreadState_Get());
    Py_XDECREF(f);
    return f != nullptr;
}

// The script has ended with one held, or one waiting for a drawing to
// return: it is printed once, as an uncaught one is.
int heldAtEnd() {
    State& s = state();
    endFlight();
    if (s.pending) {
        s.pending = false;
        unwatch();
        if (!s.type) {
            PyErr_SetNone(PyExc_KeyboardInterrupt);
            PyErr_Fetch(&s.type, &s.value, &s.tb);
        }
    }
    if (s.type) {
        PyErr_Restore(s.type, s.value, s.tb);
        s.type = s.value = s.tb = nullptr;
        PyErr_Print();
        endsScript();
    }
    return 0;
}

void arm() {
    State& s = state();
    if (!s.armed) s.armed = Py_AddPendingCall(raiseHeld, nullptr) == 0;
}

// A pending call of the main thread: raises the held exception once Python
// is back in the script's code outside every loop and every call Qt made into
// Python, or in the script's code anywhere once GRACE has passed.  A Ctrl-C
// held in a drawing with no loop to quit is sent again once it has returned.
// While one flies, it watches whether the script caught it.  Run as the
// interpreter ends, it raises nothing.
int raiseHeld(void*) {
    State& s = state();
    s.armed = false;
    if (!pythonRuns()) return heldAtEnd();
    if (s.flying && Py_REFCNT(s.flying) == 1) endFlight();  // caught and dropped by the script
    bool again = false;
    if (s.pending && s.package == 0) {
        if (scriptCode()) {
            resend();
        } else {
            again = true;
        }
    }
    if (!s.type) {
        if (s.flying || again) callAfterPause(raiseHeld);
        return 0;
    }
    bool now = false;
    try {
        bool outside = !reentered() && !loopRuns();
        now = scriptCode() && (outside || Clock::now() - s.heldAt >= GRACE);
    } catch (py::error_already_set& e) {
        e.restore();  // raised while asking: that one goes first, the held one later
        arm();
        return -1;
    }
    if (!now) {
        callAfterPause(raiseHeld);  // asked again once Qt had time to return
        return 0;
    }
    endFlight();
    try {
        if (reentered()) startFlight(s.value);
    } catch (py::error_already_set& e) {
        e.restore();  // that one goes first, the held one later
        arm();
        return -1;
    }
    raisingValue(s.value);
    PyErr_Restore(s.type, s.value, s.tb);
    s.type = s.value = s.tb = nullptr;
    return -1;
}

py::object onInterrupt(py::handle, py::handle) {
    State& s = state();
    bool second = s.type || s.pending;
    s.pending = false;
    if (!second && !scriptCode()) {
        if (application() && (reentered() || loopRuns())) {
            PyErr_SetNone(PyExc_KeyboardInterrupt);
            hold();
        } else {
            holdForDrawing();
        }
        return none();
    }
    if (s.type && !reentered() && !loopRuns()) {  // in the script's own code: the held one is this one
        endFlight();
        raisingValue(s.value);
        PyErr_Restore(s.type, s.value, s.tb);
        s.type = s.value = s.tb = nullptr;
        throw py::error_already_set();
    }
    py::object ki = py::reinterpret_steal<py::object>(PyObject_CallNoArgs(PyExc_KeyboardInterrupt));
    if (!ki) throw py::error_already_set();
    if (reentered()) startFlight(ki.ptr());
    raisingValue(ki.ptr());
    PyErr_SetObject(PyExc_KeyboardInterrupt, ki.ptr());
    throw py::error_already_set();
}

// Where a KeyboardInterrupt reaches PyQt from Python it called: held.  Any
// other error goes to the hook set before; PyQt would abort on it when that
// is Python's own, and so does this one.
py::object boundaryHook(py::handle type, py::handle value, py::handle tb) {
    State& s = state();
    py::object before = s.hookBefore ? py::reinterpret_borrow<py::object>(s.hookBefore) : py::object();
    if (reporting > 0) {  // the package's own report while one flies: printed, never an abort
        if (!before) before = import("sys").attr("__excepthook__");
        if (onMainThread() && s.flying && Py_REFCNT(s.flying) == 1) {
            // Dropped on its way, with no script code run since: the code it
            // struck (a library) turned it into the error reported.  Held.
            py::object ki = py::reinterpret_borrow<py::object>(s.flying);
            endFlight();
            PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(ki.ptr())), ki.ptr());
            hold();
        }
        before(type, value, tb);
        return none();
    }
    endFlight();
    if (!PyObject_IsSubclass(type.ptr(), PyExc_Exception)) {
        PyErr_Restore(type.inc_ref().ptr(), value.inc_ref().ptr(), tb.is_none() ? nullptr : tb.inc_ref().ptr());
        hold();
        return none();
    }
    py::object sys = import("sys");
    if (!before) before = sys.attr("__excepthook__");
    before(type, value, tb);
    if (before.is(sys.attr("__excepthook__"))) {
        sys.attr("stderr").attr("flush")();
        abort();
    }
    return none();
}

}  // namespace

void showHeldAtExit() {
    if (!onMainThread()) return;
    if (PyErr_CheckSignals() != 0) {  // sent again, its handler not run yet
        if (PyErr_ExceptionMatches(PyExc_KeyboardInterrupt)) endsScript();
        PyErr_Print();
    }
    heldAtEnd();
}

void setLoops(const Loops& loops) {
    state().loops = loops;
    noteLevel();
}

int loopEntered() {
    if (!onMainThread()) return -1;
    State& s = state();
    if (s.depth++ == 0) noteLevel();
    if (s.type && s.loops.quitSoon) s.loops.quitSoon();
    return s.depth;
}

int loopLeft() {
    if (!onMainThread()) return -1;
    State& s = state();
    if (s.depth > 0) --s.depth;
    // with the GIL held on the GUI thread: runs as exec_() returns
    if (s.depth == 0 && s.type) arm();
    return s.depth;
}

bool takeDropped(PyObject* value) {
    State& s = state();
    if (!value || value != s.lastRaised) return false;
    s.lastRaised = nullptr;
    return true;
}

void installHandler() {
    static bool done = false;
    if (done || !onMainThread()) return;
    done = true;
    State& s = state();
    noteLevel();
    noteLibraries();
    watchDropped();
    if (!s.boundary)
        s.boundary = makeFunction("excepthook", "excepthook", body(boundaryHook), {"type", "value", "tb"}, Policy(),
                                  PyEval_GetBuiltins(), py::str("vexa"))
                         .release()
                         .ptr();
    py::object signal = import("signal");
    py::object sigint = signal.attr("SIGINT");
    if (!signal.attr("getsignal")(sigint).is(signal.attr("default_int_handler"))) return;
    signal.attr("signal")(sigint, makeFunction("interrupted", "interrupted", body(onInterrupt), {"signum", "frame"},
                                               Policy(), PyEval_GetBuiltins(), py::str("vexa")));
}

Converting& converting() { return state().converting; }

Py_ssize_t heldByTheRule(PyObject* value) {
    State& s = state();
    return (s.flying == value ? 1 : 0) + (s.value == value ? 1 : 0);
}

PackageCode::PackageCode(bool on) : on_(on && onMainThread()) {
    if (on_) ++state().package;
}

PackageCode::~PackageCode() {
    if (!on_) return;
    State& s = state();
    if (s.package > 0) --s.package;             // (a forked child's count starts at 0)
    if (s.package == 0 && s.pending) resend();  // strikes where Python runs next
}

ScriptCode::ScriptCode() : saved_(0) {
    if (!onMainThread()) return;
    saved_ = state().package;
    state().package = 0;
}

ScriptCode::~ScriptCode() {
    if (saved_) state().package = saved_;
}

}  // namespace interrupt

bool interruptEventLoop() {
    if (!PyErr_Occurred() || PyErr_ExceptionMatches(PyExc_Exception) || PyErr_ExceptionMatches(PyExc_SystemExit))
        return false;
    interrupt::hold();
    return true;
}

void printException() {
    if (!PyErr_Occurred()) return;
    // on the main thread, an exception that is not an Exception is raised again, never lost
    if (onMainThread() && interruptEventLoop()) return;
    // sys.excepthook prints it; a SystemExit ends the process as it would anywhere.
    ++interrupt::reporting;
    PyErr_Print();
    --interrupt::reporting;
}

void reportUnraisable(PyObject* where) {
    if (!PyErr_Occurred()) return;
    if (PyErr_ExceptionMatches(PyExc_Exception))
        PyErr_WriteUnraisable(where);
    else
        printException();
}

}  // namespace vx
