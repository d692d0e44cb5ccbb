// Helpers this module shares with other modules, at their places in the module.
#include "../core/pypath.h"
#include "../core/threads.h"

VX_DEFINE(vexaDSP, 2200, runCMD) { vx::defRunCMD(m); }
VX_DEFINE(vexaDSP, 3200, timeIntervalThread) { vx::defTimeIntervalThread(m); }
VX_DEFINE(vexaDSP, 3900, getPythonPath) { vx::defGetPythonPath(m); }
VX_DEFINE(vexaDSP, 3901, getIDLEPath) { vx::defGetIDLEPath(m); }
