// VEXATimer: a time base that hands the elapsed time to its subscribers every msec ms.
#include "../core/shared.h"
#include "timerstate.h"

namespace {

py::object init(vx::Args& a) {
    py::handle self = a[0];
    self.attr("msec") = a[1];
    self.attr("st") = 0;
    self.attr("TT") = 0;
    self.attr("callBack") = py::list();
    return vx::none();
}

py::object setValueSingle(vx::Args& a) {
    py::handle self = a[0];
    if (vx::eq(a[1], py::int_(0))) {
        if (vxdsp::ticking(self)) return vx::none();
        vxdsp::startWorker(a, self);
        self.attr("TT") = 0;
    } else if (!vx::eq(self.attr("st"), py::int_(0))) {
        vxdsp::stopWorker(self);
    }
    return vx::none();
}

py::object timeIntervalEvent(vx::Args& a) {
    py::handle self = a[0];
    self.attr("TT") = vx::add(self.attr("TT"), vx::div(self.attr("msec"), py::int_(1000)));
    vx::fire(self, "callBack", [&] { return py::object(self.attr("TT")); });
    return vx::none();
}

py::object addCallBackSingle(vx::Args& a) {
    a[0].attr("callBack").attr("append")(a[1]);
    return vx::none();
}

}  // namespace

VX_DEFINE(vexaDSP, VEXATimer) {
    m.cls("VEXATimer")
        .def("__init__", init, {"self", "msec"})
        .def("setValueSingle", setValueSingle, {"self", "v"})
        .def("timeIntervalEvent", timeIntervalEvent, {"self"})
        .def("addCallBackSingle", addCallBackSingle, {"self", "fun"})
        .make();
}
