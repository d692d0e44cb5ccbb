// Setter calls made off the GUI thread are run on the GUI thread instead.
// Only the latest pending call per (control, method) is kept: a fast worker
// never builds up a backlog of redraws.
#include "vexa.h"

using namespace pybind11::literals;

namespace vx {

namespace {

// (id(self), method) -> (self, method, args); touched only with the GIL held.
py::dict& pending() {
    static py::dict* d = new py::dict();
    return *d;
}

py::object pendingKey(py::handle self, const char* method) {
    return py::make_tuple(py::int_(reinterpret_cast<uintptr_t>(self.ptr())), py::str(method));
}

// Stores the call; returns true when a call for this key was already waiting.
bool storePending(py::handle self, const char* method, Args& a, py::object& key) {
    key = pendingKey(self, method);
    bool waiting = pending().contains(key);
    py::tuple args(a.size() - 1);
    for (size_t i = 1; i < a.size(); ++i) args[i - 1] = a[i];
    pending()[key] = py::make_tuple(py::reinterpret_borrow<py::object>(self), py::str(method), args);
    return waiting;
}

py::object runPending(Args& a) {
    py::object key = py::reinterpret_borrow<py::object>(a[0]);
    if (!pending().contains(key)) return none();
    py::tuple call = pending()[key];
    PyDict_DelItem(pending().ptr(), key.ptr());
    py::object method = call[0].attr(call[1]);
    PyObject* r = PyObject_Call(method.ptr(), call[2].ptr(), nullptr);
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

py::object& drainFunction() {
    static py::object* f = new py::object(
        makeFunction("runPending", "runPending", runPending, {"key"}, NONE, PyEval_GetBuiltins(), py::str("vexa")));
    return *f;
}

// Qt: one QObject living in the GUI thread whose queued signal carries keys.
py::object& qtCarrier() {
    static py::object* obj = nullptr;
    if (obj) return *obj;
    py::object core = py::reinterpret_steal<py::object>(PyImport_ImportModule("PyQt5.QtCore"));
    if (!core) throw py::error_already_set();
    py::dict ns;
    ns["__module__"] = py::str("vexa");
    ns["carry"] = core.attr("pyqtSignal")(builtin("object"));
    py::object drain = makeFunction(
        "drain", "drain", [](Args& a) -> py::object {
            Args key(&a.v(1), 1, a.globals().ptr());
            return runPending(key);
        },
        {"self", "key"}, GUARD, PyEval_GetBuiltins(), py::str("vexa"));
    ns["drain"] = py::reinterpret_steal<py::object>(PyInstanceMethod_New(drain.ptr()));
    py::object qobject = core.attr("QObject");
    py::object meta = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(Py_TYPE(qobject.ptr())));
    py::object cls = meta(py::str("HandOver"), py::make_tuple(qobject), ns);
    py::object o = cls();
    py::object app = core.attr("QCoreApplication").attr("instance")();
    if (!app.is_none()) o.attr("moveToThread")(app.attr("thread")());
    // A bound method of the carrier: delivery happens in the carrier's (GUI) thread.
    o.attr("carry").attr("connect")(o.attr("drain"), core.attr("Qt").attr("QueuedConnection"));
    obj = new py::object(o);
    return *obj;
}

}  // namespace

bool tkHandOver(py::handle widget, py::handle self, const char* method, Args& a) {
    if (onMainThread()) return false;
    py::object key;
    if (storePending(self, method, a, key)) return true;
    try {
        widget.attr("after_idle")(drainFunction(), key);
    } catch (...) {
        PyDict_DelItem(pending().ptr(), key.ptr());
        throw;
    }
    return true;
}

bool qtHandOver(py::handle self, const char* method, Args& a) {
    if (onMainThread()) return false;
    py::object key;
    if (storePending(self, method, a, key)) return true;
    try {
        qtCarrier().attr("carry").attr("emit")(key);
    } catch (...) {
        PyDict_DelItem(pending().ptr(), key.ptr());
        throw;
    }
    return true;
}

}  // namespace vx
