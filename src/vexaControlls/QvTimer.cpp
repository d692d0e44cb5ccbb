// QvTimer: a stopwatch ticking on Tk's after timer.  The pending tick's id is
// kept in tid, so a stop cancels it and a quick restart never runs two chains.
#include "standard.h"

using namespace pybind11::literals;

namespace {

py::object init(vx::Args& a) {
    py::handle self = a[0], win = a[1], cb = a[6], cf = a[7], dt = a[8], fsize = a[9];
    vx::Geom g = vx::storeGeometry(self, a[2], a[3], a[4], a[5], a[10], a[11]);
    self.attr("bg") = cb;
    self.attr("fg") = cf;
    self.attr("N") = dt;
    self.attr("st") = 0;
    self.attr("sum") = 0;
    self.attr("tid") = py::none();
    self.attr("callBack") = py::list();
    py::object ax =
        a.g("tk").attr("Label")(win, "bg"_a = cb, "fg"_a = cf, "text"_a = "0", "justify"_a = a.g("CENTER"));
    self.attr("ax") = ax;
    ax.attr("configure")("font"_a = vxc::font(fsize));
    vx::place(ax, g);
    return vx::none();
}

void arm(py::handle self) {
    self.attr("tid") = self.attr("ax").attr("after")(self.attr("N"), self.attr("eTimer"));
}

// Toggles: any value starts a stopped stopwatch and stops a running one.
py::object setValueSingle(vx::Args& a) {
    py::handle self = a[0];
    if (vx::eq(self.attr("st"), py::int_(0))) {
        self.attr("st") = 1;
        arm(self);
    } else if (vx::eq(self.attr("st"), py::int_(1))) {
        self.attr("st") = 0;
        self.attr("sum") = 0;
        py::object tid = self.attr("tid");
        self.attr("tid") = py::none();
        if (!tid.is_none()) self.attr("ax").attr("after_cancel")(tid);
    }
    return vx::none();
}

py::object eTimer(vx::Args& a) {
    py::handle self = a[0];
    if (vx::eq(self.attr("st"), py::int_(1)))
        arm(self);
    else
        self.attr("tid") = py::none();
    self.attr("sum") = vx::add(self.attr("sum"), self.attr("N"));
    py::object sec = vx::div(self.attr("sum"), py::int_(1000));
    self.attr("ax").attr("configure")("text"_a = vx::pyStr(vx::pyFloat(sec)));
    vx::fire(self, "callBack", [&] { return py::object(self.attr("sum")); });
    return vx::none();
}

}  // namespace

VX_DEFINE(vexaControlls, QvTimer) {
    m.cls("QvTimer")
        .def("__init__", init,
             {"self", "win", "x0", "y0", "w", "h", {"cb", "#00aacc"}, {"cf", "#eeee00"}, {"dt", 125}, {"fsize", 11},
              {"rx", 1}, {"ry", 1}})
        .def("setValueSingle", setValueSingle, {"self", "v"})
        .def("getValueSingle", [](vx::Args& a) -> py::object { return a[0].attr("sum"); }, {"self"})
        .def("eTimer", eTimer, {"self"})
        .def("addCallBackSingle", vxc::addCallBack, {"self", "fun"})
        .def("resize", vxc::resizeAx, {"self", "rx", "ry"})
        .make();
}
