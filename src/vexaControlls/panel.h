// What the Tk figure panels share: the embedded figure on its Tk canvas and
// its placement.
#pragma once
#include "../charts/panels/panels.h"
#include "../toolkit/tk/control.h"

namespace vx::tkpanel {

using py::handle;

// fig: a Figure of g.w x g.h pixels (figsize in inches of 1 / figure.dpi),
// made from the class so pyplot neither keeps nor shows it, its patch in cb;
// chart: its FigureCanvasTkAgg on win, the widget placed at (g.x0, g.y0)
// without a size.  Both are stored on self; returns fig.
py::object embed(const vx::Call& c, handle self, handle win, const vx::Geom& g, handle cb);

// embed with the figure in cb, then its one axes (subplot 111 in axb, tick
// labels in cf) stored as self.<attr>, the layout made tight, self.plt and
// setInner connected.  Returns the axes.
py::object singleAxes(const vx::Call& c, handle self, handle win, const vx::Geom& g, handle cb, handle axb, handle cf,
                      const char* attr = "ax");

// self.<name> = value for each pair, in order.
void keep(handle self, std::initializer_list<std::pair<const char*, handle>> attrs);

// The chart's Tk widget placed with size at the stored geometry times the
// factors; with keep, w1 and h1 take the new size.  Returns the geometry.
vx::Geom placeChart(handle self, handle rx, handle ry, bool keep = false);

// self.w1, self.h1 = w, h
void keepSize(handle self, const vx::Geom& g);

// widget.place(x=x, y=y, width=w, height=h)
void put(handle widget, handle x, handle y, handle w, handle h);

// mpl_connect("button_press_event", self.setInner) on the figure's canvas.
void connectInner(handle self, handle fig);

}  // namespace vx::tkpanel
