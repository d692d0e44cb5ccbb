// The process's state, one for every module's copy of this layer (found
// through a capsule in the interpreter's dict; made by the first copy that
// links, as its module is imported).  A forked child resets all of it at
// once, inside fork(), whichever thread forked (fork.cpp): that thread is
// the child's main thread, and each part is made again by the one reset its
// first maker gave.  Copies never keep a part's pointer of their own: they
// read it from the slot each time, so no copy can see a parent's part.
#pragma once
#include <sys/types.h>

#include <cstdint>

#include "vexa.h"

namespace vx::process {

enum Part : int {
    HANDOVER,   // the hand-over's queues and what wakes its workers (handover_queues.cpp)
    INTERRUPT,  // the Ctrl-C rule's held interrupt and loop depth (interrupt.cpp)
    DELAYED,    // the helper thread of delayed pending calls (delayed_call.cpp)
    TURNS,      // the blocks' turns (push.cpp)
    TK_PIPE,    // the pipe that wakes Tk's loop for a round (toolkit/tk/handover.cpp)
    PARTS
};

// Links this copy to the process's state (with the GIL, at module init).
void link();

// The main thread of the process: the one Python calls so; in a forked
// child, the thread that forked.  Read without the GIL.
unsigned long mainThread();

// This process was forked by a thread that was not its parent's main
// thread: the parent's GUI belongs to a thread that is not here.
bool forkedOffMain();

// Forks this process has seen since the copy that counts began (0 in the
// first process); a state begun before a fork is known by it.
uint64_t generation();

// Part p of the process's state, made by make() when no copy has made it
// (with the GIL held, no Python runs).  In a forked child, the reset gives
// the slot remake(old), with no Python run (old belongs to threads that are
// not there: left as it is, or reset in place; nullptr: make() runs again at
// the next ask).  The first maker's remake is the one that runs.
void* part(Part p, void* (*make)(), void* (*remake)(void* old));
// Part p when made (nullptr otherwise); nothing is made.
void* made(Part p);

}  // namespace vx::process
