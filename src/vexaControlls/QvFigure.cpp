// QvFigure: shows a figure the application built, recoloured to the
// instrument's colours on request.  A new figure's canvas is built and placed
// before the previous one is destroyed, so a failing call leaves the old one.
#include "panel.h"

#include "../toolkit/tk/figurecanvas.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvFigure {

namespace {

// The label in ax is only a placeholder: it fills the area until setValueFig puts a chart there.
// The area is kept in x00, y00, w0 and h0 because each later canvas is a new widget that must be
// placed in the same spot.
void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cb1,
          handle cf, handle cf1, handle cf2, handle tight, handle rx, handle ry) {
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    const vx::Geom& g = k.g;
    self.attr("x00") = g.x0;
    self.attr("y00") = g.y0;
    self.attr("w0") = g.w;
    self.attr("h0") = g.h;
    self.attr("win") = win;
    self.attr("cb") = cb;
    self.attr("cb1") = cb1;
    self.attr("cf") = cf;
    self.attr("cf1") = cf1;
    self.attr("cf2") = cf2;
    self.attr("chart") = py::none();
    self.attr("tight") = tight;
    // The fallback colour goes to the label alone; the attribute cb stays None when none was
    // given.
    py::object bg = cb.is_none() ? py::object(py::str("#eeeeff")) : py::reinterpret_borrow<py::object>(cb);
    py::object label = c.g("tk").attr("Label")(win, "bg"_a = bg);
    self.attr("ax") = label;
    vx::place(label, g);
}

void setValueFig(vx::Call& c, handle self, handle fig) {
    vx::panels::recolourFigure(self, fig);
    py::object chart = vx::tk::figureCanvas(c, fig, self.attr("win"), true);
    chart.attr("draw")();
    vx::Geom g{self.attr("x00"), self.attr("y00"), self.attr("w0"), self.attr("h0")};
    vx::place(chart.attr("get_tk_widget")(), g);
    // The placeholder exists only until the first figure. From then on ax is None and chart holds
    // the widget.
    if (!self.attr("ax").is_none()) {
        self.attr("ax").attr("destroy")();
        self.attr("ax") = py::none();
    }
    if (!self.attr("chart").is_none()) self.attr("chart").attr("get_tk_widget")().attr("destroy")();
    self.attr("chart") = chart;
    vx::tkpanel::connectInner(self, fig);
}

// Any event but a double click returns 0 and does nothing; a double click calls show of the
// module's plt.
py::object setInner(vx::Call& c, handle, handle event) {
    if (!vx::panels::doubleClick(event)) return py::int_(0);
    c.g("plt").attr("show")();
    return vx::none();
}

// The scaled area overwrites the stored one, so a figure set after a resize is placed at the
// current size, not the first one.
void resize(handle self, handle rx, handle ry) {
    vx::Geom g = vx::scaledGeometry(self, rx, ry);
    self.attr("x00") = g.x0;
    self.attr("y00") = g.y0;
    self.attr("w0") = g.w;
    self.attr("h0") = g.h;
    py::object chart = self.attr("chart");
    // Either ax or chart holds the live widget: the label while chart is None, the chart's Tk
    // widget afterwards.
    vx::place(chart.is_none() ? py::object(self.attr("ax")) : py::object(chart.attr("get_tk_widget")()), g);
}

}  // namespace

VX_DEFINE(vexaControlls, QvFigure) {
    m.cls("QvFigure")
        .def("__init__", init,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"cb", nullptr},
              {"cb1", nullptr},
              {"cf", nullptr},
              {"cf1", nullptr},
              {"cf2", nullptr},
              vx::P("tight", false).any(),
              {"rx", 1},
              {"ry", 1}})
        .def("setValueFig", setValueFig, {"self", vx::P("fig").any()}, vx::SHOW)
        .def("setInner", setInner, {"self", "event"})
        .def("resize", resize, {"self", "rx", "ry"})
        .make();
}

}  // namespace unit_QvFigure
