// Python's wake-up file descriptor, watched by the main thread's outermost Qt
// event loop so that signal handlers run while it is idle (wakeup.cpp).
#pragma once
#include "../../core/vexa.h"

namespace vx::qt {

// The outermost loop starts (true: the descriptor is set and watched) or has
// returned (false: the one set before is set again).  Raises nothing.
void watchWakeup(bool entering);

}  // namespace vx::qt
