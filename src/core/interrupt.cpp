// Ctrl-C in a Qt application: a KeyboardInterrupt reaching a guarded entry
// point quits every event loop of the GUI thread and is raised again once
// they have returned, in the code that ran the loop (app.exec_()).
#include "record.h"

namespace vx {

namespace {

struct Held {
    PyObject *type = nullptr, *value = nullptr, *tb = nullptr;
    bool armed = false;
};
Held& held() {
    static Held* h = new Held();  // never destroyed: outlives the interpreter's objects
    return *h;
}

py::object qtCore() {
    PyObject* m = PyImport_GetModule(py::str("PyQt5.QtCore").ptr());
    if (!m) {
        PyErr_Clear();
        return py::object();
    }
    return py::reinterpret_steal<py::object>(m);
}

// Runs as an interpreter pending call on the main thread: raises the held
// exception once no event loop of the thread runs, else asks again.
int raiseHeld(void*) {
    Held& h = held();
    h.armed = false;
    if (!h.type) return 0;
    py::object core = qtCore();
    if (core) {
        try {
            int level = py::cast<int>(core.attr("QThread").attr("currentThread")().attr("loopLevel")());
            if (level > 0) {
                h.armed = Py_AddPendingCall(raiseHeld, nullptr) == 0;
                if (h.armed) return 0;
            }
        } catch (py::error_already_set&) {
            // no answer: raise now
        }
    }
    PyErr_Restore(h.type, h.value, h.tb);
    h.type = h.value = h.tb = nullptr;
    return -1;
}

}  // namespace

bool interruptEventLoop() {
    if (!PyErr_ExceptionMatches(PyExc_KeyboardInterrupt)) return false;
    py::object core = qtCore();
    if (!core) return false;
    PyObject *type, *value, *tb;
    PyErr_Fetch(&type, &value, &tb);
    try {
        py::object app = core.attr("QCoreApplication");
        if (app.attr("instance")().is_none()) {
            PyErr_Restore(type, value, tb);
            return false;
        }
        app.attr("exit")(130);
    } catch (py::error_already_set&) {
        // the loops could not be asked to quit: the exception leaves as it is
        PyErr_Restore(type, value, tb);
        return false;
    }
    Held& h = held();
    if (h.type) {  // an earlier interrupt not raised yet: that one is raised
        Py_XDECREF(type);
        Py_XDECREF(value);
        Py_XDECREF(tb);
    } else {
        PyErr_NormalizeException(&type, &value, &tb);
        if (tb) PyException_SetTraceback(value, tb);
        h.type = type;
        h.value = value;
        h.tb = tb;
    }
    if (!h.armed) h.armed = Py_AddPendingCall(raiseHeld, nullptr) == 0;
    return true;
}

}  // namespace vx
