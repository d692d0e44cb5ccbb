// The process's state (process.h) and the one place a forked child learns
// that it was forked.  The reset runs inside fork() (pthread_atfork, set
// once for the process by the copy that made the state), before any Python
// runs in the child: the forking thread becomes the main thread, every part
// is made again, then the modules' own resets run.  The Python resets run
// once Python runs again (os.register_at_fork), in the order registered.
#include "process.h"

#include <pthread.h>

#include <atomic>
#include <vector>

namespace vx {

namespace process {

namespace {

struct Process {
    std::atomic<unsigned long> main{0};
    std::atomic<uint64_t> forks{0};
    bool offMain = false;  // forked by a thread other than the parent's main one
    void* parts[PARTS] = {};
    void* (*remake[PARTS])(void*) = {};
    std::vector<void (*)()> native;  // each module's own resets
    std::vector<void (*)()> python;
    bool pythonHooked = false;
};

const char* const KEY = "vexa.process";
Process* proc = nullptr;  // this copy's link; the state is never destroyed (a child may fork at exit)

void childReset() {
    Process& p = *proc;
    unsigned long me = PyThread_get_thread_ident();
    p.offMain = me != p.main.load();
    p.main = me;
    ++p.forks;
    for (int i = 0; i < PARTS; ++i)
        if (p.parts[i]) p.parts[i] = p.remake[i](p.parts[i]);
    for (void (*fn)() : p.native) fn();
}

py::object runPython() {
    for (void (*fn)() : proc->python) fn();
    return none();
}

}  // namespace

void link() {
    if (proc) return;
    PyObject* dict = PyInterpreterState_GetDict(PyInterpreterState_Get());
    PyObject* found = dict ? PyDict_GetItemString(dict, KEY) : nullptr;
    if (found) {
        proc = static_cast<Process*>(PyCapsule_GetPointer(found, KEY));
        if (!proc) throw py::error_already_set();
        return;
    }
    if (!dict) raise(PyExc_RuntimeError, "vexa: the interpreter has no state dict");
    unsigned long main = py::cast<unsigned long>(import("threading").attr("main_thread")().attr("ident"));
    auto* made = new Process();
    made->main = main;
    py::object cap = check(PyCapsule_New(made, KEY, nullptr));
    if (PyDict_SetItemString(dict, KEY, cap.ptr()) < 0) throw py::error_already_set();
    proc = made;
    pthread_atfork(nullptr, nullptr, childReset);
}

unsigned long mainThread() { return proc ? proc->main.load(std::memory_order_relaxed) : 0; }

bool forkedOffMain() { return proc && proc->offMain; }

uint64_t generation() { return proc ? proc->forks.load(std::memory_order_relaxed) : 0; }

void* part(Part which, void* (*make)(), void* (*remake)(void*)) {
    if (!proc) link();
    Process& p = *proc;
    if (!p.parts[which]) {
        if (!p.remake[which]) p.remake[which] = remake;
        p.parts[which] = make();
    }
    return p.parts[which];
}

void* made(Part which) { return proc ? proc->parts[which] : nullptr; }

}  // namespace process

void afterForkInChild(void (*fn)()) {
    process::link();
    auto& v = process::proc->native;
    for (void (*known)() : v)
        if (known == fn) return;
    v.push_back(fn);
}

void afterForkInChildPython(void (*fn)()) {
    process::link();
    process::Process& p = *process::proc;
    for (void (*known)() : p.python)
        if (known == fn) return;
    if (!p.pythonHooked) {
        py::dict kw;
        kw["after_in_child"] = makeFunction("_vexaForked", "_vexaForked", body(process::runPython), {}, Policy(),
                                            PyEval_GetBuiltins(), py::str("vexa"));
        import("os").attr("register_at_fork")(**kw);
        p.pythonHooked = true;
    }
    p.python.push_back(fn);
}

}  // namespace vx
