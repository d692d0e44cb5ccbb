// QvPlotPie and QvPlotPolar: the pie and the polar chart on the chart host.
#include "../charts/charts3.h"
#include "../toolkit/qt/chart.h"
#include "../toolkit/qt/control.h"

using namespace pybind11::literals;

namespace {

using py::handle;

void initPie(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle title,
             handle larray, handle yarray, handle rx, handle ry) {
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    vx::charts::pieFonts(c);
    self.attr("t") = larray;
    self.attr("x") = yarray;
    self.attr("title") = title;
    vx::qt::chart::Host host;
    host.axes = [](handle fig) { return fig.attr("add_subplot")(111); };
    host.draw = [&] { self.attr("setValue2DStringSingle")(larray, yarray); };
    vx::qt::chart::build(c, self, win, k.g, host);
}

void initPolar(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb1, handle cf1,
               handle cf2, handle cf3, handle title, handle tarray, handle rarray, handle rx, handle ry) {
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    self.attr("t") = tarray;
    self.attr("x") = rarray;
    k.lists({"tt", "xx"});
    self.attr("title") = title;
    self.attr("cb1") = cb1;
    self.attr("cf1") = cf1;
    self.attr("cf2") = cf2;
    self.attr("cf3") = cf3;
    vx::qt::chart::Host host;
    host.patch = cb1;
    host.axes = [&](handle fig) {
        py::object ax = fig.attr("add_subplot")(111, "facecolor"_a = cb1, "projection"_a = "polar");
        ax.attr("tick_params")("labelcolor"_a = cf1);
        return ax;
    };
    host.draw = [&] { self.attr("setValue2D")(tarray, rarray); };
    vx::qt::chart::build(c, self, win, k.g, host);
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvPlotPie) {
    m.cls("QvPlotPie")
        .widget({"wdi"})
        .def("__init__", initPie,
             {"self", "win", "x0", "y0", "w", "h", {"title", ""}, {"larray", 0}, {"yarray", 0}, {"rx", 1}, {"ry", 1}})
        .def("setValue2DStringSingle", vx::charts::pieSetValue2DStringSingle, {"self", "t", "x"}, vx::SHOW)
        .def("setInner", vx::charts::pieSetInner, {"self", "event"}, vx::GUARD)
        .def("resize", vx::qt::chart::resize, {"self", "rx", "ry"}, vx::SHOW)
        .make();
}

VX_DEFINE(vexaQTControlls, QvPlotPolar) {
    m.cls("QvPlotPolar")
        .widget({"wdi"})
        .def("__init__", initPolar,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"cb1", "#005599"},
              {"cf1", "#ffffff"},
              {"cf2", "#00ff00"},
              {"cf3", "#ffff00"},
              {"title", ""},
              {"tarray", 0},
              {"rarray", 0},
              {"rx", 1},
              {"ry", 1}})
        .def("setValue2D", vx::charts::polarSetValue2D, {"self", "t", "x"}, vx::SHOW)
        .def("addValue2D", vx::charts::polarAddValue2D, {"self", "t", "x"}, vx::ADD)
        .def("setInner", vx::charts::polarSetInner, {"self", "event"}, vx::GUARD)
        .def("resize", vx::qt::chart::resize, {"self", "rx", "ry"}, vx::SHOW)
        .make();
}
