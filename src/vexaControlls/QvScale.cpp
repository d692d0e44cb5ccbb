// QvHScale and QvVScale: a Tk scale of 100 steps; the value is taken at release.
#include "standard.h"

using namespace pybind11::literals;

namespace {

py::object initScale(vx::Args& a, const char* orient) {
    py::handle self = a[0], win = a[1], cb = a[6], cf = a[7], mlow = a[8], mhigh = a[9], val = a[10], fsize = a[11];
    vx::Geom g = vx::storeGeometry(self, a[2], a[3], a[4], a[5], a[12], a[13]);
    self.attr("bg") = cb;
    self.attr("fg") = cf;
    self.attr("vmin") = mlow;
    self.attr("vmax") = mhigh;
    py::object res = vx::div(vx::sub(mhigh, mlow), py::int_(100));
    self.attr("v") = val;
    self.attr("var") = 0;
    self.attr("callBack") = py::list();
    py::object tk = a.g("tk");
    py::object ax = tk.attr("Scale")(win, "bg"_a = win.attr("cget")("bg"), "fg"_a = cf, "from_"_a = mlow, "to"_a = mhigh,
                                     "resolution"_a = res, "orient"_a = tk.attr(orient), "highlightthickness"_a = 0,
                                     "troughcolor"_a = cb);
    self.attr("ax") = ax;
    ax.attr("configure")("font"_a = vxc::font(fsize));
    vx::place(ax, g);
    ax.attr("set")(val);
    ax.attr("bind")("<ButtonRelease-1>", self.attr("setInner"));
    return vx::none();
}

py::object setInner(vx::Args& a) {
    py::handle self = a[0];
    self.attr("v") = self.attr("ax").attr("get")();
    vx::setLinked(self, self.attr("v"));
    vx::fire(self, "callBack", [&] { return py::object(self.attr("v")); });
    return vx::none();
}

py::object setValueSingle(vx::Args& a) {
    a[0].attr("ax").attr("set")(a[1]);
    a[0].attr("v") = a[1];
    return vx::none();
}

py::object getValueSingle(vx::Args& a) { return a[0].attr("v"); }

void defScale(vx::Module& m, const char* name, vx::Fn init) {
    m.cls(name)
        .def("__init__", init,
             {"self", "win", "x0", "y0", "w", "h", {"cb", "#002266"}, {"cf", "#000000"}, {"mlow", 0}, {"mhigh", 100},
              {"val", 10}, {"fsize", 12}, {"rx", 1}, {"ry", 1}})
        .def("setInner", setInner, {"self", "event"})
        .def("setValueSingle", setValueSingle, {"self", "v"}, vx::SHOW)
        .def("getValueSingle", getValueSingle, {"self"})
        .def("addCallBackSingle", vxc::addCallBack, {"self", "fun"})
        .def("resize", vxc::resizeAx, {"self", "rx", "ry"})
        .make();
}

}  // namespace

VX_DEFINE(vexaControlls, QvHScale) {
    defScale(m, "QvHScale", [](vx::Args& a) { return initScale(a, "HORIZONTAL"); });
}
VX_DEFINE(vexaControlls, QvVScale) {
    defScale(m, "QvVScale", [](vx::Args& a) { return initScale(a, "VERTICAL"); });
}
