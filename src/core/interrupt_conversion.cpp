// A Ctrl-C a library dropped in a call's checks (interrupt.h), and lookups
// that drop only errors, never an interrupt.
#include "interrupt.h"

namespace vx {

namespace interrupt {

Conversion::Conversion() : c_(onMainThread() ? &converting() : nullptr), raised_(0) {
    if (!c_) return;
    ++c_->depth;
    raised_ = c_->raised;
}

Conversion::~Conversion() {
    if (!c_ || c_ != &converting()) return;  // (a forked child's state is new)
    if (c_->depth > 0 && --c_->depth == 0 && c_->last) {
        PyObject *et, *ev, *etb;
        PyErr_Fetch(&et, &ev, &etb);
        Py_CLEAR(c_->last);
        PyErr_Restore(et, ev, etb);
    }
}

void Conversion::end() {
    if (!c_ || c_ != &converting()) return;
    Converting& c = *c_;
    if (c.raised == raised_ || !c.last) return;
    if (PyErr_Occurred() && PyErr_ExceptionMatches(PyExc_KeyboardInterrupt)) return;  // one leaves
    // dropped when no one but the rule holds it (kept by the script otherwise)
    if (Py_REFCNT(c.last) > 1 + heldByTheRule(c.last)) return;
    PyObject *et, *ev, *etb;
    PyErr_Fetch(&et, &ev, &etb);
    if (et) {  // what the checks gave without it: its context
        PyErr_NormalizeException(&et, &ev, &etb);
        if (etb) PyException_SetTraceback(ev, etb);
        PyException_SetContext(c.last, ev);  // steals ev
        Py_DECREF(et);
        Py_XDECREF(etb);
    }
    raising();
    PyErr_Restore(Py_NewRef(reinterpret_cast<PyObject*>(Py_TYPE(c.last))), Py_NewRef(c.last),
                  PyException_GetTraceback(c.last));
    throw py::error_already_set();
}

}  // namespace interrupt

void dropException() {
    if (!PyErr_ExceptionMatches(PyExc_Exception)) throw py::error_already_set();
    PyErr_Clear();
}

bool hasattr(py::handle o, const char* name) { return vx::hasattr(o, py::str(name)); }

bool hasattr(py::handle o, py::handle name) {
    PyObject* v = PyObject_GetAttr(o.ptr(), name.ptr());
    if (!v) dropException();
    Py_XDECREF(v);
    return v != nullptr;
}

py::object getattr(py::handle o, const char* name, py::handle def) {
    PyObject* v = PyObject_GetAttrString(o.ptr(), name);
    if (v) return py::reinterpret_steal<py::object>(v);
    dropException();
    return py::reinterpret_borrow<py::object>(def);
}

}  // namespace vx
