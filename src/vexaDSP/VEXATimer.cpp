// VEXATimer: a time base that hands the elapsed time to its subscribers every msec ms.
#include "../core/push.h"
#include "../core/threads.h"
#include "blocks.h"
#include "timerstate.h"

// This file's own names, apart from those of the files built with it.
namespace unit_VEXATimer {

namespace {

using namespace vx;
using namespace vx::dsp;
using py::handle;

void init(handle self, handle msec) {
    self.attr("msec") = msec;
    self.attr("st") = 0;
    self.attr("TT") = 0;
    self.attr("callBack") = py::list();
}

// True while st is 1 and the worker is alive: a worker that died (a raising
// subscriber, its flag set from outside) counts as stopped.
bool ticking(handle self) {
    if (!eq(self.attr("st"), py::int_(1))) return false;
    py::object rec = vx::getattr(self, "Rec", py::none());
    return !rec.is_none() && truthy(rec.attr("is_alive")());
}

void setValueSingle(Call& c, handle self, handle v) {
    inTurn(self, [&] {
        if (eq(v, py::int_(0))) {
            if (ticking(self)) return;
            startWorker(c, self);
            self.attr("TT") = 0;
        } else if (!eq(self.attr("st"), py::int_(0))) {
            stopWorker(self);
        }
    });
}

void timeIntervalEvent(handle self) {
    pushWhole(self, [&](Pushes& out) {
        self.attr("TT") = add(self.attr("TT"), div(self.attr("msec"), py::int_(1000)));
        out.add(kCallBack, py::make_tuple(self.attr("TT")));
    });
}

}  // namespace

VX_DEFINE(vexaDSP, VEXATimer) {
    m.cls("VEXATimer")
        .def("__init__", init, {"self", vx::P("msec").atLeast(0, vx::kLongestPeriod)})
        .def("setValueSingle", setValueSingle, {"self", vx::P("v").any()})
        .def("timeIntervalEvent", timeIntervalEvent, {"self"})
        .def("addCallBackSingle", addTo<kCallBack>, {"self", "fun"})
        .make();
}

}  // namespace unit_VEXATimer
