// The exit status a Ctrl-C leaves (interrupt.h): 130 for a KeyboardInterrupt
// that ended the script, whenever it came; the status the script ended with
// for one the script caught.  And one the interpreter dropped in a report,
// sent again.
#include <dlfcn.h>

#include <chrono>
#include <csignal>
#include <cstring>

#include "handover.h"
#include "interrupt.h"

namespace vx::interrupt {

namespace {

// After everything the interpreter's exit runs: the end by SIGINT its main
// chooses for a KeyboardInterrupt the script let out.
void endBySigint() {
    std::signal(SIGINT, SIG_DFL);
    std::raise(SIGINT);
}

// Reports of the interpreter (an audit hook): a KeyboardInterrupt it shows
// uncaught ends the script.  An exit handler's error and one in threading's
// shutdown go to sys.unraisablehook, the rest to sys.excepthook.  The hook
// only reads; what it asks may fail quietly.
int shownUncaught(const char* event, PyObject* args, void*) {
    bool unraisable = std::strcmp(event, "sys.unraisablehook") == 0;
    if (!unraisable && std::strcmp(event, "sys.excepthook") != 0) return 0;
    if (!PyTuple_Check(args) || PyTuple_GET_SIZE(args) < 2) return 0;
    PyObject *et, *ev, *etb;
    PyErr_Fetch(&et, &ev, &etb);
    PyObject* arg = PyTuple_GET_ITEM(args, 1);
    PyObject* type = unraisable ? PyObject_GetAttrString(arg, "exc_type") : (Py_INCREF(arg), arg);
    if (type && PyType_Check(type) &&
        PyType_IsSubtype(reinterpret_cast<PyTypeObject*>(type),
                         reinterpret_cast<PyTypeObject*>(PyExc_KeyboardInterrupt)))
        endsScript();
    Py_XDECREF(type);
    PyErr_Clear();
    PyErr_Restore(et, ev, etb);
    return 0;
}

// The report of a dropped one, held until the report lets it go, and when
// it came.
PyObject* dropped = nullptr;
std::chrono::steady_clock::time_point droppedAt;

// A hook of the script's that keeps the report's arguments: sent again
// after this all the same.
constexpr auto kReportTime = std::chrono::milliseconds(100);

// Sends the dropped one again once its report is done: the report's own
// printing runs Python and looks for signals, where it would be dropped again.
int resendAfterReport(void*) {
    if (!dropped) return 0;
    // the report still holds its arguments
    if (Py_REFCNT(dropped) > 1 && std::chrono::steady_clock::now() < droppedAt + kReportTime) {
        Py_AddPendingCall(resendAfterReport, nullptr);
        return 0;
    }
    Py_CLEAR(dropped);
    PyErr_SetInterrupt();
    return 0;
}

// An audit hook: it only reads and asks for a pending call; what it asks may
// fail quietly.
int droppedInReport(const char* event, PyObject* args, void*) {
    if (std::strcmp(event, "sys.unraisablehook") != 0 || !onMainThread() || dropped || handover::mainEnded() ||
        !PyTuple_Check(args) || PyTuple_GET_SIZE(args) < 2)
        return 0;
    PyObject *et, *ev, *etb;
    PyErr_Fetch(&et, &ev, &etb);
    PyObject* report = PyTuple_GET_ITEM(args, 1);
    PyObject* value = PyObject_GetAttrString(report, "exc_value");
    if (takeDropped(value)) {
        Py_INCREF(report);
        dropped = report;
        droppedAt = std::chrono::steady_clock::now();
        if (Py_AddPendingCall(resendAfterReport, nullptr) != 0) Py_CLEAR(dropped);
    }
    Py_XDECREF(value);
    PyErr_Clear();
    PyErr_Restore(et, ev, etb);
    return 0;
}

}  // namespace

void watchDropped() {
    if (PySys_AddAuditHook(droppedInReport, nullptr) < 0) dropException();  // (other hooks may refuse it)
}

void endsScript() {
    static int* flag = static_cast<int*>(dlsym(RTLD_DEFAULT, "_Py_UnhandledKeyboardInterrupt"));
    static bool registered = false;
    if (flag)
        *flag = 1;
    else if (!registered)
        registered = Py_AtExit(endBySigint) == 0;
}

void raising() {
    static bool watching = false;
    if (handover::mainEnded() && !watching) watching = PySys_AddAuditHook(shownUncaught, nullptr) == 0;
}

}  // namespace vx::interrupt
