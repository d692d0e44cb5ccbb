// What the camera and the video halves share: the capture thread's frame of
// work, the controls' run codes and the frame hand-over.
#pragma once
#include <functional>

#include "../core/convert.h"

namespace vx::capture {

using py::handle;

// Thread.__init__(self, daemon=True), then st = 0.
void initThread(vx::Call& c, handle self);

// Runs loop(cap) on a new capture, then cleanup(cap), also when loop raises
// (the exception then goes on).
void withCapture(py::object cap, const std::function<void(py::handle)>& loop,
                 const std::function<void(py::handle)>& cleanup);

// The loop's test before each read: st is 0 and the interpreter is not exiting.
bool running(handle self);
double now(vx::Call& c);  // time.time() of the module's time
// Sleeps the seconds left (none when <= 0, or once the interpreter exits).
void sleepLeft(double seconds);

// Run code v: codes above toggleAbove become 0 (start) when stopped and 1
// (stop) when running.  A start while the thread lives is ignored; a stop
// before any start does nothing.
void runCode(handle self, handle v, long toggleAbove, const std::function<py::object()>& newThread);

// Calls every image callback with Rec.pilImage (imgType 1) or Rec.frame
// (imgType 0), each its own copy with copies.
void handOver(handle self, bool copies);

// Bodies both halves share: the thread's stop, the controls'
// addCallBackImage and their resize, which has nothing to place.
void stop(handle self);
void addCallBackImage(handle self, handle fun);
void resize(handle self, handle rx, handle ry);

// At interpreter exit, running capture threads are stopped and given a moment
// to finish their cycle.
void stopAtExit(vx::Module& m);

}  // namespace vx::capture
