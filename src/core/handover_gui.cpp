// The GUI side of the hand-over: a round runs the calls its toolkit's
// controls had pending when it began, for at most ROUND_TIME (at least one
// call; a control's draw counts; a worker's block begun is finished within
// ROUND_TIME more, its rest queued meanwhile included; one cut there is not
// drawn until its rest ran); a setter called on the GUI thread first runs
// its control's calls not yet run.  Calls run on what was moved out of the
// shared queues (see handover.h).
#include "handover.h"
#include "process.h"

namespace vx {

using namespace handover;

namespace {

bool reported(py::error_already_set& e) {
    if (e.matches(PyExc_KeyboardInterrupt)) return false;
    e.restore();
    printException();
    return true;
}

// Widgets of the control, as ClassDef::widget declared them: true when no
// declared widget fails the check (alive, or madeHere: the toolkit's verdict
// on the first one it knows; for a list of widgets, on its first one).  A
// check that raises is reported and counts as failed.
bool widgetAlive(const Queue& q, int (*alive)(py::handle)) {
    if (!alive) return true;
    try {
        py::object names = vx::getattr(q.self, "__widgets__", py::tuple());
        for (py::handle n : names) {
            std::string name = py::str(n);
            py::object w = name == "self" ? q.self : vx::getattr(q.self, name.c_str(), py::none());
            if (PyList_Check(w.ptr())) {
                if (PyList_GET_SIZE(w.ptr()) == 0) continue;
                w = py::reinterpret_borrow<py::object>(PyList_GET_ITEM(w.ptr(), 0));
            }
            int r = alive(w);
            if (r >= 0) return r != 0;
        }
    } catch (py::error_already_set& e) {
        if (!reported(e)) throw;
        return false;
    }
    return true;
}

// The call ran or was dropped: counted as progress, its worker waits no more.
void done(Pending& p, Toolkit tk) {
    if (p.ticket) p.ticket->stage = Stage::done;
    changed(tk, false, 1);
}

// Runs q's calls from the front, each one taken off before it runs, so a
// call made on the GUI thread meanwhile finds only the calls after it.  A
// KeyboardInterrupt stops and leaves the rest in q; so does the time
// `until`, checked after each call (false: it has passed with calls left),
// except that a round's block begun (noted in *block) is finished until
// ROUND_TIME later; with `blockOnly`, it stops (true) where that block ends.
// q was moved out of the shared state: Python runs here.
bool runCalls(Queue& q, Clock::time_point until = Clock::time_point::max(), Block* block = nullptr,
              bool blockOnly = false) {
    int (*alive)(py::handle) = nullptr;
    {
        Section sec;
        sec.enterRunning(q.self.ptr());
        alive = sec.hooks(q.tk).alive;
    }
    struct Pop {
        ~Pop() {
            Section sec;
            sec.leaveRunning();
        }
    } pop;
    if (!widgetAlive(q, alive)) {
        for (Pending& p : q.calls) done(p, q.tk);
        q.calls.clear();
        return true;
    }
    while (!q.calls.empty()) {
        Pending p = std::move(q.calls.front());
        q.calls.pop_front();
        if (block) block->note(p);
        PyObject* m = PyObject_GetAttrString(q.self.ptr(), p.method.c_str());
        PyObject* r = m ? PyObject_Call(m, p.args.ptr(), p.kw.is_none() ? nullptr : p.kw.ptr()) : nullptr;
        Py_XDECREF(m);
        done(p, q.tk);
        if (r) {
            Py_DECREF(r);
        } else if (PyErr_ExceptionMatches(PyExc_KeyboardInterrupt)) {
            throw py::error_already_set();
        } else {
            printException();
        }
        if (q.calls.empty()) break;
        bool rest = block && block->continues(q.calls.front());
        if (blockOnly && !rest) return true;
        auto now = Clock::now();
        if (now < until) continue;
        if (!rest || now >= until + ROUND_TIME) return false;
    }
    return true;
}

// A round's batch ends: its draws' errors are reported as its calls' are.
void finishReported(Batch& b) {
    try {
        b.finish();
    } catch (py::error_already_set& e) {
        if (!reported(e)) throw;
    }
}

// Whatever leaves the round, its untaken calls go back and the next round
// can be scheduled.
struct EndOfRound {
    Toolkit tk;
    size_t next = 0;  // the round's first queue not begun
    ~EndOfRound() {
        void (*later)() = nullptr;
        {
            Section sec;
            later = sec.endRound(tk, next);
        }
        changed();
        if (!later) return;
        PyObject *et, *ev, *etb;
        PyErr_Fetch(&et, &ev, &etb);
        try {
            later();
        } catch (py::error_already_set& e) {
            {
                Section sec;
                sec.unschedule(tk);
            }
            e.restore();
            printException();
        }
        PyErr_Restore(et, ev, etb);
    }
};

}  // namespace

void drainHandedOver(Toolkit tk) {
    RoundStart begun;
    {
        Section sec;
        begun = sec.beginRound(tk);
    }
    if (!begun.begun) return;
    noteGuiThread(tk);
    EndOfRound end{tk};
    changed(tk, true, begun.calls);  // the calls are taken: their workers go on while the round runs them
    // However many calls workers queued while no round ran, the GUI
    // thread's own events come between rounds.
    auto until = Clock::now() + ROUND_TIME;
    for (size_t i = 0; i < begun.queues; ++i) {
        Queue q;
        {
            Section sec;
            q = sec.roundQueue(tk, i);
        }
        if (!q.self) break;
        end.next = i + 1;
        bool inTime = false;
        Batch batch;
        batch.open(q.self.ptr());
        // a worker's block the round took in part (it queued the rest while
        // the round ran the first calls) is run whole, so its one picture
        // shows no two blocks
        Block block;
        // the rest of a block the last round cut is shown before a new one begins
        bool restOfCut = !q.calls.empty() && q.calls.front().restOfCut;
        try {
            inTime = runCalls(q, until, &block, restOfCut);
            while (inTime && q.calls.empty() && Clock::now() < until + ROUND_TIME) {
                Queue rest;
                {
                    Section sec;
                    rest = sec.restOfBlock(q.self.ptr(), block);
                }
                if (rest.calls.empty()) break;
                changed(tk, false, rest.calls.size());
                q.calls.swap(rest.calls);
                inTime = runCalls(q, until, &block);
            }
        } catch (...) {
            Section sec;
            sec.restoreRoundQueue(tk, i, std::move(q));
            throw;
        }
        // the calls left go back before the batch draws: a setter called
        // meanwhile runs them first; a block cut at the round's hard end is
        // not drawn in part, its rest runs first in the next round
        bool cut = !inTime && !q.calls.empty() && block.continues(q.calls.front());
        if (cut) q.calls.front().restOfCut = true;
        if (!q.calls.empty()) {
            Section sec;
            sec.restoreRoundQueue(tk, i, std::move(q));
        }
        if (cut)
            batch.drop();
        else
            finishReported(batch);
        if (!inTime) return;
        // a control's draw may use up the round's time: the controls after
        // it come first in the next round, after the GUI thread's events
        if (Clock::now() >= until) return;
    }
}

void runPendingCalls(PyObject* self, Batch& batch) {
    Queue q;
    {
        Section sec;
        q = sec.takeAllOf(self);
    }
    if (!q.self || q.calls.empty()) return;
    batch.open(self);
    changed(q.tk, false, q.calls.size());
    try {
        runCalls(q);
    } catch (...) {
        // A KeyboardInterrupt drops the rest (the caller ends with it): their
        // workers wait no more.
        for (Pending& p : q.calls) done(p, q.tk);
        throw;
    }
}

namespace {

// RuntimeError naming r's call unless self's widgets pass the check that
// hooks of r's toolkit has (the check where it has none).
void refuseUnless(const Record& r, PyObject* self, int (*ToolkitHooks::*check)(py::handle), const std::string& why) {
    int (*passes)(py::handle) = nullptr;
    {
        Section sec;
        passes = sec.hooks(r.tk).*check;
    }
    Queue q;
    q.self = py::reinterpret_borrow<py::object>(self);
    q.tk = r.tk;
    if (!widgetAlive(q, passes)) raise(PyExc_RuntimeError, r.qualname + "() was called " + why);
}

}  // namespace

void refuseDestroyed(const Record& r, PyObject* self) {
    refuseUnless(r, self, &ToolkitHooks::alive,
                 "on a control whose widget has been destroyed (its window or its application is gone)");
}

void refuseForeign(const Record& r, PyObject* self) {
    if (process::generation() == 0) return;
    refuseUnless(r, self, &ToolkitHooks::madeHere,
                 "in a process forked from the one that made its window: a forked child never touches its "
                 "parent's window");
}

// ---------------------------------------------------------------- batches

namespace {

// Runs d's draw; false with its error set.
bool drawn(const Deferred& d) {
    try {
        d.draw(d.self);
        return true;
    } catch (...) {
        translateException();
        return false;
    }
}

}  // namespace

void Batch::open(PyObject* self) {
    if (open_) return;
    Section sec;
    depth_ = sec.openBatch(self);
    open_ = true;
}

void Batch::drop() {
    if (!open_) return;
    open_ = false;
    Section sec;
    sec.closeBatch(depth_);  // the section's holder releases the draws
}

void Batch::finish() {
    if (!open_) return;
    open_ = false;
    std::vector<Deferred> draws;
    {
        Section sec;
        draws = sec.closeBatch(depth_);
    }
    PyObject *et = nullptr, *ev = nullptr, *etb = nullptr;
    for (const Deferred& d : draws) {
        if (drawn(d)) continue;
        if (et)
            printException();
        else
            PyErr_Fetch(&et, &ev, &etb);
    }
    if (et) {
        PyErr_Restore(et, ev, etb);
        throw py::error_already_set();
    }
}

namespace {

// Prints the error a batch's draws left; nothing leaves a destructor.
void printDrawError() noexcept {
    try {
        translateException();
        printException();
    } catch (...) {  // printing failed too: nothing more to report
    }
}

}  // namespace

Batch::~Batch() {
    if (!open_) return;
    PyObject *et, *ev, *etb;  // the error leaving, if one is set
    PyErr_Fetch(&et, &ev, &etb);
    try {
        finish();
    } catch (...) {
        printDrawError();
    }
    PyErr_Restore(et, ev, etb);
}

void drawOnce(py::handle self, void (*draw)(py::handle self)) {
    bool later = false;
    {
        Section sec;
        later = sec.defer(self.ptr(), draw);
    }
    if (!later) draw(self);
}

}  // namespace vx
