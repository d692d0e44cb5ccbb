// QvPlot3D: lines, stems and markers on 3-D axes in the 3-D chart frame.
#include "../charts/charts3.h"
#include "../charts/redraw.h"
#include "QvPlot.h"
#include "chartframe.h"

using namespace pybind11::literals;

// This file's own names, apart from those of the files built with it.
namespace unit_QvPlot3D {

namespace {

using py::handle;

// The steps build on each other: plot3DState stores the colours and limits, frame prepares the
// surroundings, pixelFigure gives the figure, and the axes are added before frameCanvas runs. The
// data come last, because setValue3D reads ax and cb2 from self.
void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb1, handle cb2,
          handle cf1, handle cf2, handle xarray, handle yarray, handle zarray, handle xlow, handle xhigh, handle ylow,
          handle yhigh, handle zlow, handle zhigh, handle rate, handle rx, handle ry) {
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    vx::charts::plot3DState(self, cb1, cb2, cf1, cf2, xlow, xhigh, ylow, yhigh, zlow, zhigh);
    vx::chartframe::frame(c, k);
    self.attr("plt") = c.g("plt");
    py::object fig = vx::chartframe::pixelFigure(c, self, k.g);
    self.attr("ax") = fig.attr("add_subplot")("projection"_a = "3d");
    vx::chartframe::frameCanvas(c, self);
    self.attr("rate") = rate;
    fig.attr("tight_layout")("pad"_a = 0);
    fig.attr("set_facecolor")(cb1);
    // Goes through the Python attribute, so an override applies, and the registered defaults fill
    // in c as "#009999" and s as 0.
    self.attr("setValue3D")(xarray, yarray, zarray);
}

void setValue3D(vx::Call& call, handle self, handle x, handle y, handle z, handle c, handle s) {
    // An empty result ends the call before this function touches the axes, so neither the panes
    // nor the canvas are updated.
    auto d = vx::charts::plot3DPrepare(call, self, x, y, z, c, s, "xy");
    if (!d) return;
    py::object ax = self.attr("ax");
    // to_rgb drops any alpha and gives three floats, "#ffffff" becoming (1.0, 1.0, 1.0). cb2 is
    // read on every call, so a changed value colours the panes at the next setValue3D.
    py::object pane = call.g("mcolors").attr("to_rgb")(self.attr("cb2"));
    for (const char* a : {"xaxis", "yaxis", "zaxis"}) ax.attr(a).attr("set_pane_color")(pane);
    vx::charts::draw3D(ax, *d);
    // One redraw after the panes and the data are both in place, so no half-updated picture is
    // requested.
    vx::charts::redraw(self);
}

}  // namespace

// setValue3D and addValue3D take the same arguments but differ in default colour, so an added
// curve stands out from the first without naming one. Their x, y and z are widened to any kind,
// which leaves judging the data to the registered checks and to the bodies.
VX_DEFINE(vexaControlls, QvPlot3D) {
    m.cls("QvPlot3D")
        .widget({"chart"})
        .def("__init__", init,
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
              vx::P("rate", 1).number(),
              {"rx", 1},
              {"ry", 1}})
        .def("setInner", vx::charts::plot3DSetInner, {"self", "event"})
        .def("setValue3D", setValue3D, {"self", "x", "y", "z", {"c", "#009999"}, vx::P("s", 0).any()}, vx::SHOW)
        .def("addValue3D", vx::charts::plot3DAddValue3D, {"self", "x", "y", "z", {"c", "#aa0000"}, vx::P("s", 0).any()},
             vx::ADD)
        .kinds("setValue3D", {vx::P("x").any(), vx::P("y").any(), vx::P("z").any()})
        .kinds("addValue3D", {vx::P("x").any(), vx::P("y").any(), vx::P("z").any()})
        .check("setValue3D", vx::charts::plot3DCheck)
        .check("addValue3D", vx::charts::addValue3DCheck)
        .def("resize", vx::chartframe::resizeFrame, {"self", "rx", "ry"})
        .make();
}

}  // namespace unit_QvPlot3D
