// QvProgress: a ttk progress bar in a named style, with the toolkit's automatic advance.
#include "standard.h"

using namespace pybind11::literals;

namespace {

py::object init(vx::Args& a) {
    py::handle self = a[0], win = a[1], cb = a[6], cf = a[7], d = a[8], dt = a[9], val = a[10];
    vx::Geom g = vx::storeGeometry(self, a[2], a[3], a[4], a[5], a[11], a[12]);
    self.attr("v") = val;
    self.attr("ax") = 0;
    self.attr("dt") = dt;
    const char* style = nullptr;
    const char* orient = nullptr;
    if (vx::eq(d, py::int_(0))) {
        style = "green.Horizontal.TProgressbar";
        orient = "HORIZONTAL";
    } else if (vx::eq(d, py::int_(1))) {
        style = "green.Vertical.TProgressbar";
        orient = "VERTICAL";
    }
    if (style) {
        py::object ttk = a.g("ttk");
        py::object st = ttk.attr("Style")();
        st.attr("theme_use")("alt");
        st.attr("configure")(style, "foreground"_a = cf, "background"_a = cb);
        self.attr("ax") = ttk.attr("Progressbar")(win, "length"_a = g.w, "mode"_a = "determinate",
                                                  "orient"_a = a.g("tk").attr(orient), "style"_a = style);
    }
    vx::place(self.attr("ax"), g);
    self.attr("ax").attr("configure")("value"_a = val);
    return vx::none();
}

py::object run(vx::Args& a) {
    py::object ax = a[0].attr("ax");
    if (vx::eq(a[1], py::int_(0)))
        ax.attr("start")(a[0].attr("dt"));
    else
        ax.attr("stop")();
    return vx::none();
}

py::object setVSOnOff(vx::Args& a) {
    py::int_ zero(0);
    if (vx::eq(a[1], zero)) {
        a[0].attr("Run")(0);
        return vx::none();
    }
    int gt = PyObject_RichCompareBool(a[1].ptr(), zero.ptr(), Py_GT);
    if (gt < 0) throw py::error_already_set();
    if (gt) a[0].attr("stop")(0);
    return vx::none();
}

}  // namespace

VX_DEFINE(vexaControlls, QvProgress) {
    m.cls("QvProgress")
        .def("__init__", init,
             {"self", "win", "x0", "y0", "w", "h", {"cb", "#00dd00"}, {"cf", "#003355"}, {"d", 0}, {"dt", 50},
              {"val", 0}, {"rx", 1}, {"ry", 1}})
        .def("Run", run, {"self", "v"})
        .def("stop",
             [](vx::Args& a) {
                 a[0].attr("ax").attr("stop")();
                 return vx::none();
             },
             {"self", "v"})
        .def("setVSOnOff", setVSOnOff, {"self", "v"})
        .def("setVSPosition",
             [](vx::Args& a) {
                 a[0].attr("ax").attr("configure")("value"_a = a[1]);
                 a[0].attr("v") = a[1];
                 return vx::none();
             },
             {"self", "v"}, vx::SHOW)
        .def("getVSPosition", [](vx::Args& a) -> py::object { return a[0].attr("ax").attr("cget")("value"); },
             {"self"})
        .def("resize", vxc::resizeAx, {"self", "rx", "ry"})
        .make();
}
