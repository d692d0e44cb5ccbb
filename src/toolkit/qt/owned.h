// The Qt objects the package made are released while their application and
// its thread live: at the interpreter's exit, before PyQt's own clean-up
// (which runs later, as atexit calls the hooks registered last first) and
// before the finalisation frees what a script left in reference cycles (a
// window run twice by runpy, as an IDE does).  A widget Qt deletes after its
// application is gone starts timers in a thread with no event loop and
// prints "QBasicTimer can only be used with threads started with QThread".
#pragma once
#include "../../core/vexa.h"

namespace vx::qt {

// Records a QObject the package made in this process under the current
// application (None, other objects, applications, and anything made while no
// application exists are ignored), held weakly.
void own(py::handle obj);
// Deletes every recorded object of this process that still lives and whose
// application still lives, on the application's thread while an application
// exists; otherwise nothing.
void releaseOwned();
// Registers releaseOwned with atexit, once.
void releaseOwnedAtExit();

}  // namespace vx::qt
