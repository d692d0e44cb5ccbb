// GUI setters called off the GUI thread are run on the GUI thread instead.
//
// Each control has one queue of pending calls, run in the order they were
// made.  A SHOW call takes the place of the pending call of the same method
// at the end of the queue (what was called last shows last); an ADD call is
// queued.  A worker waits (without the GIL) while 256
// calls of one control are pending.  Workers never call into the toolkit:
//   Tk: the GUI thread polls the queues with an `after` chain on the root, so
//       calls made before the main loop runs are delivered once it runs;
//   Qt: one QObject living in the GUI thread gets a queued signal.
// Calls of a control whose widget was destroyed are dropped.
#include "record.h"

#include <deque>
#include <map>
#include <unordered_map>

using namespace pybind11::literals;

namespace vx {

namespace {

constexpr size_t MAX_PENDING = 256;
constexpr int PUMP_MS = 10;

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
    py::object tkRoot;            // root whose `after` chain polls (None: no pump)
    py::object tkPump;            // the pump function
    py::object qtCarrier;
    bool qtScheduled = false;
};
State& st() {
    static State* s = new State();  // never destroyed: outlives the interpreter's objects
    return *s;
}

size_t pendingOf(PyObject* self) {
    auto it = st().queues.find(self);
    return it == st().queues.end() ? 0 : it->second.calls.size();
}

// False when the control's widget is known to be destroyed.
bool widgetAlive(const Queue& q) {
    py::handle self = q.self;
    if (q.tk == QT) {
        py::object sip = import("PyQt5.sip");
        py::object wrapper = sip.attr("simplewrapper");
        if (py::isinstance(self, wrapper)) return !truthy(sip.attr("isdeleted")(self));
        for (const char* k : {"ax", "wdi", "axx"}) {
            py::object w = py::getattr(self, k, py::none());
            if (py::isinstance(w, wrapper)) return !truthy(sip.attr("isdeleted")(w));
        }
        return true;
    }
    for (const char* k : {"ax", "canvas", "chart", "win"}) {
        py::object w = py::getattr(self, k, py::none());
        if (py::hasattr(w, "get_tk_widget")) w = w.attr("get_tk_widget")();  // a matplotlib canvas
        if (py::hasattr(w, "winfo_exists")) {
            try {
                return truthy(w.attr("winfo_exists")());
            } catch (py::error_already_set&) {
                PyErr_Clear();
                return false;
            }
        }
    }
    return true;
}

void runQueue(Queue& q) {
    if (!widgetAlive(q)) return;
    for (Pending& p : q.calls) {
        PyObject* m = PyObject_GetAttrString(q.self.ptr(), p.method.c_str());
        PyObject* r = m ? PyObject_Call(m, p.args.ptr(), p.kw.is_none() ? nullptr : p.kw.ptr()) : nullptr;
        Py_XDECREF(m);
        if (r) Py_DECREF(r);
        else printException();
    }
}

// Runs every pending call of one toolkit, on the GUI thread.
void drain(Toolkit tk) {
    std::deque<PyObject*> batch;
    std::deque<PyObject*> keep;
    for (PyObject* k : st().order) (st().queues[k].tk == tk ? batch : keep).push_back(k);
    st().order.swap(keep);
    for (PyObject* k : batch) {
        auto it = st().queues.find(k);
        if (it == st().queues.end()) continue;
        Queue q = std::move(it->second);
        st().queues.erase(it);
        runQueue(q);
    }
}

py::object tkPumpTick() {
    drain(TK);
    State& s = st();
    if (s.tkRoot.is_none()) return none();
    try {
        s.tkRoot.attr("after")(PUMP_MS, s.tkPump);
    } catch (py::error_already_set&) {
        PyErr_Clear();  // the root is gone: the next control starts a new pump
        s.tkRoot = py::none();
    }
    return none();
}

py::object qtDrain(py::handle) {
    st().qtScheduled = false;
    drain(QT);
    return none();
}

py::object carrier() {
    State& s = st();
    if (s.qtCarrier) return s.qtCarrier;
    py::object core = import("PyQt5.QtCore");
    py::object app = core.attr("QCoreApplication").attr("instance")();
    if (app.is_none())
        raise(PyExc_RuntimeError,
              "a Qt control was called from a worker thread before the QApplication was created");
    py::dict ns;
    ns["__module__"] = py::str("vexa");
    ns["carry"] = core.attr("pyqtSignal")();
    ns["drain"] = makeFunction("drain", "HandOver.drain", body(qtDrain), {"self"}, GUARD, PyEval_GetBuiltins(),
                               py::str("vexa"));
    py::object qobject = core.attr("QObject");
    py::object meta = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(Py_TYPE(qobject.ptr())));
    py::object o = meta(py::str("HandOver"), py::make_tuple(qobject), ns)();
    if (s.qtCarrier) return s.qtCarrier;  // made meanwhile by another thread
    if (!o.attr("thread")().is(app.attr("thread")())) o.attr("moveToThread")(app.attr("thread")());
    o.attr("carry").attr("connect")(o.attr("drain"), core.attr("Qt").attr("QueuedConnection"));
    s.qtCarrier = o;
    return o;
}

void enqueue(Toolkit tk, py::handle self, const std::string& method, py::object args, py::object kw, bool add) {
    State& s = st();
    if (tk == QT) carrier();  // the clear error comes before anything is queued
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
    if (tk == QT && !s.qtScheduled) {
        s.qtScheduled = true;
        carrier().attr("carry").attr("emit")();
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

void tkStartPump(py::handle widget) {
    State& s = st();
    if (s.tkRoot && !s.tkRoot.is_none()) {
        try {
            if (truthy(s.tkRoot.attr("winfo_exists")())) return;
        } catch (py::error_already_set&) {
            PyErr_Clear();
        }
    }
    if (!s.tkPump)
        s.tkPump = makeFunction("pump", "pump", body(+[]() { return tkPumpTick(); }), {}, Policy(),
                                PyEval_GetBuiltins(), py::str("vexa"));
    s.tkRoot = widget.attr("_root")();
    s.tkRoot.attr("after")(PUMP_MS, s.tkPump);
}

void qtPrepare() { carrier(); }

size_t pendingCalls(py::handle self) {
    if (self) return pendingOf(self.ptr());
    size_t n = 0;
    for (auto& q : st().queues) n += q.second.calls.size();
    return n;
}

}  // namespace vx
