// The Qt half of the Ctrl-C rule (src/core/interrupt.h): PyQt's event-loop
// hooks count the main thread's loops and quit them (loops.cpp), and
// Python's wake-up file descriptor, watched by the outermost loop, lets
// signal handlers run while it is idle (wakeup.cpp).
#pragma once
#include "../../core/vexa.h"

namespace vx::qt {

// Sets PyQt's event-loop hooks (chaining those set before) and vexa's SIGINT
// handler, and tells the rule how to ask Qt's loops.  Once per process.
// outermost (may be null) is called on the main thread as its outermost loop
// starts (true) and once it has returned (false); it raises nothing.
void installEventLoopHooks(void (*outermost)(bool entering) = nullptr);

// The outermost loop starts (true: the descriptor is set and watched) or has
// returned (false: the one set before is set again).  Raises nothing.
void watchWakeup(bool entering);

}  // namespace vx::qt
