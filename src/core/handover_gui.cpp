// The GUI side of the hand-over: a round runs the calls its toolkit's
// controls had pending when it began; a setter called on the GUI thread
// first runs its control's calls not yet run.  Calls run on what was moved
// out of the shared queues (see handover.h).
#include "handover.h"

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
// declared widget is known destroyed (the toolkit's verdict on the first one
// it knows; for a list of widgets, on its first one).  A check that fails is
// reported and counts as destroyed.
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

void done(Pending& p) {
    if (!p.ticket) return;
    p.ticket->stage = Stage::done;
    changed();
}

// Runs q's calls from the front, each one taken off before it runs, so a
// call made on the GUI thread meanwhile finds only the calls after it.  A
// KeyboardInterrupt stops and leaves the rest in q.  q was moved out of the
// shared state: Python runs here.
void runCalls(Queue& q) {
    int (*alive)(py::handle) = nullptr;
    {
        Section sec;
        sec.s.running.push_back(q.self.ptr());
        alive = sec.s.hooks[q.tk].alive;
    }
    struct Pop {
        ~Pop() {
            Section sec;
            sec.s.running.pop_back();
        }
    } pop;
    if (!widgetAlive(q, alive)) {
        for (Pending& p : q.calls) done(p);
        q.calls.clear();
        return;
    }
    while (!q.calls.empty()) {
        Pending p = std::move(q.calls.front());
        q.calls.pop_front();
        PyObject* m = PyObject_GetAttrString(q.self.ptr(), p.method.c_str());
        PyObject* r = m ? PyObject_Call(m, p.args.ptr(), p.kw.is_none() ? nullptr : p.kw.ptr()) : nullptr;
        Py_XDECREF(m);
        done(p);
        if (r) {
            Py_DECREF(r);
        } else if (PyErr_ExceptionMatches(PyExc_KeyboardInterrupt)) {
            throw py::error_already_set();
        } else {
            printException();
        }
    }
}

// Whatever leaves the round, its untaken calls go back and the next round
// can be scheduled.
struct EndOfRound {
    Toolkit tk;
    ~EndOfRound() {
        void (*later)() = nullptr;
        {
            Section sec;
            State& s = sec.s;
            putBack(sec, tk);
            s.inRound[tk] = false;
            s.scheduled[tk] = false;
            if (anyQueued(s, tk) && s.hooks[tk].later) {
                later = s.hooks[tk].later;
                s.scheduled[tk] = true;
            }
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
                sec.s.scheduled[tk] = false;
            }
            e.restore();
            printException();
        }
        PyErr_Restore(et, ev, etb);
    }
};

}  // namespace

void drainHandedOver(Toolkit tk) {
    size_t count = 0;
    {
        Section sec;
        State& s = sec.s;
        if (s.inRound[tk]) return;  // a round runs: the calls wait for the next one
        s.scheduled[tk] = true;     // calls queued during the round wait for the next one
        s.inRound[tk] = true;
        std::deque<PyObject*> order, keep;
        order.swap(s.order);
        for (PyObject* k : order) {
            Queue* q = sec.queue(k);
            if (!q) continue;
            if (q->tk == tk) {
                s.round[tk].push_back(takeCalls(sec, *q, false));
                if (q->calls.empty()) {
                    sec.keep(std::move(*q));
                    s.queues.erase(k);
                    continue;
                }
            }
            keep.push_back(k);
        }
        s.order.swap(keep);
        count = s.round[tk].size();
    }
    EndOfRound end{tk};
    changed(tk, true);  // the calls are taken: their workers go on while the round runs them
    for (size_t i = 0; i < count; ++i) {
        Queue q;
        {
            Section sec;
            if (i >= sec.s.round[tk].size()) break;
            q = std::move(sec.s.round[tk][i]);
            sec.s.round[tk][i].calls.clear();
        }
        try {
            runCalls(q);
        } catch (...) {
            Section sec;
            if (i < sec.s.round[tk].size()) sec.s.round[tk][i] = std::move(q);
            throw;
        }
    }
}

void runPendingCalls(PyObject* self) {
    Queue q;
    {
        Section sec;
        State& s = sec.s;
        if (s.queues.empty() && s.round[0].empty() && s.round[1].empty() && s.round[2].empty()) return;
        for (PyObject* k : s.running)
            if (k == self) return;  // a handed-over call of self runs: its own calls go on
        for (auto& round : s.round) {
            for (Queue& r : round) {
                if (r.self.ptr() == self && !r.calls.empty()) {
                    q = takeCalls(sec, r, true);
                    break;
                }
            }
        }
        if (Queue* mine = sec.queue(self)) {
            Queue more = takeCalls(sec, *mine, true);
            sec.dropQueue(self);
            if (!q.self) q.self = more.self, q.tk = more.tk;
            for (Pending& p : more.calls) q.calls.push_back(std::move(p));
            sec.keep(std::move(more));
        }
    }
    if (!q.self || q.calls.empty()) return;
    changed();
    try {
        runCalls(q);
    } catch (...) {
        // A KeyboardInterrupt drops the rest (the caller ends with it): their
        // workers wait no more.
        for (Pending& p : q.calls) done(p);
        throw;
    }
}

}  // namespace vx
