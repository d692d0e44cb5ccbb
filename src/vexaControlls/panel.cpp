// The embedded figure of the Tk figure panels (panel.h).
#include "panel.h"

#include "../toolkit/tk/figurecanvas.h"

using namespace pybind11::literals;

namespace vx::tkpanel {

py::object embed(const vx::Call& c, handle self, handle win, const vx::Geom& g, handle cb) {
    py::object plt = c.g("plt");
    // With figure.dpi at 100, px is 0.01, and a geometry of 500 x 300 pixels gives a figsize of 5
    // x 3 inches.
    py::object px = vx::div(py::int_(1), plt.attr("rcParams")["figure.dpi"]);
    py::object fig = plt.attr("Figure")("figsize"_a = py::make_tuple(vx::mul(g.w, px), vx::mul(g.h, px)));
    fig.attr("patch").attr("set_facecolor")(cb);
    self.attr("fig") = fig;
    py::object chart = vx::tk::figureCanvas(c, fig, win);
    self.attr("chart") = chart;
    chart.attr("get_tk_widget")().attr("place")("x"_a = g.x0, "y"_a = g.y0);
    return fig;
}

py::object singleAxes(const vx::Call& c, handle self, handle win, const vx::Geom& g, handle cb, handle axb, handle cf,
                      const char* attr) {
    py::object fig = embed(c, self, win, g, cb);
    py::object ax = fig.attr("add_subplot")(111, "facecolor"_a = axb);
    self.attr(attr) = ax;
    ax.attr("tick_params")("labelcolor"_a = cf);
    // Comes after the axes and their tick labels exist, because the margins are computed from
    // them. This is a single adjustment: placeChart does not repeat it.
    fig.attr("tight_layout")();
    self.attr("plt") = c.g("plt");
    connectInner(self, fig);
    return ax;
}

// The handles are borrowed, so the caller must keep the values alive until the call returns;
// setting the attribute takes a reference of its own. If a name occurs twice, the later value
// stays.
void keep(handle self, std::initializer_list<std::pair<const char*, handle>> attrs) {
    for (auto& a : attrs) self.attr(a.first) = a.second;
}

void keepSize(handle self, const vx::Geom& g) {
    self.attr("w1") = g.w;
    self.attr("h1") = g.h;
}

// Inside this body keep is the flag and hides the function of the same name.
vx::Geom placeChart(handle self, handle rx, handle ry, bool keep) {
    vx::Geom g = vx::scaledGeometry(self, rx, ry);
    if (keep) keepSize(self, g);
    vx::place(self.attr("chart").attr("get_tk_widget")(), g);
    return g;
}

void put(handle widget, handle x, handle y, handle w, handle h) {
    widget.attr("place")("x"_a = x, "y"_a = y, "width"_a = w, "height"_a = h);
}

// Call it after embed, which gives fig its Tk canvas. setInner is looked up now, so assigning
// another one to self later leaves this connection unchanged.
void connectInner(handle self, handle fig) {
    fig.attr("canvas").attr("mpl_connect")("button_press_event", self.attr("setInner"));
}

}  // namespace vx::tkpanel
