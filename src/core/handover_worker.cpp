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

// False for a worker that must not wait: its stop flag is set, or the main
// thread has ended (no loop will take a call again).
bool mayWait() {
    if (exiting()) return false;
    if (stopAsked()) return false;
    return truthy(import("threading").attr("main_thread")().attr("is_alive")());
}

std::string refusal(const Record& r, size_t n, const char* why) {
    return r.qualname +
           "() was called from a worker thread and the GUI thread took no call of this control within 1 s (" +
           std::to_string(n) + " pending" + why + "); is its main loop running?";
}

const char* const BOUND = ", the bound reached";

std::string stopped(const Record& r, size_t n) {
    return r.qualname + "() was called from a worker thread that may not wait (its `st` flag is set or the main " +
           "thread has ended) while the bound of pending calls is reached (" + std::to_string(n) + " pending)";
}

// Takes the call of t back from its queue: its worker gets an error.
// Returns the number of calls pending before it.
size_t withdraw(Section& sec, PyObject* self, const Ticket* t) {
    Queue* q = sec.queue(self);
    if (!q) return 0;
    auto me = find(*q, t);
    size_t n = static_cast<size_t>(me - q->calls.begin());
    if (me != q->calls.end()) sec.drop(q->calls, me, q->tk);
    if (q->calls.empty()) sec.dropQueue(self);
    return n;
}

// What a step of the wait decided.
struct Step {
    bool done = false;  // the wait is over
    bool ask = false;   // a round must be asked for
    std::string error;  // the worker gets RuntimeError
};

// The worker's wait for its call (see handover.h).
void follow(const Record& r, PyObject* self, Toolkit tk, const std::shared_ptr<Ticket>& t, bool full, bool runFirst) {
    auto deadline = Clock::now() + MAX_WAIT;
    uint64_t mark = roundsOf(tk);  // rounds begun when the current wait began
    for (;;) {
        if (exiting()) return;
        bool canWait = false;
        try {
            canWait = mayWait();
        } catch (...) {
            Section sec;
            withdraw(sec, self, t.get());
            throw;
        }
        Step step;
        uint64_t seen = 0;
        {
            Section sec;
            State& s = sec.s;
            seen = changesSeen();
            Queue* q = t->stage == Stage::queued ? sec.queue(self) : nullptr;
            auto me = q ? find(*q, t.get()) : Calls::iterator();
            bool late = Clock::now() >= deadline;
            uint64_t now = late ? roundsOf(tk) : mark;
            if (late && (s.inRound[tk] || !s.running.empty() || now != mark)) {  // the GUI thread works: a new wait
                mark = now;
                deadline = Clock::now() + MAX_WAIT;
                late = false;
            }
            // Over: it ran, or it was taken (and, for a call that must run
            // first, nothing runs it), or it was dropped with its queue.
            if (t->stage != Stage::queued) {
                step.done = t->stage == Stage::done || !runFirst || late;
            } else if (!q || me == q->calls.end()) {
                step.done = true;
            } else if (!me->held && !runFirst) {  // the GUI thread took the calls before it
                me->ticket.reset();
                step.done = true;
            } else if (full && !canWait) {
                step.error = stopped(r, withdraw(sec, self, t.get()));
            } else if (full && late) {
                size_t n = withdraw(sec, self, t.get());
                step.error = refusal(r, n, BOUND);
            } else if (runFirst && canWait && late) {
                size_t n = withdraw(sec, self, t.get());
                step.error = refusal(r, n, "");
            } else if (!canWait || late) {      // the call stays queued, as a call without a wait
                if (late) s.stalled[tk] = now;  // no loop runs: until the next round, calls queue up
                step.ask = release(sec, *q, t.get());
                step.done = true;
            }
        }
        if (!step.error.empty()) raise(PyExc_RuntimeError, step.error);
        scheduleRound(tk, step.ask);
        if (step.done) return;
        waitForChange(seen, std::min(Clock::now() + RECHECK, deadline));
    }
}

}  // namespace

void handOver(const Record& r, PyObject* const* slots) {
    ToolkitHooks h;
    {
        Section sec;
        h = sec.s.hooks[r.tk];
    }
    if (h.prepare) h.prepare();  // a clear error comes before anything is queued
    Taken taken;
    py::object kw;
    py::tuple args = takeArguments(r, slots, kw, taken);
    bool canWait = mayWait();
    unsigned kind = (r.pol.flags & ADD) ? ADD : (r.pol.flags & COUNT) ? COUNT : SHOW;
    PyObject* self = slots[0];
    std::shared_ptr<Ticket> t;
    bool full = false, runFirst = false, ask = false;
    size_t n = 0;
    {
        Section sec;
        State& s = sec.s;
        Queue* known = sec.queue(self);
        n = known ? known->calls.size() : 0;
        full = n >= MAX_PENDING || (s.bytes[r.tk] > 0 && s.bytes[r.tk] + taken.bytes > MAX_BYTES);
        if (!full || canWait) {
            Queue& q = sec.queueFor(self, r.tk);
            bool wait = full || n > 0 || !taken.exact;
            bool behind = n > 0 && s.stalled[r.tk] != roundsOf(r.tk);
            bool held = wait && canWait && (full || behind);
            runFirst = wait && canWait && !taken.exact;
            if (held || runFirst) t = std::make_shared<Ticket>();
            if (!held && kind == SHOW) dropOlder(sec, q.calls, r.tk, r.name, q.calls.end());
            q.calls.push_back(Pending{r.name, std::move(args), std::move(kw), kind, taken.bytes, held, runFirst, t});
            s.bytes[r.tk] += taken.bytes;
            if (!held) ask = sec.askRound(r.tk);
        }
    }
    // A worker asked to stop gets the error at once at a full bound.
    if (full && !canWait) raise(PyExc_RuntimeError, stopped(r, n));
    scheduleRound(r.tk, ask);
    if (t) follow(r, self, r.tk, t, full, runFirst);
}

}  // namespace vx
