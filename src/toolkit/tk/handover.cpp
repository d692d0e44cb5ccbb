// The Tk side of the hand-over.  Workers never call into Tk: a worker that
// queues a call while no round is asked writes a byte to a pipe whose read
// end Tk's notifier watches (createfilehandler), and the GUI thread runs a
// round once it reads it, also when its loop starts later.  A round that
// left calls arms the next one once the GUI thread is idle (after_idle, then
// `after`), so update() returns and events are handled between rounds.
// Nothing runs while no call is pending.  A Ctrl-C that strikes in a round
// is held by the Ctrl-C rule (src/core/interrupt.h) until it has returned.
// A widget (or a matplotlib canvas's widget) lives while winfo_exists says so.
#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "../../core/interrupt.h"
#include "../../core/process.h"
#include "control.h"

namespace vx::tk {

namespace {

constexpr int PUMP_MS = 10;

// The process's pipe, one for every module's copy of this scaffold (a
// copy that registers the hooks may not be the one whose root watches it).
struct Pipe {
    int readFd = -1, writeFd = -1;
    bool watched = false;  // a root's file handler reads it
};

struct Pump {
    py::object* root;    // root whose `after` chain runs the rounds left (None: none)
    py::object* fn;      // a round, from the `after` chain
    py::object* arm;     // after_idle: schedules fn
    py::object* woken;   // the pipe's file handler
    bool armed = false;  // fn is on the `after` chain
    // A child forked off the parent's main thread: the parent's root, whose
    // interpreter's thread is not there (a call into it would wait for ever).
    PyObject* parentRoot = nullptr;
};
Pump& pump() {
    // never destroyed: outlives the interpreter's objects
    static Pump* p = new Pump{new py::object(), new py::object(), new py::object(), new py::object()};
    return *p;
}

// A forked child makes a pipe of its own (a byte in the parent's would wake
// the parent); the parent's objects are left as they are (no Python here).
void forked() {
    Pump& p = pump();
    py::object& was = *p.root;
    p.parentRoot = process::forkedOffMain() && was && !was.is_none() ? was.ptr() : nullptr;  // kept by was
    p.root = new py::object();
    p.fn = new py::object();
    p.arm = new py::object();
    p.woken = new py::object();
    p.armed = false;
}

// With the GIL held.  The process's pipe (a part of its state), made by the
// first copy that asks; a forked child makes one of its own at its first ask.
Pipe* sharedPipe() {
    auto* pipe = static_cast<Pipe*>(process::part(
        process::TK_PIPE,
        +[]() -> void* {
            int fds[2];
            if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return nullptr;
            return new Pipe{fds[0], fds[1], false};  // never destroyed
        },
        +[](void*) -> void* { return nullptr; }));
    return pipe;
}

// Calls root.<how>(args...); a root that is gone ends the chain (the next
// control starts it again).
template <class... A>
void onRoot(const char* how, const A&... args) {
    py::object& root = *pump().root;
    if (!root || root.is_none()) return;
    try {
        root.attr(how)(args...);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_Exception)) throw;
        root = py::none();
    }
}

// A round on the GUI thread: whatever leaves it is printed, a Ctrl-C held.
void round() {
    interrupt::PackageCode package;
    try {
        drainHandedOver(TK);
    } catch (py::error_already_set& e) {
        e.restore();
        printException();
    }
}

py::object tick() {
    pump().armed = false;
    round();
    return none();
}

bool schedule();

// Puts fn on the `after` chain unless it is there; false when it could not.
bool armed() {
    interrupt::PackageCode package;
    Pump& p = pump();
    if (p.armed) return true;
    try {
        onRoot("after", PUMP_MS, *p.fn);
        py::object& root = *p.root;
        p.armed = root && !root.is_none();  // set once `after` took it
    } catch (py::error_already_set& e) {
        e.restore();
        printException();
    }
    return p.armed;
}

py::object arm() {
    if (!armed()) schedule();  // no root to ask, or `after` failed: through the pipe
    return none();
}

py::object woken(py::handle, py::handle) {
    Pipe* pp = sharedPipe();
    char buf[64];
    while (pp && read(pp->readFd, buf, sizeof buf) > 0) {
    }
    // The round comes from the `after` chain, PUMP_MS later: a worker that
    // queues its next call at once would otherwise keep update() running
    // rounds without end.  (A Ctrl-C that woke the loop strikes once it is
    // back in Python: mainloop checks.)
    if (!armed()) round();
    return none();
}

// Asks the GUI thread for a round (any thread, no Python); false while no
// root watches the pipe.
bool schedule() {
    Pipe* pp = sharedPipe();  // (no Python runs)
    if (!pp || !pp->watched) return false;
    ssize_t n = write(pp->writeFd, "r", 1);
    (void)n;  // full: a round is asked already
    return true;
}

// At the end of a round that left calls: the next after the GUI thread's
// events (with no root to ask, through the pipe).
void later() {
    onRoot("after_idle", *pump().arm);
    py::object& root = *pump().root;
    if (!root || root.is_none()) schedule();
}

// The roots controls were made on, each with the process that noted it
// first: (weak reference, pid), the dead ones dropped at each note.
py::list& roots() {
    static py::list* r = new py::list();  // never destroyed: outlives the interpreter's objects
    return *r;
}

void noteRoot(py::handle root) {
    py::list kept;  // bounded by the roots alive
    for (py::handle e : roots()) {
        py::object was = e[py::int_(0)]();
        if (was.is(root)) return;
        if (!was.is_none()) kept.append(e);
    }
    kept.append(py::make_tuple(import("weakref").attr("ref")(root), getpid()));
    roots() = kept;
}

// The widget's root noted by another process: a forked child's parent's.
int madeHere(py::handle widget) {
    py::object w = py::reinterpret_borrow<py::object>(widget);
    if (vx::hasattr(w, "get_tk_widget")) w = w.attr("get_tk_widget")();  // a matplotlib canvas
    if (!vx::hasattr(w, "_root")) return -1;
    py::object root = w.attr("_root")();
    for (py::handle e : roots())
        if (e[py::int_(0)]().is(root)) return py::cast<long>(e[py::int_(1)]) == getpid() ? 1 : 0;
    return 1;
}

int alive(py::handle widget) {
    py::object w = py::reinterpret_borrow<py::object>(widget);
    if (vx::hasattr(w, "get_tk_widget")) w = w.attr("get_tk_widget")();  // a matplotlib canvas
    if (!vx::hasattr(w, "winfo_exists")) return -1;
    if (pump().parentRoot && vx::hasattr(w, "_root") && w.attr("_root")().ptr() == pump().parentRoot)
        return 0;  // the parent's window: gone with its thread
    try {
        return truthy(w.attr("winfo_exists")()) ? 1 : 0;
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_Exception)) throw;
        return 0;
    }
}

}  // namespace

void registerHandOver() {
    afterForkInChild(forked);
    ToolkitHooks h;
    h.schedule = schedule;
    h.later = later;
    h.alive = alive;
    h.madeHere = madeHere;
    registerToolkit(TK, h);
}

void startPump(py::handle widget) {
    noteRoot(widget.attr("_root")());
    Pump& p = pump();
    py::object& root = *p.root;
    if (root && !root.is_none()) {
        try {
            if (truthy(root.attr("winfo_exists")())) return;
        } catch (py::error_already_set& e) {
            if (!e.matches(PyExc_Exception)) throw;
        }
    }
    registerHandOver();
    if (!*p.fn) {
        *p.fn = makeFunction("pump", "pump", body(tick), {}, Policy(), PyEval_GetBuiltins(), py::str("vexa"));
        *p.arm = makeFunction("arm", "arm", body(arm), {}, Policy(), PyEval_GetBuiltins(), py::str("vexa"));
    }
    Pipe* pp = sharedPipe();
    if (!pp) raise(PyExc_OSError, "cannot make the hand-over's pipe");
    py::object tk = widget.attr("_root")().attr("tk");
    py::object fn =
        makeFunction("woken", "woken", body(woken), {"file", "mask"}, Policy(), PyEval_GetBuiltins(), py::str("vexa"));
    tk.attr("deletefilehandler")(pp->readFd);  // one watch, whichever root set it
    tk.attr("createfilehandler")(pp->readFd, import("_tkinter").attr("READABLE"), fn);
    *p.woken = fn;
    pp->watched = true;
    p.armed = false;  // a chain of a root that is gone
    root = widget.attr("_root")();
    // A root destroyed with a round or an arm pending leaves no timer whose
    // command tkinter deleted with it ("invalid command name" once another
    // root's loop runs).
    cancelTimersOnDestroy(root);
    // Signals write to the pipe too, so that an idle loop sees Ctrl-C (a
    // wake-up descriptor set before stays).
    try {
        py::object signal = import("signal");
        py::dict kw;
        kw["warn_on_full_buffer"] = py::bool_(false);
        int old = py::cast<int>(signal.attr("set_wakeup_fd")(pp->writeFd, **kw));
        if (old != -1 && old != pp->writeFd) signal.attr("set_wakeup_fd")(old, **kw);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ValueError)) throw;  // not the main thread
    }
    ssize_t n = write(pp->writeFd, "r", 1);  // a round for the calls queued before
    (void)n;
}

void install(Module& m) {
    m.toolkit = TK;
    m.widgets = {"ax"};
    m.declaresWidgets = true;
    m.before.emplace_back("resize", body(checkResize));
    // The parameters every control shares: the parent, the design geometry
    // and its factors, colours, the font size, callbacks (any object is
    // taken: an entry is first called when the list fires), Tk's events.
    m.common = {P("win").any(), P("x0").number(), P("y0").number(), P("w").number(), P("h").number(), P("rx").number(),
                P("ry").number(), P("fsize").whole(), P("cb").text(), P("cf").text(), P("cb1").text(), P("cf1").text(),
                P("cb2").text(), P("cf2").text(), P("cf3").text(), P("fun").any(), P("event").any(), P("event1").any(),
                // ranges, axis limits, data arrays, sample steps and line widths of the charts and meters
                P("mlow").number(), P("mhigh").number(), P("xlow").number(), P("xhigh").number(), P("ylow").number(),
                P("yhigh").number(), P("zlow").number(), P("zhigh").number(), P("tt1").number(), P("tt2").number(),
                P("xx1").number(), P("xx2").number(), P("xarray").array(), P("yarray").array(), P("zarray").array(),
                P("lw").number(), P("c").any(), P("title").any(), P("t").array(), P("x").array(), P("y").array(),
                P("z").array(), P("tt").array(), P("ff").array(), P("Z").array(), P("dx").step(), P("dt").step(),
                P("k").whole()};
    registerHandOver();
    interrupt::installHandler();
}

}  // namespace vx::tk
