// QvText: a multi-line Tk text area; getValueString returns the text last set.
#include "standard.h"

using namespace pybind11::literals;

namespace {

py::object init(vx::Args& a) {
    py::handle self = a[0], win = a[1], cb = a[6], cf = a[7], txt = a[8], fsize = a[9];
    vx::Geom g = vx::storeGeometry(self, a[2], a[3], a[4], a[5], a[10], a[11]);
    self.attr("bg") = cb;
    self.attr("fg") = cf;
    self.attr("data") = txt;
    py::object ax = a.g("tk").attr("Text")(win);
    self.attr("ax") = ax;
    vx::place(ax, g);
    ax.attr("configure")("font"_a = vxc::font(fsize));
    ax.attr("config")("bg"_a = cb);
    ax.attr("config")("fg"_a = cf);
    ax.attr("insert")("1.0", txt);
    return vx::none();
}

py::object setValueString(vx::Args& a) {
    a[0].attr("data") = a[1];
    py::object ax = a[0].attr("ax");
    ax.attr("delete")("1.0", "end");
    ax.attr("insert")("1.0", a[1]);
    return vx::none();
}

}  // namespace

VX_DEFINE(vexaControlls, QvText) {
    m.cls("QvText")
        .def("__init__", init,
             {"self", "win", "x0", "y0", "w", "h", {"cb", "#ffffff"}, {"cf", "#000000"}, {"txt", ""}, {"fsize", 11},
              {"rx", 1}, {"ry", 1}})
        .def("setValueString", setValueString, {"self", "data"}, vx::SHOW)
        .def("getValueString", [](vx::Args& a) -> py::object { return a[0].attr("data"); }, {"self"})
        .def("resize", vxc::resizeAx, {"self", "rx", "ry"})
        .make();
}
