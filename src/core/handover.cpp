// GUI setters called off the GUI thread are run on the GUI thread instead.
//
// Each control has one queue of pending calls, run in the order they were
// made.  A SHOW call takes the place of the pending call of the same method
// at the end of the queue (what was called last shows last); an ADD call is
// queued.  A worker waits (without the GIL) while 256 calls of one control
// are pending.  Workers never call into the toolkit: the toolkit registers
// how its GUI thread is asked to drain the queues and how a widget is known
// to be destroyed (ToolkitHooks).  Calls of a control whose declared widget
// was destroyed are dropped.
#include "record.h"

#include <deque>
#include <unordered_map>

namespace vx {

namespace {

constexpr size_t MAX_PENDING = 256;

struct Pending {
    std::string method;
    py::object args, kw;  // tuple, dict or None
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
};
State& st() {
    static State* s = new State();  // never destroyed: outlives the interpreter's objects
    return *s;
}

size_t pendingOf(PyObject* self) {
    auto it = st().queues.find(self);
    return it == st().queues.end() ? 0 : it->second.calls.size();
}

// The toolkit's verdict on the first declared widget it knows (a list of
// widgets: its first one); true when no declared widget is known destroyed.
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

void enqueue(Toolkit tk, py::handle self, const std::string& method, py::object args, py::object kw, bool add) {
    State& s = st();
    const ToolkitHooks& h = s.hooks[tk];
    if (h.prepare) h.prepare();  // a clear error comes before anything is queued
    while (pendingOf(self.ptr()) >= MAX_PENDING) {
        py::object t = import("threading").attr("current_thread")();
        py::object stop = py::getattr(t, "st", py::int_(0));
        if (exiting() || !eq(stop, py::int_(0))) break;
        waitWithoutGIL(2);
    }
    auto it = s.queues.find(self.ptr());
    if (it == s.queues.end()) {
        Queue q;
        q.self = py::reinterpret_borrow<py::object>(self);
        q.tk = tk;
        it = s.queues.emplace(self.ptr(), std::move(q)).first;
        s.order.push_back(self.ptr());
    }
    Queue& q = it->second;
    if (!add) {
        // The older pending call of the same method goes; the new one is queued
        // after every call made before it, so the last call made shows.
        for (auto p = q.calls.begin(); p != q.calls.end(); ++p) {
            if (p->method == method) {
                q.calls.erase(p);
                break;
            }
        }
    }
    q.calls.push_back(Pending{method, std::move(args), std::move(kw)});
    if (h.schedule && !s.scheduled[tk]) {
        s.scheduled[tk] = true;
        h.schedule();
    }
}

}  // namespace

void handOver(const Record& r, PyObject* const* slots) {
    size_t np = r.names.size();
    size_t extra = 0;
    PyObject* varPos = r.varPos ? slots[np] : nullptr;
    if (varPos) extra = static_cast<size_t>(PyTuple_GET_SIZE(varPos));
    py::tuple args(np - 1 + extra);
    for (size_t i = 1; i < np; ++i) args[i - 1] = py::reinterpret_borrow<py::object>(slots[i]);
    for (size_t i = 0; i < extra; ++i)
        args[np - 1 + i] = py::reinterpret_borrow<py::object>(PyTuple_GET_ITEM(varPos, static_cast<Py_ssize_t>(i)));
    py::object kw = py::none();
    if (r.varKw) kw = py::reinterpret_borrow<py::object>(slots[np + (r.varPos ? 1 : 0)]);
    enqueue(r.tk, slots[0], r.name, std::move(args), std::move(kw), (r.pol.flags & ADD) != 0);
}

void registerToolkit(Toolkit tk, const ToolkitHooks& h) { st().hooks[tk] = h; }

void drainHandedOver(Toolkit tk) {
    State& s = st();
    s.scheduled[tk] = true;  // calls queued during the round wait for the next one
    std::deque<PyObject*> batch;
    std::deque<PyObject*> keep;
    for (PyObject* k : s.order) (s.queues[k].tk == tk ? batch : keep).push_back(k);
    s.order.swap(keep);
    for (PyObject* k : batch) {
        auto it = s.queues.find(k);
        if (it == s.queues.end()) continue;
        Queue q = std::move(it->second);
        s.queues.erase(it);
        runQueue(q);
    }
    s.scheduled[tk] = false;
    bool left = false;
    for (PyObject* k : s.order) left = left || s.queues[k].tk == tk;
    if (left && s.hooks[tk].later) {
        s.scheduled[tk] = true;
        s.hooks[tk].later();
    }
}

size_t pendingCalls(py::handle self) {
    if (self) return pendingOf(self.ptr());
    size_t n = 0;
    for (auto& q : st().queues) n += q.second.calls.size();
    return n;
}

}  // namespace vx
