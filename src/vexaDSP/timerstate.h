// Run state of the timer-driven blocks (VEXATimer, QvGenerator).
#pragma once
#include "../core/vexa.h"

namespace vx::dsp {

// A new worker from the block's msec and its timeIntervalEvent, stored in Rec
// and started.  A period the worker refuses (an msec set since) leaves the
// block stopped.
inline void startWorker(const Call& c, py::handle self) {
    py::object rec = c.g("timeIntervalThread")(self.attr("msec"), self.attr("timeIntervalEvent"));
    self.attr("st") = 1;
    self.attr("Rec") = rec;
    rec.attr("start")();
}

// Block stopped, worker told to stop (it may still deliver one tick); never waits.
inline void stopWorker(py::handle self) {
    self.attr("st") = 0;
    py::object rec = vx::getattr(self, "Rec", py::none());
    if (!rec.is_none()) rec.attr("st") = 1;
}

}  // namespace vx::dsp
