// Qt back end of matplotlib at import, with the deferred switch when there is no display.
#include "backend.h"

#include <dlfcn.h>

#include <atomic>
#include <cstring>

// This file's own names, apart from those of the files built with it.
namespace unit_backend {

namespace {

std::atomic<bool> switchPending{false};

// Runs in the main thread, from the interpreter's pending calls, once the
// QApplication's constructor has returned.  An error is printed, not raised
// into the code it interrupts; a KeyboardInterrupt is raised again after.
int switchNow(void*) {
    if (!switchPending.exchange(false)) return 0;
    try {
        py::object app = vx::import("PyQt5.QtWidgets").attr("QApplication");
        if (!PyObject_IsInstance(app.attr("instance")().ptr(), app.ptr())) {
            switchPending = true;  // a QCoreApplication only: wait for a GUI one
            return 0;
        }
        vx::import("matplotlib").attr("use")("Qt5Agg");  // the import's own step, now with an application
    } catch (py::error_already_set& e) {
        e.restore();
        vx::printException();
    }
    return 0;
}

// Called by Qt inside every QCoreApplication constructor: no Python here.
void onApplication() {
    if (switchPending) Py_AddPendingCall(switchNow, nullptr);
}

// qAddPreRoutine of the Qt core library that PyQt5 has loaded.
bool addPreRoutine() {
    static bool added = [] {
        void* lib = dlopen("libQt5Core.so.5", RTLD_LAZY | RTLD_NOLOAD);
        void* sym = lib ? dlsym(lib, "_Z14qAddPreRoutinePFvvE") : nullptr;
        if (!sym) return false;
        void (*add)(void (*)());
        std::memcpy(&add, &sym, sizeof add);
        add(onApplication);
        return true;
    }();
    return added;
}

bool noDisplay() {
    py::object cbook = vx::import("matplotlib.cbook");
    py::object fw = cbook.attr("_get_running_interactive_framework")();
    return !fw.is_none() && py::str(fw).cast<std::string>() == "headless";
}

}  // namespace

}  // namespace unit_backend

void selectQtBackend(vx::Module& m) {
    try {
        m.dict["matplotlib"].attr("use")("Qt5Agg");
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ImportError) || !unit_backend::noDisplay()) throw;
        unit_backend::switchPending = true;
        unit_backend::addPreRoutine();
    }
}
