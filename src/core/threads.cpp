// timeIntervalThread and runCMD: worker threads with C++ bodies.
#include "threads.h"

using namespace pybind11::literals;

namespace vx {

namespace {

PyObject* global(PyObject* globals, const char* name) {  // borrowed
    PyObject* o = PyDict_GetItemString(globals, name);
    if (!o) o = PyDict_GetItemString(PyEval_GetBuiltins(), name);
    if (!o) PyErr_Format(PyExc_NameError, "name '%s' is not defined", name);
    return o;
}

// The worker loop.  Written on the bare C API with no C++ object alive across
// the sleep or the call of fun: a daemon thread that wakes while the
// interpreter shuts down is ended from inside the GIL acquisition, and the
// unwinding of its stack must not run destructors that touch Python objects.
py::object timeIntervalRun(Call& c, py::handle selfHandle) {
    PyObject* self = selfHandle.ptr();
    PyObject* zero = PyLong_FromLong(0);
    PyObject* thousand = PyLong_FromLong(1000);
    bool ok = zero && thousand;
    while (ok) {
        // The flag is tested before each sleep: a stop during a sleep is followed by one more call.
        PyObject* st = PyObject_GetAttrString(self, "st");
        if (!st) {
            ok = false;
            break;
        }
        int running = PyObject_RichCompareBool(st, zero, Py_EQ);
        Py_DECREF(st);
        if (running <= 0) {
            ok = running == 0;
            break;
        }
        PyObject* msec = PyObject_GetAttrString(self, "msec");
        PyObject* secs = msec ? PyNumber_TrueDivide(msec, thousand) : nullptr;
        Py_XDECREF(msec);
        PyObject* time = secs ? global(c.globals().ptr(), "time") : nullptr;
        PyObject* sleep = time ? PyObject_GetAttrString(time, "sleep") : nullptr;
        PyObject* r = sleep ? PyObject_CallOneArg(sleep, secs) : nullptr;
        Py_XDECREF(sleep);
        Py_XDECREF(secs);
        if (!r) {
            ok = false;
            break;
        }
        Py_DECREF(r);
        // Stopped by the exit hook below: no last call.
        PyObject* exiting = PyObject_GetAttrString(self, "_atExit");
        if (exiting) {
            Py_DECREF(exiting);
            break;
        }
        if (!PyErr_ExceptionMatches(PyExc_Exception)) {
            ok = false;
            break;
        }
        PyErr_Clear();
        PyObject* fun = PyObject_GetAttrString(self, "fun");
        r = fun ? PyObject_CallNoArgs(fun) : nullptr;
        Py_XDECREF(fun);
        if (!r) {
            ok = false;
            break;
        }
        Py_DECREF(r);
    }
    Py_XDECREF(zero);
    Py_XDECREF(thousand);
    if (!ok) throw py::error_already_set();
    return none();
}

// Runs f again while a Ctrl-C cuts it short: the exit hook's work is done
// first (the script has ended already).
template <class F>
auto throughCtrlC(F f) {
    for (;;) {
        try {
            return f();
        } catch (py::error_already_set& e) {
            if (!e.matches(PyExc_KeyboardInterrupt)) throw;
        }
    }
}

// Registered with atexit: running workers are told to stop without a last call
// and given a moment to leave a call in progress, so none is still inside a
// C++ method when the interpreter shuts down.  A Ctrl-C during the joins
// comes once the script has ended already: every worker is still joined,
// and the exit goes on with the status the script ended with, with no
// second traceback.
py::object stopWorkersHook(Call& c, py::handle clsName) {
    py::object threading = c.g("threading");
    py::object cls = c.g(std::string(py::str(clsName)).c_str());
    py::list workers;
    py::object current = throughCtrlC([&] { return threading.attr("current_thread")(); });
    for (py::handle t : throughCtrlC([&] { return threading.attr("enumerate")(); })) {
        int isWorker = PyObject_IsInstance(t.ptr(), cls.ptr());
        if (isWorker < 0) throw py::error_already_set();
        if (!isWorker || t.ptr() == current.ptr()) continue;
        t.attr("_atExit") = true;
        t.attr("st") = 1;
        workers.append(t);
    }
    py::object monotonic = import("time").attr("monotonic");
    double deadline = py::cast<double>(monotonic()) + 0.5;
    for (py::handle t : workers)
        throughCtrlC([&] {  // a Ctrl-C cuts a join short: it goes on for the time left
            double left = deadline - py::cast<double>(monotonic());
            if (left > 0) t.attr("join")(left);
        });
    return none();
}

}  // namespace

void defTimeIntervalThread(Module& m) {
    py::object thread = m.dict["threading"].attr("Thread");
    m.cls("timeIntervalThread", py::make_tuple(thread))
        .def("__init__",
             [](Call& c, py::handle self, py::handle msec, py::handle fun) {
                 // A daemon: a worker still ticking never keeps the interpreter from exiting.
                 c.g("threading").attr("Thread").attr("__init__")(self, "daemon"_a = true);
                 self.attr("st") = 0;
                 self.attr("msec") = msec;
                 self.attr("fun") = fun;
             },
             {"self", P("msec").atLeast(0, kLongestPeriod), P("fun").any()})
        .def("run", timeIntervalRun, {"self"}, LOOP)
        .make();
    stopWorkersAtExit(m, "timeIntervalThread");
}

void stopWorkersAtExit(Module& m, const char* cls) {
    py::object hook = makeFunction("stopWorkersAtExit", "stopWorkersAtExit", body(stopWorkersHook), {{"cls", cls}},
                                   NONE, m.dict, py::str(m.name));
    m.import("atexit").attr("register")(hook);
}

void defRunCMD(Module& m) {
    py::object thread = m.dict["threading"].attr("Thread");
    m.cls("runCMD", py::make_tuple(thread))
        .def("__init__",
             [](Call& c, py::handle self, py::handle cmd) {
                 c.g("threading").attr("Thread").attr("__init__")(self);
                 self.attr("cmd") = cmd;
             },
             {"self", P("cmd").any()})  // subprocess reads it (a text or a list)
        .def("run",
             [](Call& c, py::handle self) {
                 // Running a command line through the shell is this class's job.
                 c.g("subprocess").attr("call")(self.attr("cmd"), "shell"_a = true);
             },
             {"self"})
        .make();
}

}  // namespace vx
