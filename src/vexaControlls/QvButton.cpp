// QvButton: a push button that reports its constant value on every release.
#include "standard.h"

using namespace pybind11::literals;

namespace {

py::object init(vx::Args& a) {
    py::handle self = a[0], win = a[1], cb = a[6], cf = a[7], txt = a[8], fsize = a[9], val = a[10];
    vx::Geom g = vx::storeGeometry(self, a[2], a[3], a[4], a[5], a[11], a[12]);
    self.attr("bg") = cb;
    self.attr("fg") = cf;
    self.attr("v") = val;
    self.attr("data") = txt;
    self.attr("callBack") = py::list();
    py::object ax = a.g("tk").attr("Button")(win, "bg"_a = cb, "fg"_a = cf, "text"_a = txt);
    self.attr("ax") = ax;
    ax.attr("configure")("font"_a = vxc::font(fsize));
    vx::place(ax, g);
    ax.attr("bind")("<ButtonRelease-1>", self.attr("setInner"));
    return vx::none();
}

py::object setInner(vx::Args& a) {
    py::handle self = a[0];
    vx::fire(self, "callBack", [&] { return py::object(self.attr("v")); });
    return vx::none();
}

}  // namespace

VX_DEFINE(vexaControlls, QvButton) {
    m.cls("QvButton")
        .def("__init__", init,
             {"self", "win", "x0", "y0", "w", "h", {"cb", "#00aacc"}, {"cf", "#eeee00"}, {"txt", "Button"},
              {"fsize", 12}, {"val", 101}, {"rx", 1}, {"ry", 1}})
        .def("setInner", setInner, {"self", "event"})
        .def("addCallBackSingle", vxc::addCallBack, {"self", "fun"})
        .def("resize", vxc::resizeAx, {"self", "rx", "ry"})
        .make();
}
