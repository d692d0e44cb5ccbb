// Run state of the timer-driven blocks (VEXATimer, QvGenerator).
#pragma once
#include "../core/vexa.h"

namespace vxdsp {

// True while the block's st is 1 and its worker is alive: a worker that died
// (a raising subscriber, its flag set from outside) counts as stopped.
inline bool ticking(py::handle self) {
    if (!vx::eq(self.attr("st"), py::int_(1))) return false;
    py::object rec = py::getattr(self, "Rec", py::none());
    return !rec.is_none() && vx::truthy(rec.attr("is_alive")());
}

// A new worker from the block's msec and its timeIntervalEvent, stored in Rec and started.
inline void startWorker(vx::Args& a, py::handle self) {
    self.attr("st") = 1;
    py::object rec = a.g("timeIntervalThread")(self.attr("msec"), self.attr("timeIntervalEvent"));
    self.attr("Rec") = rec;
    rec.attr("start")();
}

// Block stopped, worker told to stop (it may still deliver one tick); never waits.
inline void stopWorker(py::handle self) {
    self.attr("st") = 0;
    py::object rec = py::getattr(self, "Rec", py::none());
    if (!rec.is_none()) rec.attr("st") = 1;
}

}  // namespace vxdsp
