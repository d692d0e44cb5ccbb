// QvPlot3D: lines, stems and markers on 3-D axes in the 3-D chart frame.
#include "../core/charts3.h"
#include "QvPlot.h"
#include "chartframe.h"

using namespace pybind11::literals;

namespace {

using py::handle;
using qvplot::ne;

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb1, handle cb2,
          handle cf1, handle cf2, handle xarray, handle yarray, handle zarray, handle xlow, handle xhigh, handle ylow,
          handle yhigh, handle zlow, handle zhigh, handle rate, handle rx, handle ry) {
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    self.attr("cb1") = cb1;
    self.attr("cb2") = cb2;
    self.attr("cf1") = cf1;
    self.attr("cf2") = cf2;
    self.attr("xlow") = xlow;
    self.attr("xhigh") = xhigh;
    self.attr("ylow") = ylow;
    self.attr("yhigh") = yhigh;
    self.attr("zlow") = zlow;
    self.attr("zhigh") = zhigh;
    chartframe::frame(c, k);
    self.attr("plt") = c.g("plt");
    py::object fig = chartframe::pixelFigure(c, self, k.g);
    self.attr("ax") = fig.attr("add_subplot")("projection"_a = "3d");
    chartframe::frameCanvas(c, self);
    self.attr("rate") = rate;
    fig.attr("tight_layout")("pad"_a = 0);
    fig.attr("set_facecolor")(cb1);
    self.attr("setValue3D")(xarray, yarray, zarray);
}

void setValue3D(vx::Call& call, handle self, handle x, handle y, handle z, handle c, handle s) {
    self.attr("x") = x;
    self.attr("y") = y;
    self.attr("z") = z;
    self.attr("xx") = py::list();
    self.attr("yy") = py::list();
    self.attr("zz") = py::list();
    if (vx::isInt(x)) return;
    py::object ax = self.attr("ax");
    ax.attr("clear")();
    const char* limits[][3] = {{"xlow", "xhigh", "set_xlim"}, {"ylow", "yhigh", "set_ylim"},
                               {"zlow", "zhigh", "set_zlim"}};
    for (auto& l : limits) {
        py::object lo = self.attr(l[0]), hi = self.attr(l[1]);
        if (ne(lo, hi)) ax.attr(l[2])(lo, hi);
    }
    ax.attr("set_facecolor")(self.attr("cb1"));
    ax.attr("tick_params")("colors"_a = self.attr("cf1"));
    ax.attr("grid")("off");  // a true value: the grid stays
    py::object cf2 = self.attr("cf2");
    for (const char* a : {"xaxis", "yaxis", "zaxis"}) {
        py::object grid = ax.attr(a).attr("_axinfo")["grid"];
        grid["linewidth"] = 0.25;
        if (a[0] != 'z') grid["color"] = cf2;
    }
    py::object pane = call.g("mcolors").attr("to_rgb")(self.attr("cb2"));
    for (const char* a : {"xaxis", "yaxis", "zaxis"}) ax.attr(a).attr("set_pane_color")(pane);
    if (ne(self.attr("rate"), py::int_(0))) {
        py::object fig = self.attr("fig");
        fig.attr("subplots_adjust")("top"_a = 1.3, "bottom"_a = -0.2, "right"_a = 1.1, "left"_a = -0.15);
        fig.attr("gca")().attr("set_box_aspect")(
            py::make_tuple(vx::div(self.attr("w"), self.attr("h")), py::int_(1), py::float_(0.7)));
    }
    vx::charts::draw3D(ax, x, y, z, c, s);
    self.attr("chart").attr("draw")();
}

}  // namespace

VX_DEFINE(vexaControlls, QvPlot3D) {
    m.cls("QvPlot3D")
        .def("__init__", init,
             {"self", "win", "x0", "y0", "w", "h", {"cb1", "#eeeeee"}, {"cb2", "#ffffff"}, {"cf1", "#000000"},
              {"cf2", "#bbbbbb"}, {"xarray", 0}, {"yarray", 0}, {"zarray", 0}, {"xlow", 0}, {"xhigh", 0},
              {"ylow", 0}, {"yhigh", 0}, {"zlow", 0}, {"zhigh", 0}, {"rate", 1}, {"rx", 1}, {"ry", 1}})
        .def("setInner", vx::charts::plot3DSetInner, {"self", "event"})
        .def("setValue3D", setValue3D, {"self", "x", "y", "z", {"c", "#009999"}, {"s", 0}}, vx::SHOW)
        .def("addValue3D", vx::charts::plot3DAddValue3D, {"self", "x", "y", "z", {"c", "#aa0000"}, {"s", 0}},
             vx::ADD)
        .def("resize", chartframe::resizeFrame, {"self", "rx", "ry"})
        .make();
}
