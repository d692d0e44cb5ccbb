// The hand-over's shared queues and the section that reaches them (the rule
// is stated in handover.h).  Every module of the package links its own copy
// of this code, yet there is one hand-over in the process: the first module
// that needs it puts it into the interpreter's dict and the others find it
// there (a call of any module is counted, ordered and bounded with all the
// others).  A forked child starts with no hand-over state: the threads that
// used it are not there.
#include "handover.h"

#include <pthread.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>

namespace vx::handover {

namespace {

// What waiting workers are woken by, read without the GIL.
struct Wake {
    std::mutex mu;
    std::condition_variable cv;
    uint64_t rounds[3] = {0, 0, 0};  // rounds each toolkit's GUI thread has begun
    uint64_t changes = 0;            // calls taken or run
    bool exit = false;
};

// The process's hand-over; never destroyed: it outlives the interpreter's
// objects and waiting workers.
struct Shared {
    State* state;
    Wake* wake;
    pid_t pid;  // the process it was made in
};

const char* const KEY = "vexa.handover";
Shared* shared = nullptr;  // this module's link to it

// In a forked child the old state is left as it is (its objects and its lock
// belong to threads that do not exist there); the toolkits' hooks stay.  Each
// linked module runs this; the first one in the child makes the new state.
void forked() {
    if (shared->pid == getpid()) return;
    State* fresh = new State();
    for (int tk = 0; tk < 3; ++tk) fresh->hooks[tk] = shared->state->hooks[tk];
    shared->state = fresh;
    shared->wake = new Wake();
    shared->pid = getpid();
}

// With the GIL held (every entry of the hand-over has it); no Python runs.
Shared& link() {
    if (shared) return *shared;
    PyObject *et, *ev, *etb;  // an error pending in the caller stays
    PyErr_Fetch(&et, &ev, &etb);
    PyObject* dict = PyInterpreterState_GetDict(PyInterpreterState_Get());
    PyObject* found = dict ? PyDict_GetItemString(dict, KEY) : nullptr;
    void* known = found ? PyCapsule_GetPointer(found, KEY) : nullptr;
    if (known) {
        shared = static_cast<Shared*>(known);
    } else {
        PyErr_Clear();
        shared = new Shared{new State(), new Wake(), getpid()};
        PyObject* cap = dict ? PyCapsule_New(shared, KEY, nullptr) : nullptr;
        if (!cap || PyDict_SetItemString(dict, KEY, cap) < 0) PyErr_Clear();  // this module's own, then
        Py_XDECREF(cap);
    }
    PyErr_Restore(et, ev, etb);
    pthread_atfork(nullptr, nullptr, forked);
    return *shared;
}

State& st() { return *link().state; }

Wake& wake() { return *link().wake; }

}  // namespace

Section::Section() : s(st()) {}

Section::~Section() {
    if (calls_.empty() && queues_.empty()) return;
    PyObject *et, *ev, *etb;  // finalizers run with no error pending
    PyErr_Fetch(&et, &ev, &etb);
    calls_.clear();
    queues_.clear();
    PyErr_Restore(et, ev, etb);
}

Queue& Section::queueFor(PyObject* self, Toolkit tk) {
    auto it = s.queues.find(self);
    if (it == s.queues.end()) {
        it = s.queues.emplace(self, Queue{py::reinterpret_borrow<py::object>(self), tk, {}}).first;
        s.order.push_back(self);
    }
    return it->second;
}

Queue* Section::queue(PyObject* self) {
    auto it = s.queues.find(self);
    return it == s.queues.end() ? nullptr : &it->second;
}

void Section::drop(Calls& from, const Calls::iterator& p, Toolkit tk) {
    s.bytes[tk] -= p->bytes;
    calls_.push_back(std::move(*p));
    from.erase(p);
}

void Section::dropQueue(PyObject* self) {
    auto it = s.queues.find(self);
    if (it != s.queues.end()) {
        queues_.push_back(std::move(it->second));
        s.queues.erase(it);
    }
    for (auto k = s.order.begin(); k != s.order.end(); ++k) {
        if (*k == self) {
            s.order.erase(k);
            return;
        }
    }
}

void Section::keep(Queue&& q) { queues_.push_back(std::move(q)); }

bool Section::askRound(Toolkit tk) {
    if (!s.hooks[tk].schedule || s.scheduled[tk] || s.inRound[tk]) return false;
    s.scheduled[tk] = true;
    return true;
}

void scheduleRound(Toolkit tk, bool asked) {
    if (!asked) return;
    void (*hook)() = nullptr;
    {
        Section sec;
        hook = sec.s.hooks[tk].schedule;
    }
    if (!hook) return;
    try {
        hook();
    } catch (...) {
        Section sec;
        sec.s.scheduled[tk] = false;
        throw;
    }
}

uint64_t roundsOf(Toolkit tk) {
    Wake& w = wake();
    std::lock_guard<std::mutex> lk(w.mu);
    return w.rounds[tk];
}

uint64_t changesSeen() {
    Wake& w = wake();
    std::lock_guard<std::mutex> lk(w.mu);
    return w.changes;
}

void changed(Toolkit tk, bool round) {
    Wake& w = wake();
    {
        std::lock_guard<std::mutex> lk(w.mu);
        ++w.changes;
        if (round) ++w.rounds[tk];
    }
    w.cv.notify_all();
}

void waitForChange(uint64_t seen, Clock::time_point until) {
    Wake& w = wake();
    PyThreadState* ts = PyEval_SaveThread();
    {
        std::unique_lock<std::mutex> lk(w.mu);
        w.cv.wait_until(lk, until, [&] { return w.changes != seen || w.exit; });
    }
    restoreWorker(ts);
}

Calls::iterator find(Queue& q, const Ticket* t) {
    auto p = q.calls.begin();
    while (p != q.calls.end() && p->ticket.get() != t) ++p;
    return p;
}

void dropOlder(Section& sec, Calls& calls, Toolkit tk, const std::string& method, const Calls::iterator& end) {
    for (auto p = calls.begin(); p != end; ++p) {
        if (p->kind == SHOW && !p->held && !p->ticket && p->method == method) {
            sec.drop(calls, p, tk);
            return;
        }
    }
}

bool release(Section& sec, Queue& q, const Ticket* t) {
    auto me = find(q, t);
    if (me == q.calls.end()) return false;
    me->held = false;
    me->ticket.reset();
    if (me->kind == SHOW) dropOlder(sec, q.calls, q.tk, me->method, me);
    return sec.askRound(q.tk);
}

Queue takeCalls(Section& sec, Queue& from, bool all) {
    Queue q;
    q.self = from.self;
    q.tk = from.tk;
    while (!from.calls.empty() && (all || !from.calls.front().held)) {
        Pending& p = from.calls.front();
        sec.s.bytes[from.tk] -= p.bytes;
        if (p.ticket) p.ticket->stage = Stage::taken;
        q.calls.push_back(std::move(p));
        from.calls.pop_front();
    }
    // The calls held go as their workers' calls would without a wait.
    Calls left;
    for (Pending& p : from.calls) {
        p.held = false;
        if (!p.waitsRun) p.ticket.reset();
        if (p.kind == SHOW && !p.ticket) dropOlder(sec, left, from.tk, p.method, left.end());
        left.push_back(std::move(p));
    }
    from.calls.swap(left);
    return q;
}

void putBack(Section& sec, Toolkit tk) {
    State& s = sec.s;
    std::vector<Queue> round;
    round.swap(s.round[tk]);
    for (auto q = round.rbegin(); q != round.rend(); ++q) {
        if (!q->calls.empty()) {
            PyObject* k = q->self.ptr();
            auto it = s.queues.find(k);
            if (it == s.queues.end()) {
                it = s.queues.emplace(k, Queue{q->self, tk, {}}).first;
                s.order.push_front(k);
            }
            for (auto p = q->calls.rbegin(); p != q->calls.rend(); ++p) {
                if (p->ticket) p->ticket->stage = Stage::queued;
                s.bytes[tk] += p->bytes;
                it->second.calls.push_front(std::move(*p));
            }
        }
        sec.keep(std::move(*q));
    }
}

bool anyQueued(const State& s, Toolkit tk) {
    for (auto& q : s.queues)
        if (q.second.tk == tk && !q.second.calls.empty()) return true;
    return false;
}

}  // namespace vx::handover

namespace vx {

using namespace handover;

void registerToolkit(Toolkit tk, const ToolkitHooks& h) {
    Section sec;
    sec.s.hooks[tk] = h;
}

void wakeHandOverWaiters() {
    Wake& w = wake();
    {
        std::lock_guard<std::mutex> lk(w.mu);
        w.exit = true;
    }
    w.cv.notify_all();
}

// The calls not yet run that no worker waits before: those queued and not
// held, and those a running round took and has not begun.
size_t pendingCalls(py::handle self) {
    Section sec;
    size_t n = 0;
    auto count = [&](PyObject* of, const Calls& calls) {
        if (!self || of == self.ptr())
            for (const Pending& p : calls) n += p.held ? 0 : 1;
    };
    for (auto& q : sec.s.queues) count(q.first, q.second.calls);
    for (auto& round : sec.s.round)
        for (Queue& q : round) count(q.self.ptr(), q.calls);
    return n;
}

}  // namespace vx
