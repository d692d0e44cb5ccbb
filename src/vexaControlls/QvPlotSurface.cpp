// QvPlotSurface and QvPlotContour: a function of two variables as a coloured
// 3-D surface or as filled contours, each with a colour bar, in the 3-D chart
// frame.
#include "../charts/charts3.h"
#include "chartframe.h"

using namespace pybind11::literals;

// This file's own names, apart from those of the files built with it.
namespace unit_QvPlotSurface {

namespace {

using py::handle;

// Builds two Tk chart widgets, one drawing a coloured surface and one filled contours, and
// registers both with the module. Each constructor sets up the control, then the frame, the figure
// and the canvas, and finally passes its arrays to setValue3D, the same method that takes new data
// later. Drawing, press handling and argument checks are shared chart functions, and resizing is
// shared frame code, so the work done here is the order of construction and the attributes kept on
// self.
void surfaceInit(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle title,
                 handle xarray, handle yarray, handle zarray, handle rx, handle ry) {
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    self.attr("title") = title;
    vx::chartframe::frame(c, k);
    vx::chartframe::pixelFigure(c, self, k.g);
    vx::chartframe::frameCanvas(c, self);
    self.attr("plt") = c.g("plt");
    // tight_layout fits the margins once, at this call, and is not a lasting setting; the data
    // drawn by the next line come after that fit.
    self.attr("fig").attr("tight_layout")();
    // Looked up through self, so an override in a subclass is the one that runs. It comes last
    // because the figure, canvas and plt must exist by then.
    self.attr("setValue3D")(xarray, yarray, zarray);
}

void contourInit(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle title,
                 handle xarray, handle yarray, handle zarray, handle scale, handle cmap, handle rx, handle ry) {
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    self.attr("scale") = scale;
    self.attr("title") = title;
    // The cmap argument is kept under the attribute name color; like scale it is stored before
    // setValue3D runs.
    self.attr("color") = cmap;
    vx::chartframe::frame(c, k);
    vx::chartframe::pixelFigure(c, self, k.g);
    self.attr("plt") = c.g("plt");
    vx::chartframe::frameCanvas(c, self);
    self.attr("fig").attr("tight_layout")();
    self.attr("setValue3D")(xarray, yarray, zarray);
}

}  // namespace

VX_DEFINE(vexaControlls, QvPlotSurface) {
    m.cls("QvPlotSurface")
        .widget({"chart"})
        .def("__init__", surfaceInit,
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
        .def("setInner", vx::charts::surfaceSetInner, {"self", "event"})
        .def("setValue3D", vx::charts::surfaceSetValue3D,
             {"self", vx::P("x").any(), vx::P("y").any(), vx::P("z").any()}, vx::SHOW)
        .check("setValue3D", vx::charts::surfaceCheck)
        .def("resize", vx::chartframe::resizeFrame, {"self", "rx", "ry"})
        .make();
}

// scale and cmap stand between zarray and rx, so a positional argument list written for
// QvPlotSurface would pass its rx as scale.
VX_DEFINE(vexaControlls, QvPlotContour) {
    m.cls("QvPlotContour")
        .widget({"chart"})
        .def("__init__", contourInit,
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
              vx::P("scale", 64).any(),
              vx::P("cmap", "cool").any(),
              {"rx", 1},
              {"ry", 1}})
        .def("setInner", vx::charts::contourSetInner, {"self", "event"})
        .def("setValue3D", vx::charts::contourSetValue3D,
             {"self", vx::P("x").any(), vx::P("y").any(), vx::P("z").any()}, vx::SHOW)
        .check("setValue3D", vx::charts::contourCheck)
        .def("resize", vx::chartframe::resizeFrame, {"self", "rx", "ry"})
        .make();
}

}  // namespace unit_QvPlotSurface
