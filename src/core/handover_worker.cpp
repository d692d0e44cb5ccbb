// The worker side of the hand-over: a call is queued, then its worker waits
// as the rules in vexa.h say.  Every wait has a deadline, whatever happened
// to its call; a stop flag may shorten a wait, never lift a bound.
#include "handover.h"

namespace vx {

using namespace handover;

namespace {

// A stop flag is a number or a bool; a thread's `st` of any other kind (a
// state text, an array) is no flag.
bool stopAsked() {
    py::object v = vx::getattr(import("threading").attr("current_thread")(), "st", py::none());
    PyObject* p = v.ptr();
    if (p == Py_None) return false;
    if (PyLong_Check(p) || PyFloat_Check(p)) return truthy(v);
    PyObject* np = PyImport_GetModule(py::str("numpy").ptr());
    if (!np) {
        if (PyErr_Occurred()) throw py::error_already_set();
        return false;
    }
    py::object numpy = py::reinterpret_steal<py::object>(np);
    for (const char* kind : {"number", "bool_"}) {
        py::object t = vx::getattr(numpy, kind, py::none());
        if (PyType_Check(t.ptr()) && PyObject_TypeCheck(p, reinterpret_cast<PyTypeObject*>(t.ptr()))) return truthy(v);
    }
    return false;
}

// What the worker's thread may do now.
struct Worker {
    bool waits = true;   // may wait: no stop flag set, the main thread lives
    bool ended = false;  // no daemon, and the main thread has ended
    bool quiet = false;  // a daemon after the main thread ended: a call past a bound is dropped, no loop runs it
};

Worker workerNow() {
    Worker w;
    if (exiting()) {
        w.waits = false;
        w.quiet = true;
    } else if (mainEnded()) {
        w.waits = false;
        w.ended = !truthy(import("threading").attr("current_thread")().attr("daemon"));
        w.quiet = !w.ended;
    } else {
        w.waits = !stopAsked();
    }
    return w;
}

std::string refusal(const Record& r, size_t n, const char* why) {
    return r.qualname +
           "() was called from a worker thread and the GUI thread took no call of this control within 1 s (" +
           std::to_string(n) + " pending" + why + "): its main loop does not run, or a long callback or draw holds it";
}

const char* const BOUND = ", the bound reached";

std::string stopped(const Record& r, size_t n) {
    return r.qualname + "() was called from a worker thread that may not wait (its `st` flag is set) while the bound " +
           "of pending calls is reached (" + std::to_string(n) + " pending)";
}

std::string ended(const Record& r) {
    return r.qualname + "() was called from a worker thread that is no daemon after the main thread has ended: " +
           "no loop will run the call";
}

// What a step of the wait decided.
struct Step {
    bool done = false;  // the wait is over
    bool ask = false;   // a round must be asked for
    std::string error;  // the worker gets RuntimeError
};

// The worker's wait for its call (see handover.h).
void follow(const Record& r, PyObject* self, Toolkit tk, const std::shared_ptr<Ticket>& t, bool full, bool runFirst) {
    Deadline deadline(tk);
    for (;;) {
        if (exiting()) return;
        Worker w;
        try {
            w = workerNow();
        } catch (...) {
            Section sec;
            sec.withdraw(self, t.get());
            throw;
        }
        Step step;
        uint64_t seen = 0;
        {
            Section sec;
            seen = changesSeen();
            Seen me = t->stage == Stage::queued ? sec.find(self, t.get()) : Seen{};
            bool late = deadline.passed();
            // Over: it ran, or it was taken (and, for a call that must run
            // first, nothing runs it), or it was dropped with its queue.
            if (t->stage != Stage::queued) {
                step.done = t->stage == Stage::done || !runFirst || late || w.ended;
            } else if (!me.queued) {
                step.done = true;
            } else if (!me.held && !runFirst) {  // the GUI thread took the calls before it
                sec.detach(self, t.get());
                step.done = true;
            } else if (w.ended) {
                sec.withdraw(self, t.get());
                step.error = ended(r);
            } else if (full && !w.waits) {
                size_t n = sec.withdraw(self, t.get());
                if (w.quiet)
                    step.done = true;
                else
                    step.error = stopped(r, n);
            } else if (full && late) {
                step.error = refusal(r, sec.withdraw(self, t.get()), BOUND);
            } else if (runFirst && w.waits && late) {
                step.error = refusal(r, sec.withdraw(self, t.get()), "");
            } else if (!w.waits || late) {  // the call stays queued, as a call without a wait
                if (late) sec.stall(tk);    // no loop runs: until the next round, calls queue up
                step.ask = sec.release(self, t.get());
                step.done = true;
            }
        }
        if (!step.error.empty()) raise(PyExc_RuntimeError, step.error);
        scheduleRound(tk, step.ask);
        if (step.done) return;
        waitForChange(seen, std::min(Clock::now() + RECHECK, deadline.at()));
    }
}

}  // namespace

void handOver(const Record& r, PyObject* const* slots) {
    Worker w = workerNow();
    if (w.ended) raise(PyExc_RuntimeError, ended(r));
    ToolkitHooks h;
    {
        Section sec;
        h = sec.hooks(r.tk);
    }
    if (h.prepare) h.prepare();  // a clear error comes before anything is queued
    Taken taken;
    py::object kw;
    py::tuple args = takeArguments(r, slots, kw, taken);
    unsigned kind = handOverKind(r.pol);
    PyObject* self = slots[0];
    std::shared_ptr<Ticket> t;
    bool full = false, runFirst = false, ask = false;
    size_t n = 0;
    {
        Section sec;
        n = sec.queued(self);
        full = n >= MAX_PENDING || sec.overBytes(r.tk, taken.bytes);
        if (!full || w.waits) {
            bool wait = full || n > 0 || !taken.exact;
            bool behind = n > 0 && !sec.stalled(r.tk);
            bool held = wait && w.waits && (full || behind);
            runFirst = wait && w.waits && !taken.exact;
            if (held || runFirst) t = std::make_shared<Ticket>();
            ask = sec.push(self, r.tk,
                           Pending{r.name, std::move(args), std::move(kw), kind, taken.bytes, held, runFirst, t,
                                   (r.pol.flags & REDEFINES) != 0});
        }
    }
    // A worker asked to stop gets the error at once at a full bound.
    if (full && !w.waits && !w.quiet) raise(PyExc_RuntimeError, stopped(r, n));
    scheduleRound(r.tk, ask);
    if (t) follow(r, self, r.tk, t, full, runFirst);
}

}  // namespace vx
