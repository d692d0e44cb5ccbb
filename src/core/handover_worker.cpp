// The worker side of the hand-over: a call is queued, then its worker waits
// as the rules in vexa.h say.  Every wait has a deadline, whatever happened
// to its call; a stop flag may shorten a wait, never lift a bound.
#include "handover.h"

#include <optional>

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
    std::string error;  // the worker gets RuntimeError
};

// The wait of a worker whose arguments could not be copied, until its call
// ran (see vexa.h).
void follow(const Record& r, PyObject* self, Toolkit tk, const std::shared_ptr<Ticket>& t) {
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
            bool late = deadline.passed();
            // Over: it ran, or it was taken and no loop will run it before
            // the deadline, or it was dropped with its queue.
            if (t->stage != Stage::queued) {
                step.done = t->stage == Stage::done || late || w.ended;
            } else if (!sec.queued(self, t.get())) {
                step.done = true;
            } else if (w.ended) {
                sec.withdraw(self, t.get());
                step.error = ended(r);
            } else if (!w.waits) {  // the call stays queued, as a call without a wait
                sec.detach(self, t.get());
                step.done = true;
            } else if (late) {
                step.error = refusal(r, sec.withdraw(self, t.get()), "");
            }
        }
        if (!step.error.empty()) raise(PyExc_RuntimeError, step.error);
        if (step.done) return;
        waitForChange(seen, std::min(Clock::now() + RECHECK, deadline.at()));
    }
}

// The panel or trace a PER_PANEL setter's call sets: its first argument
// after self, as operator.index reads it (Python runs here: before any
// section; its error is the worker's).
Panel panelOf(const Record& r, PyObject* const* slots) {
    Panel k;
    if (!(r.pol.flags & PER_PANEL)) return k;
    k.named = true;
    if (r.names.size() < 2 || !slots[1] || !PyIndex_Check(slots[1])) return k;
    py::object n = py::reinterpret_steal<py::object>(PyNumber_Index(slots[1]));
    if (!n) throw py::error_already_set();  // as the call's check would have read it
    int overflow = 0;
    long long v = PyLong_AsLongLongAndOverflow(n.ptr(), &overflow);
    if (v == -1 && PyErr_Occurred()) throw py::error_already_set();
    if (overflow) return k;
    k.whole = true;
    k.n = v;
    return k;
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
    PyObject* self = slots[0];
    Pending p{r.name,           std::move(args), std::move(kw), handOverKind(r.pol),
              taken.bytes,      false,           nullptr,       (r.pol.flags & REDEFINES) != 0,
              panelOf(r, slots)};
    // A worker waits only while its call would pass a bound: for the GUI
    // thread to take calls, until the deadline.
    std::optional<Deadline> deadline;
    bool ask = false;
    std::shared_ptr<Ticket> t;
    for (;;) {
        bool late = false;
        Room room;
        uint64_t seen = 0;
        {
            Section sec;
            seen = changesSeen();
            room = sec.room(self, r.tk, p);
            if (!room.full) {
                if (w.waits && !taken.exact) {
                    t = std::make_shared<Ticket>();
                    p.waitsRun = true;
                    p.ticket = t;
                }
                ask = sec.push(self, r.tk, std::move(p));
                break;  // queued
            }
            if (w.waits) {
                if (!deadline) deadline.emplace(r.tk);
                late = deadline->passed();
            }
        }
        if (!w.waits) {  // a worker asked to stop gets the error at once
            if (w.quiet) return;
            raise(PyExc_RuntimeError, stopped(r, room.queued));
        }
        if (late) raise(PyExc_RuntimeError, refusal(r, room.queued, BOUND));
        waitForChange(seen, std::min(Clock::now() + RECHECK, deadline->at()));
        if (exiting()) return;
        w = workerNow();
        if (w.ended) raise(PyExc_RuntimeError, ended(r));
    }
    scheduleRound(r.tk, ask);
    if (t) follow(r, self, r.tk, t);
}

}  // namespace vx
