// Figure frames of the Tk matplotlib charts (chartframe.h).
#include "chartframe.h"

#include "../toolkit/tk/figurecanvas.h"

using namespace pybind11::literals;

namespace vx::chartframe {

py::object pixelFigure(vx::Call& c, handle self, const vx::Geom& g) {
    py::object plt = c.g("plt");
    // Matplotlib measures figsize in inches, so px is inches per pixel: with figure.dpi at 100, px
    // is 0.01 and a width of 640 pixels becomes 6.4 inches.
    py::object px = vx::div(py::int_(1), plt.attr("rcParams")["figure.dpi"]);
    py::object fig = plt.attr("Figure")("figsize"_a = py::make_tuple(vx::mul(g.w, px), vx::mul(g.h, px)));
    self.attr("fig") = fig;
    return fig;
}

py::object canvas(vx::Call& c, handle self, handle fig, handle parent, handle x, handle y) {
    py::object chart = vx::tk::figureCanvas(c, fig, parent);
    self.attr("chart") = chart;
    chart.attr("get_tk_widget")().attr("place")("x"_a = x, "y"_a = y);
    return chart;
}

void resizeCanvas(handle self, handle rx, handle ry) {
    vx::place(self.attr("chart").attr("get_tk_widget")(), vx::scaledGeometry(self, rx, ry));
}

void frame(vx::Call& c, vx::tk::Control& k) {
    py::object f1 = c.g("tk").attr("Frame")(k.win);
    k.self.attr("f1") = f1;
    vx::place(f1, k.g);
}

// Relies on self.fig from pixelFigure and self.f1 from frame, so both must have run first; canvas
// then stores self.chart, which resizeFrame reads.
void frameCanvas(vx::Call& c, handle self) {
    py::object fig = self.attr("fig");
    canvas(c, self, fig, self.attr("f1"), py::int_(0), py::int_(0));
    // fig.canvas is the Tk canvas only once canvas() has built it, so the connection has to come
    // last.
    fig.attr("canvas").attr("mpl_connect")("button_press_event", self.attr("setInner"));
}

void resizeFrame(handle self, handle rx, handle ry) {
    vx::Geom g = vx::scaledGeometry(self, rx, ry);
    vx::place(self.attr("f1"), g);
    // The widget's position is relative to f1, which already carries the chart's offset.
    self.attr("chart").attr("get_tk_widget")().attr("place")("x"_a = 0, "y"_a = 0, "width"_a = g.w, "height"_a = g.h);
}

}  // namespace vx::chartframe
