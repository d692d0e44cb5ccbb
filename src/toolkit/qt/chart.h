// The chart host of the Qt module's matplotlib charts and figure panels: the
// figure of the chart's pixel size, its Qt canvas, the axes, the press
// connection and the host widget wdi with its zero-margin layout lay holding
// the canvas.  Each class gives its steps in its own order.
//
//   vx::qt::chart::Host h;
//   h.patch = cb1;                                     // fig.patch colour
//   h.axes = [&](py::handle fig) { return fig.attr("add_subplot")(111); };
//   h.draw = [&] { self.attr("setValue2D")(xarray, yarray); };
//   vx::qt::chart::build(c, self, win, k.g, h);
#pragma once
#include "../../core/vexa.h"

#include <functional>
#include <vector>

namespace vx::qt::chart {

enum Step {
    PLT,      // self.plt = the module's plt
    FIGURE,   // self.fig = plt.Figure(figsize=(w / dpi, h / dpi)), its patch coloured
    CANVAS,   // self.chart = FigureCanvasQTAgg(fig)
    AXES,     // self.ax = axes(fig), when axes is given and returns no None
    CONNECT,  // fig.canvas.mpl_connect("button_press_event", self.setInner)
    LAYOUT,   // layout(fig); fig.tight_layout() when none is given
    DRAW,     // draw(), when given
    HOST,     // wdi on win at the geometry, its sheet, lay with the margins, chart added
};

struct Host {
    std::vector<Step> steps{FIGURE, CANVAS, AXES, CONNECT, PLT, LAYOUT, DRAW, HOST};
    py::handle patch;  // the figure patch's colour (none when null)
    std::function<py::object(py::handle fig)> axes;
    std::function<void(py::handle fig)> layout;
    std::function<void()> draw;
    const char* sheet = "background-color : #8888aa; ";
    int margin = 0;
};

// An axes maker for Host::axes: subplot 111 in face, tick labels in labels.
std::function<py::object(py::handle fig)> plainAxes(py::handle face, py::handle labels);

// Runs the steps of h in its order; g is the scaled geometry already stored.
void build(const Call& c, py::handle self, py::handle win, const Geom& g, const Host& h);

// FigureCanvasQTAgg(fig), the module's, leaving matplotlib's cache of its
// application maker as it found it: filled by this call, the cache would
// keep the script's QApplication for the rest of the process, and a second
// QApplication made beside it crashes.  Every Qt chart canvas is made here.
py::object canvas(const Call& c, py::handle fig);

// resize(self, rx, ry): wdi at the stored geometry times the factors.
void resize(py::handle self, py::handle rx, py::handle ry);

}  // namespace vx::qt::chart
