// QvPlot3D, QvPlotSurface and QvPlotContour on the chart host.  Each draws
// into its own figure (not tracked by pyplot), so another chart's pop-up or
// plt.close("all") never redirects or blanks it.
#include "../charts/charts3.h"
#include "../toolkit/qt/chart.h"
#include "../toolkit/qt/control.h"

using namespace pybind11::literals;

namespace {

using py::handle;

void init3D(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb1, handle cb2,
            handle cf1, handle cf2, handle xarray, handle yarray, handle zarray, handle xlow, handle xhigh, handle ylow,
            handle yhigh, handle zlow, handle zhigh, handle rate, handle rx, handle ry) {
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    vx::charts::plot3DState(self, cb1, cb2, cf1, cf2, xlow, xhigh, ylow, yhigh, zlow, zhigh);
    vx::qt::chart::Host host;
    host.steps = {vx::qt::chart::PLT,     vx::qt::chart::FIGURE, vx::qt::chart::AXES, vx::qt::chart::CANVAS,
                  vx::qt::chart::CONNECT, vx::qt::chart::LAYOUT, vx::qt::chart::HOST, vx::qt::chart::DRAW};
    host.axes = [](handle fig) { return fig.attr("add_subplot")("projection"_a = "3d"); };
    host.layout = [&](handle fig) {
        self.attr("rate") = rate;
        fig.attr("tight_layout")("pad"_a = 0);
        fig.attr("set_facecolor")(cb1);
    };
    host.draw = [&] { self.attr("setValue3D")(xarray, yarray, zarray); };
    vx::qt::chart::build(c, self, win, k.g, host);
}

void setValue3D(handle self, handle x, handle y, handle z, handle c, handle s) {
    if (!vx::charts::plot3DPrepare(self, x, y, z, "xyz")) return;
    vx::charts::draw3D(self.attr("ax"), x, y, z, c, s);
    self.attr("chart").attr("draw")();
}

void initSurface(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle title,
                 handle xarray, handle yarray, handle zarray, handle rx, handle ry) {
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    self.attr("title") = title;
    vx::qt::chart::Host host;
    host.steps = {vx::qt::chart::FIGURE, vx::qt::chart::CANVAS, vx::qt::chart::CONNECT, vx::qt::chart::PLT,
                  vx::qt::chart::LAYOUT, vx::qt::chart::HOST,   vx::qt::chart::DRAW};
    host.draw = [&] { self.attr("setValue3D")(xarray, yarray, zarray); };
    vx::qt::chart::build(c, self, win, k.g, host);
}

void initContour(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle title,
                 handle xarray, handle yarray, handle zarray, handle scale, handle color, handle rx, handle ry) {
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    self.attr("scale") = scale;
    self.attr("title") = title;
    self.attr("color") = color;
    vx::qt::chart::Host host;
    host.steps = {vx::qt::chart::FIGURE, vx::qt::chart::PLT,  vx::qt::chart::CANVAS, vx::qt::chart::CONNECT,
                  vx::qt::chart::LAYOUT, vx::qt::chart::HOST, vx::qt::chart::DRAW};
    host.draw = [&] { self.attr("setValue3D")(xarray, yarray, zarray); };
    vx::qt::chart::build(c, self, win, k.g, host);
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvPlot3D) {
    m.cls("QvPlot3D")
        .widget({"wdi"})
        .def("__init__", init3D,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"cb1", "#eeeeee"},
              {"cb2", "#ffffff"},
              {"cf1", "#000000"},
              {"cf2", "#bbbbbb"},
              {"xarray", 0},
              {"yarray", 0},
              {"zarray", 0},
              {"xlow", 0},
              {"xhigh", 0},
              {"ylow", 0},
              {"yhigh", 0},
              {"zlow", 0},
              {"zhigh", 0},
              {"rate", 1},
              {"rx", 1},
              {"ry", 1}})
        .def("setValue3D", setValue3D, {"self", "x", "y", "z", {"c", "#009999"}, {"s", 0}}, vx::SHOW)
        .def("addValue3D", vx::charts::plot3DAddValue3D, {"self", "x", "y", "z", {"c", "#aa0000"}, {"s", 0}}, vx::ADD)
        .def("setInner", vx::charts::plot3DSetInner, {"self", "event"}, vx::GUARD)
        .def("resize", vx::qt::chart::resize, {"self", "rx", "ry"}, vx::SHOW)
        .make();
}

VX_DEFINE(vexaQTControlls, QvPlotSurface) {
    m.cls("QvPlotSurface")
        .widget({"wdi"})
        .def("__init__", initSurface,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"title", ""},
              {"xarray", 0},
              {"yarray", 0},
              {"zarray", 0},
              {"rx", 1},
              {"ry", 1}})
        .def("setValue3D", vx::charts::surfaceSetValue3D, {"self", "x", "y", "z"}, vx::SHOW)
        .def("setInner", vx::charts::surfaceSetInner, {"self", "event"}, vx::GUARD)
        .def("resize", vx::qt::chart::resize, {"self", "rx", "ry"}, vx::SHOW)
        .make();
}

VX_DEFINE(vexaQTControlls, QvPlotContour) {
    m.cls("QvPlotContour")
        .widget({"wdi"})
        .def("__init__", initContour,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"title", ""},
              {"xarray", 0},
              {"yarray", 0},
              {"zarray", 0},
              {"scale", 64},
              {"color", "cool"},
              {"rx", 1},
              {"ry", 1}})
        .def("setValue3D", vx::charts::contourSetValue3D, {"self", "x", "y", "z"}, vx::SHOW)
        .def("setInner", vx::charts::contourSetInner, {"self", "event"}, vx::GUARD)
        .def("resize", vx::qt::chart::resize, {"self", "rx", "ry"}, vx::SHOW)
        .make();
}
