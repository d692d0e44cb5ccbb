// GUI setters called off the GUI thread are run on the GUI thread instead
// (the rules: SHOW, COUNT and ADD in vexa.h).
//
// Each control has one queue of pending calls, run in the order they were
// made.  A worker first waits (without the GIL) while the control has a
// pending call, at most a second, or while 256 calls of it are pending; then
// its arguments are taken as they are (numpy arrays copied) and the call is
// queued: a SHOW call in the place of the pending call of the same method.
// Workers never call into the toolkit: the toolkit registers how its GUI
// thread is asked to drain the queues and how a widget is known to be
// destroyed (ToolkitHooks).  Calls of a control whose declared widget was
// destroyed are dropped.
#include "record.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace vx {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t MAX_PENDING = 256;
constexpr auto MAX_WAIT = std::chrono::seconds(1);       // for a GUI thread that takes no call
constexpr auto RECHECK = std::chrono::milliseconds(50);  // a waiting worker looks at its stop flag
constexpr uint64_t NO_ROUND = static_cast<uint64_t>(-1);

struct Pending {
    std::string method;
    py::object args, kw;  // tuple, dict or None
    unsigned kind;        // SHOW, COUNT or ADD
};

struct Queue {
    py::object self;
    Toolkit tk = NO_TOOLKIT;
    std::deque<Pending> calls;
};

// Touched only with the GIL held.
struct State {
    std::unordered_map<PyObject*, Queue> queues;
    std::deque<PyObject*> order;  // controls in the order of their first pending call
    ToolkitHooks hooks[3];
    bool scheduled[3] = {false, false, false};
    // The round of a toolkit during which a worker waited a whole MAX_WAIT
    // in vain: until the next round, workers do not wait for that toolkit.
    uint64_t stalled[3] = {NO_ROUND, NO_ROUND, NO_ROUND};
    bool inRound[3] = {false, false, false};  // the GUI thread is running a round's calls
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

const Queue* queueOf(PyObject* self) {
    auto it = st().queues.find(self);
    return it == st().queues.end() ? nullptr : &it->second;
}

size_t pendingOf(PyObject* self) {
    const Queue* q = queueOf(self);
    return q ? q->calls.size() : 0;
}

// False for a worker that must not wait: its `st` flag asks it to stop, or
// the main thread has ended (no loop will take a call again).
bool mayWait() {
    py::object threading = import("threading");
    py::object stop = py::getattr(threading.attr("current_thread")(), "st", py::int_(0));
    if (!eq(stop, py::int_(0))) return false;
    return truthy(threading.attr("main_thread")().attr("is_alive")());
}

// Without the GIL until tk's GUI thread begins a round after `seen`, the
// exit begins or `until`.
void waitForRound(Toolkit tk, uint64_t seen, Clock::time_point until) {
    PyThreadState* ts = PyEval_SaveThread();
    {
        Wake& w = wake();
        std::unique_lock<std::mutex> lk(w.mu);
        w.cv.wait_until(lk, until, [&] { return w.rounds[tk] != seen || w.exit; });
    }
    restoreWorker(ts);
}

// A worker's wait before it queues a call of self (see the file's head).
void waitForGUI(Toolkit tk, PyObject* self) {
    State& s = st();
    const auto deadline = Clock::now() + MAX_WAIT;
    const uint64_t start = roundsOf(tk);
    for (;;) {
        size_t n = pendingOf(self);
        if (n == 0) return;
        bool full = n >= MAX_PENDING;
        if (exiting() || !mayWait()) return;
        uint64_t seen = roundsOf(tk);
        auto until = Clock::now() + RECHECK;
        if (!full) {
            if (s.stalled[tk] == seen) return;  // this GUI thread runs no loop now
            if (Clock::now() >= deadline) {
                // No round began, none is running: the loop does not run.  (A
                // round that runs long is the GUI thread at work: the next
                // call waits again.)
                if (seen == start && !s.inRound[tk]) s.stalled[tk] = seen;
                return;
            }
            until = std::min(until, deadline);
        }
        waitForRound(tk, seen, until);
    }
}

// The argument as the worker passed it, kept from what the worker does next:
// a numpy array (of any ndarray type) is copied, with its type, dtype and
// shape; anything else is passed as it is, so a call fails as it would on
// the GUI thread.
py::object snapshot(py::handle o, py::handle ndarray) {
    if (ndarray) {
        int is = PyObject_IsInstance(o.ptr(), ndarray.ptr());
        if (is < 0) throw py::error_already_set();
        if (is) return check(PyObject_CallMethod(o.ptr(), "copy", nullptr));
    }
    return py::reinterpret_borrow<py::object>(o);
}

// numpy.ndarray when numpy was imported (no array exists otherwise).
py::object ndarrayType() {
    PyObject* np = PyImport_GetModule(py::str("numpy").ptr());
    if (!np) {
        if (PyErr_Occurred()) throw py::error_already_set();
        return py::object();
    }
    py::object mod = py::reinterpret_steal<py::object>(np);
    return py::getattr(mod, "ndarray", py::none()).is_none() ? py::object() : py::object(mod.attr("ndarray"));
}

// Widgets of the control, as ClassDef::widget declared them: true when no
// declared widget is known destroyed (the toolkit's verdict on the first one
// it knows; for a list of widgets, on its first one).
bool widgetAlive(const Queue& q) {
    auto alive = st().hooks[q.tk].alive;
    if (!alive) return true;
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
    return true;
}

void runQueue(Queue& q) {
    if (!widgetAlive(q)) return;
    for (Pending& p : q.calls) {
        PyObject* m = PyObject_GetAttrString(q.self.ptr(), p.method.c_str());
        PyObject* r = m ? PyObject_Call(m, p.args.ptr(), p.kw.is_none() ? nullptr : p.kw.ptr()) : nullptr;
        Py_XDECREF(m);
        if (r)
            Py_DECREF(r);
        else
            printException();
    }
}

void enqueue(Toolkit tk, py::handle self, Pending call) {
    State& s = st();
    auto it = s.queues.find(self.ptr());
    if (it == s.queues.end()) {
        Queue q;
        q.self = py::reinterpret_borrow<py::object>(self);
        q.tk = tk;
        it = s.queues.emplace(self.ptr(), std::move(q)).first;
        s.order.push_back(self.ptr());
    }
    Queue& q = it->second;
    if (call.kind == SHOW) {
        // The older pending call of the same method goes; the new one is queued
        // after every call made before it, so the last call made shows.
        for (auto p = q.calls.begin(); p != q.calls.end(); ++p) {
            if (p->kind == SHOW && p->method == call.method) {
                q.calls.erase(p);
                break;
            }
        }
    }
    q.calls.push_back(std::move(call));
    const ToolkitHooks& h = s.hooks[tk];
    if (h.schedule && !s.scheduled[tk]) {
        s.scheduled[tk] = true;
        h.schedule();
    }
}

unsigned kindOf(const Policy& pol) {
    if (pol.flags & ADD) return ADD;
    if (pol.flags & COUNT) return COUNT;
    return SHOW;
}

}  // namespace

void handOver(const Record& r, PyObject* const* slots) {
    const ToolkitHooks& h = st().hooks[r.tk];
    if (h.prepare) h.prepare();  // a clear error comes before anything is queued
    waitForGUI(r.tk, slots[0]);
    py::object ndarray = ndarrayType();
    size_t np = r.names.size();
    size_t extra = 0;
    PyObject* varPos = r.varPos ? slots[np] : nullptr;
    if (varPos) extra = static_cast<size_t>(PyTuple_GET_SIZE(varPos));
    py::tuple args(np - 1 + extra);
    for (size_t i = 1; i < np; ++i) args[i - 1] = snapshot(slots[i], ndarray);
    for (size_t i = 0; i < extra; ++i)
        args[np - 1 + i] = snapshot(PyTuple_GET_ITEM(varPos, static_cast<Py_ssize_t>(i)), ndarray);
    py::object kw = py::none();
    if (r.varKw) {
        py::dict given = py::reinterpret_borrow<py::dict>(slots[np + (r.varPos ? 1 : 0)]);
        py::dict copy;
        for (auto item : given) copy[item.first] = snapshot(item.second, ndarray);
        kw = std::move(copy);
    }
    enqueue(r.tk, slots[0], Pending{r.name, std::move(args), std::move(kw), kindOf(r.pol)});
}

void registerToolkit(Toolkit tk, const ToolkitHooks& h) { st().hooks[tk] = h; }

void drainHandedOver(Toolkit tk) {
    State& s = st();
    s.scheduled[tk] = true;  // calls queued during the round wait for the next one
    std::vector<Queue> batch;
    std::deque<PyObject*> keep;
    for (PyObject* k : s.order) {
        auto it = s.queues.find(k);
        if (it == s.queues.end()) continue;
        if (it->second.tk != tk) {
            keep.push_back(k);
            continue;
        }
        batch.push_back(std::move(it->second));
        s.queues.erase(it);
    }
    s.order.swap(keep);
    {
        // The calls are taken: their workers go on while the round runs them.
        Wake& w = wake();
        std::lock_guard<std::mutex> lk(w.mu);
        ++w.rounds[tk];
    }
    wake().cv.notify_all();
    s.inRound[tk] = true;
    try {
        for (Queue& q : batch) runQueue(q);
    } catch (...) {
        s.inRound[tk] = false;
        throw;
    }
    s.inRound[tk] = false;
    s.scheduled[tk] = false;
    bool left = false;
    for (PyObject* k : s.order) left = left || s.queues[k].tk == tk;
    if (left && s.hooks[tk].later) {
        s.scheduled[tk] = true;
        s.hooks[tk].later();
    }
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
    if (self) return pendingOf(self.ptr());
    size_t n = 0;
    for (auto& q : st().queues) n += q.second.calls.size();
    return n;
}

}  // namespace vx
