// Wakes an idle Qt loop for Python's signal handlers.  A signal only marks
// itself for Python, whose handler runs once Python runs, and nothing runs
// while Qt waits: Ctrl-C on an idle window, or on a modal dialog, would wait
// for the next event.  While the main thread's outermost loop runs, Python's
// wake-up file descriptor is one end of a socket pair whose other end a
// QSocketNotifier watches; its slot runs the handlers.
//
// A wake-up descriptor set before (by the script or a library) is kept:
// whatever the signals write is passed on to it, and it is set again once the
// loop has returned.  One set meanwhile by someone else is left in place.
#include "wakeup.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace vx::qt {

namespace {

struct Wakeup {
    int readFd = -1, writeFd = -1;
    bool made = false;     // the pair exists in this process
    bool set = false;      // ours is the wake-up descriptor while the loop runs
    int before = -1;       // the one it replaced, fed and set again after
    py::object* notifier;  // the QSocketNotifier (a child of the application)
};

Wakeup& state() {
    static Wakeup* w = new Wakeup{-1, -1, false, false, -1, new py::object()};  // never destroyed
    return *w;
}

// A forked child makes a pair of its own; the parent's notifier is left as
// it is (no Python runs here).
void forked() {
    Wakeup& w = state();
    w.made = w.set = false;
    w.before = -1;
    w.notifier = new py::object();
}

// Empties the pair and hands what the signals wrote on.  Bounded: the pair
// holds what it was sent, each read takes up to a buffer of it.
void drain(Wakeup& w) {
    char buf[256];
    for (int round = 0; round < 4096; ++round) {
        ssize_t n = read(w.readFd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        if (w.before >= 0) {
            ssize_t put = write(w.before, buf, static_cast<size_t>(n));
            (void)put;  // a full or closed descriptor loses the bytes, as Python's own write does
        }
    }
}

py::object woken(py::handle) {
    Wakeup& w = state();
    if (w.made) drain(w);
    if (PyErr_CheckSignals() < 0) throw py::error_already_set();
    return none();
}

bool makePair(Wakeup& w) {
    if (w.made) return true;
    afterForkInChild(forked);
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0) return false;
    w.readFd = fds[0];
    w.writeFd = fds[1];
    w.made = true;
    return true;
}

// The notifier of the current application (made again for a new one).
void watch(Wakeup& w, py::handle app) {
    py::object& n = *w.notifier;
    if (n && !truthy(import("PyQt5.sip").attr("isdeleted")(n))) return;
    py::object core = import("PyQt5.QtCore");
    py::object sn = core.attr("QSocketNotifier");
    n = sn(w.readFd, sn.attr("Read"), app);
    n.attr("activated")
        .attr("connect")(
            makeFunction("woken", "woken", body(woken), {"*args"}, GUARD, PyEval_GetBuiltins(), py::str("vexa")));
}

void enter(Wakeup& w) {
    py::object app = import("PyQt5.QtCore").attr("QCoreApplication").attr("instance")();
    if (app.is_none() || !makePair(w)) return;
    watch(w, app);
    py::object signal = import("signal");
    py::dict kw;
    kw["warn_on_full_buffer"] = py::bool_(false);
    int old = py::cast<int>(signal.attr("set_wakeup_fd")(w.writeFd, **kw));
    w.set = true;
    w.before = old == w.writeFd ? -1 : old;
}

void leave(Wakeup& w) {
    if (!w.set) return;
    drain(w);
    w.set = false;
    int back = w.before;
    w.before = -1;
    py::object setFd = import("signal").attr("set_wakeup_fd");
    int now = py::cast<int>(setFd(back));
    if (now != w.writeFd) setFd(now);  // someone set theirs during the loop: it stays
}

}  // namespace

void watchWakeup(bool entering) {
    try {
        if (entering)
            enter(state());
        else
            leave(state());
    } catch (py::error_already_set& e) {
        e.restore();
        reportUnraisable(nullptr);
    }
}

}  // namespace vx::qt
