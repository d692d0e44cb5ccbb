// QvTimer: a label counting the ticks of a repeating QTimer since the last
// start; every tick goes to callBack1.
#include "counter.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvTimer {

namespace {

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle msec, handle fsize, handle rx, handle ry) {
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    k.colours(cb, cf);
    vx::qtcontrols::counterLabel(k, cb, cf, fsize);
    self.attr("tt") = msec;
    self.attr("st") = 0;
    self.attr("sum") = 0;
    py::object timer = c.g("QTimer")();
    self.attr("timer") = timer;
    k.lists({"callBack1"});
    timer.attr("setInterval")(msec);
    timer.attr("timeout").attr("connect")(self.attr("onTimer"));
}

void begin(handle self) {
    self.attr("sum") = 0;
    self.attr("st") = 1;
    self.attr("timer").attr("start")();
}

// Above 1 toggles (a start resets the count), 0 only starts, 1 only stops.
void setValueSingle(handle self, handle v) {
    bool stopped = vx::eq(self.attr("st"), py::int_(0));
    if (vx::gt(v, py::int_(1))) {
        if (stopped) {
            begin(self);
        } else {
            self.attr("st") = 0;
            self.attr("timer").attr("stop")();
        }
    } else if (vx::eq(v, py::int_(0))) {
        if (stopped) begin(self);
    } else if (vx::eq(v, py::int_(1)) && vx::eq(self.attr("st"), py::int_(1))) {
        self.attr("st") = 0;
        self.attr("timer").attr("stop")();
    }
}

void setVSOnOff(handle self, handle v) { self.attr("setValueSingle")(v); }
void start(handle self) { self.attr("setValueSingle")(0); }
void stop(handle self) { self.attr("setValueSingle")(1); }

void onTimer(handle self) {
    vx::qtcontrols::countUp(self, "sum");
    vx::fire(self, "callBack1", py::object(self.attr("sum")));
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvTimer) {
    m.cls("QvTimer")
        .def("__init__", init,
             {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("cb", "#00aacc").text(), vx::P("cf", "#eeee00").text(), vx::P("msec", 200).whole(),
              vx::P("fsize", 11).number(), vx::P("rx", 1).number(), vx::P("ry", 1).number()})
        // a toggle: every call off the GUI thread is queued, none merged
        .def("setValueSingle", setValueSingle, {"self", vx::P("v").number()}, vx::ADD)
        .def("setVSOnOff", setVSOnOff, {"self", vx::P("v").number()})
        .def("start", start, {"self"})
        .def("stop", stop, {"self"})
        .def("onTimer", onTimer, {"self"}, vx::GUARD)
        .def("addCallBackSingle", vx::qtcontrols::addCallBack1, {"self", vx::P("fun").any()})
        .def("setStyleSheet", vx::qtcontrols::setStyleSheetAx, {"self", vx::P("txt").text()}, vx::SHOW)
        .def("resize", vx::qtcontrols::resizeAx, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .make();
}

}  // namespace unit_QvTimer
