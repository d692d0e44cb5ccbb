// Thread classes several modules expose under the same name.  Each module calls
// the definer at the position its own table of definitions gives.
#pragma once
#include "vexa.h"

namespace vx {

// The longest period in ms a worker's sleep takes (time.sleep refuses some
// 9.2e12 ms and more): about 31 years.
constexpr double kLongestPeriod = 1e12;

// class timeIntervalThread(threading.Thread): calls fun() every msec ms until st != 0.
// Reads the module globals threading and time.
void defTimeIntervalThread(Module& m);

// Registers an exit hook: running threads of the module's class cls get
// _atExit and st = 1, and are given half a second to leave their run.
void stopWorkersAtExit(Module& m, const char* cls);

// class runCMD(threading.Thread): runs one command line through the shell.
// Reads the module globals threading and subprocess.
void defRunCMD(Module& m);

}  // namespace vx
