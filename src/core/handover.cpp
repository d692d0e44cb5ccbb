// GUI setters called off the GUI thread are run on the GUI thread instead
// (the rules: SHOW, COUNT and ADD in vexa.h).
//
// Each control has one queue of calls not yet taken, in the order they were
// made.  A worker takes its arguments (snapshot.cpp) and queues its call at
// once.  The call is "held" while its worker waits: for the GUI thread to
// take the control's earlier calls, for room under the bounds, or, for
// arguments that could not be copied, until the call ran.  A round takes the
// calls ahead of the first held one and lets the held ones go (they are
// taken by the next round); a call made on the GUI thread first runs the
// control's calls not yet run.  Workers never call into the toolkit: the
// toolkit registers how its GUI thread is asked for a round and how a widget
// is known to be destroyed (ToolkitHooks).  Calls of a control whose declared
// widget was destroyed are dropped.
#include "record.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace vx {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t MAX_PENDING = 256;                      // calls of one control not yet taken
constexpr size_t MAX_BYTES = size_t(512) << 20;          // held by a toolkit's calls not yet taken
constexpr auto MAX_WAIT = std::chrono::seconds(1);       // for a GUI thread that takes no call
constexpr auto RECHECK = std::chrono::milliseconds(50);  // a waiting worker looks at its stop flag
constexpr uint64_t NO_ROUND = static_cast<uint64_t>(-1);

enum class Stage { queued, taken, ran };

// What a waiting worker follows of its call (touched with the GIL held).
struct Ticket {
    Stage stage = Stage::queued;
};

struct Pending {
    std::string method;
    py::object args, kw;  // tuple, dict or None
    unsigned kind;        // SHOW, COUNT or ADD
    size_t bytes;
    bool held;
    bool waitsRun;                   // its worker waits until it ran
    std::shared_ptr<Ticket> ticket;  // null: no worker waits for it
};

struct Queue {
    py::object self;
    Toolkit tk = NO_TOOLKIT;
    std::deque<Pending> calls;
};

// Touched only with the GIL held.
struct State {
    std::unordered_map<PyObject*, Queue> queues;
    std::deque<PyObject*> order;     // controls in the order of their first queued call
    std::vector<Queue> round[3];     // calls a running round took and has not run yet
    std::vector<PyObject*> running;  // controls whose handed-over call runs now
    ToolkitHooks hooks[3];
    size_t bytes[3] = {0, 0, 0};
    bool scheduled[3] = {false, false, false};
    // The round of a toolkit during which a worker waited a whole MAX_WAIT
    // in vain: until the next round, workers do not wait for that toolkit.
    uint64_t stalled[3] = {NO_ROUND, NO_ROUND, NO_ROUND};
    bool inRound[3] = {false, false, false};
};
State& st() {
    static State* s = new State();  // never destroyed: outlives the interpreter's objects
    return *s;
}

// What waiting workers are woken by, read without the GIL.
struct Wake {
    std::mutex mu;
    std::condition_variable cv;
    uint64_t rounds[3] = {0, 0, 0};  // rounds each toolkit's GUI thread has begun
    uint64_t changes = 0;            // calls taken or run
    bool exit = false;
};
Wake& wake() {
    static Wake* w = new Wake();  // never destroyed: waiters may outlive the interpreter's objects
    return *w;
}

uint64_t roundsOf(Toolkit tk) {
    std::lock_guard<std::mutex> lk(wake().mu);
    return wake().rounds[tk];
}

void changed(Toolkit tk = NO_TOOLKIT, bool round = false) {
    Wake& w = wake();
    {
        std::lock_guard<std::mutex> lk(w.mu);
        ++w.changes;
        if (round) ++w.rounds[tk];
    }
    w.cv.notify_all();
}

// False for a worker that must not wait: its `st` flag asks it to stop, or
// the main thread has ended (no loop will take a call again).
bool mayWait() {
    if (exiting()) return false;
    py::object threading = import("threading");
    py::object stop = py::getattr(threading.attr("current_thread")(), "st", py::int_(0));
    if (!eq(stop, py::int_(0))) return false;
    return truthy(threading.attr("main_thread")().attr("is_alive")());
}

void schedule(Toolkit tk) {
    State& s = st();
    const ToolkitHooks& h = s.hooks[tk];
    if (h.schedule && !s.scheduled[tk] && !s.inRound[tk]) {
        s.scheduled[tk] = true;
        h.schedule();
    }
}

std::deque<Pending>::iterator find(Queue& q, const Ticket* t) {
    auto p = q.calls.begin();
    while (p != q.calls.end() && p->ticket.get() != t) ++p;
    return p;
}

// A SHOW call takes the place of the pending call of the same method made
// before it (one no worker waits for), before `end`.
void dropOlder(Queue& q, const std::string& method, const std::deque<Pending>::iterator& end) {
    for (auto p = q.calls.begin(); p != end; ++p) {
        if (p->kind == SHOW && !p->held && !p->ticket && p->method == method) {
            st().bytes[q.tk] -= p->bytes;
            q.calls.erase(p);
            return;
        }
    }
}

// The call of t, held by its worker, may be taken; the worker follows it no
// longer.
void release(Queue& q, const Ticket* t) {
    auto me = find(q, t);
    if (me == q.calls.end()) return;
    me->held = false;
    me->ticket.reset();
    if (me->kind == SHOW) dropOlder(q, me->method, me);
    schedule(q.tk);
}

void unlist(PyObject* self) {
    auto& order = st().order;
    for (auto k = order.begin(); k != order.end(); ++k) {
        if (*k == self) {
            order.erase(k);
            return;
        }
    }
}

// Takes the call of t back from its queue (its worker gets an error).
void withdraw(Queue& q, const Ticket* t) {
    auto me = find(q, t);
    if (me == q.calls.end()) return;
    st().bytes[q.tk] -= me->bytes;
    q.calls.erase(me);
}

[[noreturn]] void refuse(const Record& r, size_t n, const char* why) {
    raise(PyExc_RuntimeError, r.qualname + "() was called from a worker thread and the GUI thread took no call of " +
                                  "this control within 1 s (" + std::to_string(n) + " pending" + why +
                                  "); is its main loop running?");
}

// Without the GIL until a call is taken or run, the exit begins or `until`.
void waitForChange(uint64_t seen, Clock::time_point until) {
    PyThreadState* ts = PyEval_SaveThread();
    {
        Wake& w = wake();
        std::unique_lock<std::mutex> lk(w.mu);
        w.cv.wait_until(lk, until, [&] { return w.changes != seen || w.exit; });
    }
    restoreWorker(ts);
}

// The worker's wait for its call (see the file's head).
void follow(const Record& r, PyObject* self, Toolkit tk, const std::shared_ptr<Ticket>& t, bool full, bool runFirst) {
    State& s = st();
    auto deadline = Clock::now() + MAX_WAIT;
    uint64_t mark = roundsOf(tk);  // rounds begun when the current wait began
    for (;;) {
        if (exiting()) return;
        bool canWait = mayWait();  // Python first: the queues and the ticket may change meanwhile
        if (t->stage == Stage::ran || (t->stage == Stage::taken && !runFirst)) return;
        uint64_t seen;
        {
            std::lock_guard<std::mutex> lk(wake().mu);
            seen = wake().changes;
        }
        if (t->stage == Stage::queued) {
            auto it = s.queues.find(self);
            if (it == s.queues.end()) return;  // dropped with its queue
            Queue& q = it->second;
            auto me = find(q, t.get());
            if (me == q.calls.end()) return;
            if (!me->held && !runFirst) {  // the GUI thread took the calls before it
                me->ticket.reset();
                return;
            }
            if (!canWait) {  // stopping: the call stays queued, as a worker's call without a wait
                release(q, t.get());
                return;
            }
            if (Clock::now() >= deadline) {
                uint64_t now = roundsOf(tk);
                if (s.inRound[tk] || now != mark) {  // the GUI thread is at work: a new wait
                    mark = now;
                    deadline = Clock::now() + MAX_WAIT;
                } else if (full || runFirst) {
                    size_t n = q.calls.size() - 1;
                    withdraw(q, t.get());
                    if (q.calls.empty()) {
                        s.queues.erase(it);
                        unlist(self);
                    }
                    refuse(r, n, full ? ", the bound reached" : "");
                } else {
                    s.stalled[tk] = now;  // no loop runs: until the next round, calls queue up
                    release(q, t.get());
                    return;
                }
            }
        }
        waitForChange(seen, std::min(Clock::now() + RECHECK, deadline));
    }
}

bool reported(py::error_already_set& e) {
    if (e.matches(PyExc_KeyboardInterrupt)) return false;
    e.restore();
    printException();
    return true;
}

// Widgets of the control, as ClassDef::widget declared them: true when no
// declared widget is known destroyed (the toolkit's verdict on the first one
// it knows; for a list of widgets, on its first one).  A check that fails is
// reported and counts as destroyed.
bool widgetAlive(const Queue& q) {
    auto alive = st().hooks[q.tk].alive;
    if (!alive) return true;
    try {
        py::object names = py::getattr(q.self, "__widgets__", py::tuple());
        for (py::handle n : names) {
            py::object w = std::string(py::str(n)) == "self" ? q.self : py::getattr(q.self, n, py::none());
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

void ran(Pending& p) {
    if (!p.ticket) return;
    p.ticket->stage = Stage::ran;
    changed();
}

// Runs q's calls from the front, each one taken off before it runs, so a
// call made on the GUI thread meanwhile finds only the calls after it.  A
// KeyboardInterrupt stops and leaves the rest in q.
void runCalls(Queue& q) {
    State& s = st();
    if (!widgetAlive(q)) {
        for (Pending& p : q.calls) ran(p);
        q.calls.clear();
        return;
    }
    s.running.push_back(q.self.ptr());
    struct Pop {
        ~Pop() { st().running.pop_back(); }
    } pop;
    while (!q.calls.empty()) {
        Pending p = std::move(q.calls.front());
        q.calls.pop_front();
        PyObject* m = PyObject_GetAttrString(q.self.ptr(), p.method.c_str());
        PyObject* r = m ? PyObject_Call(m, p.args.ptr(), p.kw.is_none() ? nullptr : p.kw.ptr()) : nullptr;
        Py_XDECREF(m);
        ran(p);
        if (r) {
            Py_DECREF(r);
        } else if (PyErr_ExceptionMatches(PyExc_KeyboardInterrupt)) {
            throw py::error_already_set();
        } else {
            printException();
        }
    }
}

// Moves the calls of queue `from` not held into a queue of their own; the
// held ones may be taken by the next round.
Queue takeCalls(Queue& from, bool all) {
    Queue q;
    q.self = from.self;
    q.tk = from.tk;
    while (!from.calls.empty() && (all || !from.calls.front().held)) {
        Pending& p = from.calls.front();
        st().bytes[from.tk] -= p.bytes;
        if (p.ticket) p.ticket->stage = Stage::taken;
        q.calls.push_back(std::move(p));
        from.calls.pop_front();
    }
    // The calls held go as their workers' calls would without a wait.
    std::deque<Pending> left;
    for (Pending& p : from.calls) {
        p.held = false;
        if (!p.waitsRun) p.ticket.reset();
        if (p.kind == SHOW && !p.ticket) {
            for (auto o = left.begin(); o != left.end(); ++o) {
                if (o->kind == SHOW && !o->ticket && o->method == p.method) {
                    st().bytes[from.tk] -= o->bytes;
                    left.erase(o);
                    break;
                }
            }
        }
        left.push_back(std::move(p));
    }
    from.calls.swap(left);
    return q;
}

// Puts the calls a round did not run back in front of their controls' queues.
void putBack(Toolkit tk) {
    State& s = st();
    for (auto q = s.round[tk].rbegin(); q != s.round[tk].rend(); ++q) {
        if (q->calls.empty()) continue;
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
    s.round[tk].clear();
}

bool anyQueued(Toolkit tk) {
    for (auto& q : st().queues)
        if (q.second.tk == tk && !q.second.calls.empty()) return true;
    return false;
}

}  // namespace

void handOver(const Record& r, PyObject* const* slots) {
    State& s = st();
    const ToolkitHooks& h = s.hooks[r.tk];
    if (h.prepare) h.prepare();  // a clear error comes before anything is queued
    Taken taken;
    py::object kw;
    py::tuple args = takeArguments(r, slots, kw, taken);
    // Runs Python (the thread's `st`), which lets other threads change the
    // queues: read before any reference into them is taken.
    bool canWait = mayWait();
    PyObject* self = slots[0];
    auto it = s.queues.find(self);
    if (it == s.queues.end()) {
        it = s.queues.emplace(self, Queue{py::reinterpret_borrow<py::object>(self), r.tk, {}}).first;
        s.order.push_back(self);
    }
    Queue& q = it->second;
    size_t n = q.calls.size();
    bool full = n >= MAX_PENDING || (s.bytes[r.tk] > 0 && s.bytes[r.tk] + taken.bytes > MAX_BYTES);
    bool wait = (full || n > 0 || !taken.exact) && canWait;
    bool behind = n > 0 && s.stalled[r.tk] != roundsOf(r.tk);
    bool held = wait && (full || behind);
    bool runFirst = wait && !taken.exact;
    unsigned kind = (r.pol.flags & ADD) ? ADD : (r.pol.flags & COUNT) ? COUNT : SHOW;
    std::shared_ptr<Ticket> t;
    if (held || runFirst) t = std::make_shared<Ticket>();
    if (!held && kind == SHOW) dropOlder(q, r.name, q.calls.end());
    q.calls.push_back(Pending{r.name, std::move(args), std::move(kw), kind, taken.bytes, held, runFirst, t});
    s.bytes[r.tk] += taken.bytes;
    if (!held) schedule(r.tk);
    if (t) follow(r, self, r.tk, t, full, runFirst);
}

void registerToolkit(Toolkit tk, const ToolkitHooks& h) { st().hooks[tk] = h; }

void drainHandedOver(Toolkit tk) {
    State& s = st();
    if (s.inRound[tk]) return;  // a round runs: the calls wait for the next one
    s.scheduled[tk] = true;     // calls queued during the round wait for the next one
    s.inRound[tk] = true;
    // Whatever leaves the round, the next one can be scheduled.
    struct End {
        Toolkit tk;
        ~End() {
            State& s = st();
            putBack(tk);
            s.inRound[tk] = false;
            s.scheduled[tk] = false;
            changed();
            if (!anyQueued(tk) || !s.hooks[tk].later) return;
            PyObject *et, *ev, *etb;
            PyErr_Fetch(&et, &ev, &etb);
            try {
                s.scheduled[tk] = true;
                s.hooks[tk].later();
            } catch (py::error_already_set& e) {
                s.scheduled[tk] = false;
                e.restore();
                printException();
            }
            PyErr_Restore(et, ev, etb);
        }
    } end{tk};
    std::deque<PyObject*> keep;
    for (PyObject* k : s.order) {
        auto it = s.queues.find(k);
        if (it == s.queues.end()) continue;
        if (it->second.tk != tk) {
            keep.push_back(k);
            continue;
        }
        s.round[tk].push_back(takeCalls(it->second, false));
        if (it->second.calls.empty())
            s.queues.erase(it);
        else
            keep.push_back(k);
    }
    s.order.swap(keep);
    changed(tk, true);  // the calls are taken: their workers go on while the round runs them
    for (size_t i = 0; i < s.round[tk].size(); ++i) {
        Queue q = std::move(s.round[tk][i]);
        s.round[tk][i].calls.clear();
        try {
            runCalls(q);
        } catch (...) {
            s.round[tk][i] = std::move(q);
            throw;
        }
    }
}

void runPendingCalls(PyObject* self) {
    State& s = st();
    if (s.queues.empty() && s.round[0].empty() && s.round[1].empty() && s.round[2].empty()) return;
    for (PyObject* k : s.running)
        if (k == self) return;  // a handed-over call of self runs: its own calls go on
    Queue q;
    for (auto& round : s.round) {
        for (Queue& r : round) {
            if (r.self.ptr() == self && !r.calls.empty()) {
                q = takeCalls(r, true);
                break;
            }
        }
    }
    auto it = s.queues.find(self);
    if (it != s.queues.end()) {
        Queue more = takeCalls(it->second, true);
        s.queues.erase(it);
        unlist(self);
        if (!q.self)
            q = std::move(more);
        else
            for (Pending& p : more.calls) q.calls.push_back(std::move(p));
    }
    if (!q.self || q.calls.empty()) return;
    changed();
    runCalls(q);  // a KeyboardInterrupt drops the rest: the caller ends with it
}

void wakeHandOverWaiters() {
    Wake& w = wake();
    {
        std::lock_guard<std::mutex> lk(w.mu);
        w.exit = true;
    }
    w.cv.notify_all();
}

size_t pendingCalls(py::handle self) {
    size_t n = 0;
    for (auto& q : st().queues)
        if (!self || q.first == self.ptr())
            for (const Pending& p : q.second.calls) n += p.held ? 0 : 1;
    return n;
}

}  // namespace vx
