// QvSpinBox: a Tk spin box whose value lives in a DoubleVar; each step reports.
#include "standard.h"

using namespace pybind11::literals;

namespace {

py::object init(vx::Args& a) {
    py::handle self = a[0], win = a[1], cb = a[6], cf = a[7], val = a[8], step = a[9], mlow = a[10], mhigh = a[11],
               fsize = a[12];
    vx::Geom g = vx::storeGeometry(self, a[2], a[3], a[4], a[5], a[13], a[14]);
    self.attr("bg") = cb;
    self.attr("fg") = cf;
    self.attr("var") = 0;
    self.attr("callBack") = py::list();
    py::object tk = a.g("tk");
    py::object v = tk.attr("DoubleVar")();
    self.attr("v") = v;
    v.attr("set")(val);
    py::object ax = tk.attr("Spinbox")(win, "textvariable"_a = v, "increment"_a = step, "from_"_a = mlow,
                                       "to"_a = mhigh, "command"_a = self.attr("setInner"),
                                       "justify"_a = a.g("CENTER"));
    self.attr("ax") = ax;
    ax.attr("configure")("font"_a = vxc::font(fsize));
    vx::place(ax, g);
    ax.attr("config")("bg"_a = cb);
    ax.attr("config")("fg"_a = cf);
    return vx::none();
}

py::object value(py::handle self) { return vx::pyFloat(self.attr("v").attr("get")()); }

py::object setInner(vx::Args& a) {
    py::handle self = a[0];
    py::object n = vx::pyFloat(self.attr("ax").attr("get")());
    self.attr("v").attr("set")(n);
    vx::setLinked(self, value(self));
    vx::fire(self, "callBack", [&] { return value(self); });
    return vx::none();
}

}  // namespace

VX_DEFINE(vexaControlls, QvSpinBox) {
    m.cls("QvSpinBox")
        .def("__init__", init,
             {"self", "win", "x0", "y0", "w", "h", {"cb", "#ccffcc"}, {"cf", "#000000"}, {"val", 2}, {"step", 0.5},
              {"mlow", 0}, {"mhigh", 10}, {"fsize", 12}, {"rx", 1}, {"ry", 1}})
        .def("setInner", setInner, {"self"})
        .def("getValueSingle", [](vx::Args& a) { return vx::pyFloat(a[0].attr("ax").attr("get")()); }, {"self"})
        .def("setValueSingle",
             [](vx::Args& a) {
                 a[0].attr("v").attr("set")(a[1]);
                 return vx::none();
             },
             {"self", "v"}, vx::SHOW)
        .def("addCallBackSingle", vxc::addCallBack, {"self", "fun"})
        .def("resize", vxc::resizeAx, {"self", "rx", "ry"})
        .make();
}
