// The chart host of the Qt matplotlib charts and panels (chart.h).
#include "chart.h"

#include "control.h"

using namespace pybind11::literals;

namespace vx::qt::chart {

namespace {

// The figure size goes to matplotlib in inches, so pixels are divided by the dpi in force now: at
// dpi 100, px is 0.01 and 400 by 300 pixels become (4.0, 3.0). A null patch keeps matplotlib's own
// colour.
py::object figure(const Call& c, py::handle self, const Geom& g, py::handle patch) {
    py::object plt = c.g("plt");
    py::object px = div(py::int_(1), plt.attr("rcParams")["figure.dpi"]);
    py::object fig = plt.attr("Figure")("figsize"_a = py::make_tuple(mul(g.w, px), mul(g.h, px)));
    self.attr("fig") = fig;
    if (patch) fig.attr("patch").attr("set_facecolor")(patch);
    return fig;
}

// Reads self.chart, so HOST has to come after CANVAS in a class's steps.
void host(const Call& c, py::handle self, py::handle win, const Geom& g, const Host& h) {
    py::object wdi = c.g("QWidget")(win);
    self.attr("wdi") = wdi;
    setGeometry(wdi, g);
    wdi.attr("setStyleSheet")(h.sheet);
    py::object lay = c.g("QVBoxLayout")(wdi);
    self.attr("lay") = lay;
    lay.attr("setContentsMargins")(h.margin, h.margin, h.margin, h.margin);
    lay.attr("addWidget")(self.attr("chart"));
}

// matplotlib's application maker with its cache, when it has one.
py::object appMaker() {
    py::object qt = import("matplotlib.backends.backend_qt");
    // The name is private to matplotlib, so it may be absent or uncached; None then tells canvas
    // to leave the cache alone.
    py::object maker = vx::getattr(qt, "_create_qApp", py::none());
    return vx::hasattr(maker, "cache_clear") && vx::hasattr(maker, "cache_info") ? maker : py::none();
}

}  // namespace

py::object canvas(const Call& c, py::handle fig) {
    // Whether to release is settled before the canvas is made, because making it can fill the
    // cache. An entry already there (currsize 1) was not put in by this call and stays.
    py::object maker = appMaker();
    // Only an application the script made is let go: one matplotlib made
    // itself lives by the cache alone.
    bool release = !maker.is_none() && !import("PyQt5.QtCore").attr("QCoreApplication").attr("instance")().is_none() &&
                   vx::eq(maker.attr("cache_info")().attr("currsize"), py::int_(0));
    py::object made;
    try {
        made = c.g("FigureCanvasQTAgg")(fig);
    } catch (...) {
        // A constructor that fails may have filled the cache already, so it is emptied on this
        // path too.
        if (release) maker.attr("cache_clear")();
        throw;
    }
    if (release) maker.attr("cache_clear")();
    return made;
}

// The closure holds face and labels as borrowed handles without a reference of its own: the caller
// keeps both alive until the AXES step has run.
std::function<py::object(py::handle fig)> plainAxes(py::handle face, py::handle labels) {
    return [face, labels](py::handle fig) {
        py::object ax = fig.attr("add_subplot")(111, "facecolor"_a = face);
        ax.attr("tick_params")("labelcolor"_a = labels);
        return ax;
    };
}

// fig is null until FIGURE has run, so every step that uses it must come later in h.steps. CONNECT
// also belongs after CANVAS, since fig.canvas is the Qt canvas only from then on.
void build(const Call& c, py::handle self, py::handle win, const Geom& g, const Host& h) {
    py::object fig;
    for (Step s : h.steps) {
        switch (s) {
            case PLT: self.attr("plt") = c.g("plt"); break;
            case FIGURE: fig = figure(c, self, g, h.patch); break;
            case CANVAS: self.attr("chart") = canvas(c, fig); break;
            case AXES:
                if (h.axes) {
                    py::object ax = h.axes(fig);
                    // A maker that returns None leaves self.ax as it was.
                    if (!ax.is_none()) self.attr("ax") = ax;
                }
                break;
            case CONNECT: fig.attr("canvas").attr("mpl_connect")("button_press_event", self.attr("setInner")); break;
            case LAYOUT:
                if (h.layout)
                    h.layout(fig);
                else
                    fig.attr("tight_layout")();
                break;
            case DRAW:
                if (h.draw) h.draw();
                break;
            case HOST: host(c, self, win, g, h); break;
        }
    }
}

// Only wdi is placed; its layout lay refits the canvas to the new size.
void resize(py::handle self, py::handle rx, py::handle ry) {
    setGeometry(self.attr("wdi"), scaledGeometry(self, rx, ry));
}

}  // namespace vx::qt::chart
