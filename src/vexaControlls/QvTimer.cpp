// QvTimer: a stopwatch ticking on Tk's after timer.  The pending tick's id is
// kept in tid, so a stop cancels it and a quick restart never runs two chains.
#include "standard.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvTimer {

namespace {

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle dt, handle fsize, handle rx, handle ry) {
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    k.colours(cb, cf);
    self.attr("N") = dt;
    self.attr("st") = 0;
    self.attr("sum") = 0;
    self.attr("tid") = py::none();
    k.lists({"callBack"}, false);
    k.widget(c.g("tk").attr("Label")(win, "bg"_a = cb, "fg"_a = cf, "text"_a = "0", "justify"_a = c.g("CENTER")));
    k.font(fsize).place();
}

void arm(handle self) { vx::tk::armTick(self, self.attr("N")); }

// Toggles: any value starts a stopped stopwatch and stops a running one.
void setValueSingle(handle self, handle) {
    if (vx::eq(self.attr("st"), py::int_(0))) {
        self.attr("st") = 1;
        arm(self);
    } else if (vx::eq(self.attr("st"), py::int_(1))) {
        self.attr("st") = 0;
        self.attr("sum") = 0;
        vx::tk::cancelTick(self);
    }
}

py::object getValueSingle(handle self) { return self.attr("sum"); }

void eTimer(handle self) {
    if (vx::eq(self.attr("st"), py::int_(1)))
        arm(self);
    else
        self.attr("tid") = py::none();
    self.attr("sum") = vx::add(self.attr("sum"), self.attr("N"));
    py::object sec = vx::div(self.attr("sum"), py::int_(1000));
    self.attr("ax").attr("configure")("text"_a = vx::pyStr(vx::pyFloat(sec)));
    vx::fire(self, "callBack", [&] { return py::object(self.attr("sum")); });
}

}  // namespace

VX_DEFINE(vexaControlls, QvTimer) {
    m.cls("QvTimer")
        .def("__init__", init,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"cb", "#00aacc"},
              {"cf", "#eeee00"},
              vx::P("dt", 125).number(),
              {"fsize", 11},
              {"rx", 1},
              {"ry", 1}})
        .def("setValueSingle", setValueSingle, {"self", vx::P("v").any()})  // a toggle: two calls must not merge
        .def("getValueSingle", getValueSingle, {"self"})
        .def("eTimer", eTimer, {"self"})
        .def("addCallBackSingle", vx::tk::addCallBackSingle, {"self", "fun"})
        .def("resize", vx::tk::resize, {"self", "rx", "ry"})
        .make();
}

}  // namespace unit_QvTimer
