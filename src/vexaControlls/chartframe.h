// Figure frames of the matplotlib charts: a figure of the chart's pixel size,
// its Tk canvas, and the 3-D chart frame (a Tk frame holding the canvas) of
// the 3-D, surface and contour charts.
#pragma once
#include "../toolkit/tk/control.h"

namespace vx::chartframe {

using py::handle;

// self.fig = plt.Figure(figsize=(w * px, h * px)), px = 1 / rcParams["figure.dpi"]:
// a figure of w x h pixels that pyplot does not manage.
py::object pixelFigure(vx::Call& c, handle self, const vx::Geom& g);
// self.chart = FigureCanvasTkAgg(fig, parent), its widget placed at (x, y)
// in the figure's pixel size.
py::object canvas(vx::Call& c, handle self, handle fig, handle parent, handle x, handle y);
// The canvas widget placed at the stored geometry times (rx, ry).
void resizeCanvas(handle self, handle rx, handle ry);

// The 3-D chart frame, in the steps a chart puts its own steps between:
// self.f1, a frame on win at the scaled geometry;
void frame(vx::Call& c, vx::tk::Control& k);
// the canvas of self.fig in f1 at (0, 0), presses connected to self.setInner.
void frameCanvas(vx::Call& c, handle self);
// resize(self, rx, ry): f1 and the canvas widget at the stored geometry times
// the factors; no redraw.
void resizeFrame(handle self, handle rx, handle ry);

}  // namespace vx::chartframe
