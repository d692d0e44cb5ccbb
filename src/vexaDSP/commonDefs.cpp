// Helpers this module shares with other modules, at their places in the module.
#include "../core/threads.h"
#include "../shared/pypath.h"

VX_DEFINE(vexaDSP, runCMD) { vx::defRunCMD(m); }
VX_DEFINE(vexaDSP, timeIntervalThread) { vx::defTimeIntervalThread(m); }
VX_DEFINE(vexaDSP, getPythonPath) { vx::defGetPythonPath(m); }
VX_DEFINE(vexaDSP, getIDLEPath) { vx::defGetIDLEPath(m); }
