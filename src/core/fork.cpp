// The one place a forked child learns that it was forked.  The native
// resets run inside fork() (pthread_atfork), before any Python runs in the
// child; the Python ones once Python runs again (os.register_at_fork), in
// the order they were registered.  Each module's copy of this layer keeps
// its own lists.
#include <pthread.h>

#include <vector>

#include "vexa.h"

namespace vx {

namespace {

std::vector<void (*)()>& native() {
    static auto* v = new std::vector<void (*)()>();  // never destroyed: a child may fork at exit
    return *v;
}

std::vector<void (*)()>& python() {
    static auto* v = new std::vector<void (*)()>();
    return *v;
}

void runNative() {
    for (void (*fn)() : native()) fn();
}

py::object runPython() {
    for (void (*fn)() : python()) fn();
    return none();
}

}  // namespace

void afterForkInChild(void (*fn)()) {
    for (void (*known)() : native())
        if (known == fn) return;
    if (native().empty()) pthread_atfork(nullptr, nullptr, runNative);
    native().push_back(fn);
}

void afterForkInChildPython(void (*fn)()) {
    for (void (*known)() : python())
        if (known == fn) return;
    if (python().empty()) {
        py::dict kw;
        kw["after_in_child"] = makeFunction("_vexaForked", "_vexaForked", body(runPython), {}, Policy(),
                                            PyEval_GetBuiltins(), py::str("vexa"));
        import("os").attr("register_at_fork")(**kw);
    }
    python().push_back(fn);
}

}  // namespace vx
