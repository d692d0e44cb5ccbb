// QvFigure: shows a figure the application built, recoloured to the panel's
// colours on request, on a fresh canvas per figure.  The new canvas is built
// and drawn before the previous one leaves the layout, so a failing figure
// leaves the old one shown.
#include "../charts/panels/panels.h"
#include "../core/convert.h"
#include "../toolkit/qt/chart.h"
#include "../toolkit/qt/control.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvFigure {

namespace {

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cb1,
          handle cf, handle cf1, handle cf2, handle tight, handle rx, handle ry) {
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    self.attr("cb") = cb;
    self.attr("cb1") = cb1;
    self.attr("cf") = cf;
    self.attr("cf1") = cf1;
    self.attr("cf2") = cf2;
    self.attr("chart") = py::none();
    self.attr("tight") = tight;
    py::object wdi = c.g("QWidget")(win);
    self.attr("wdi") = wdi;
    vx::qt::setGeometry(wdi, k.g);
    wdi.attr("setStyleSheet")("background-color : #dddddd; ");
    py::object lay = c.g("QVBoxLayout")(wdi);
    self.attr("lay") = lay;
    lay.attr("setContentsMargins")(2, 2, 2, 2);
    self.attr("kk") = 0;
}

// A figure is a matplotlib Figure: anything else is refused before the
// panel recolours or shows it.
void setValueFig(vx::Call& c, handle self, handle fig) {
    if (!py::isinstance(fig, vx::import("matplotlib.figure").attr("Figure")))
        vx::wrongArgument(PyExc_TypeError, c.qualname(), "fig", "a matplotlib Figure", fig);
    vx::panels::recolourFigure(self, fig);
    py::object chart = vx::qt::chart::canvas(c, fig);
    try {
        chart.attr("draw")();
    } catch (...) {
        chart.attr("deleteLater")();
        throw;
    }
    py::object lay = self.attr("lay");
    if (vx::eq(self.attr("kk"), py::int_(1))) {
        py::object old = self.attr("chart");
        lay.attr("removeWidget")(old);
        old.attr("deleteLater")();
    }
    self.attr("chart") = chart;
    lay.attr("addWidget")(chart);
    fig.attr("canvas").attr("mpl_connect")("button_press_event", self.attr("setInner"));
    self.attr("kk") = 1;
}

// Any press shows pyplot's figures.
void setInner(vx::Call& c, handle, handle) { c.g("plt").attr("show")(); }

}  // namespace

VX_DEFINE(vexaQTControlls, QvFigure) {
    m.cls("QvFigure")
        .widget({"wdi"})
        .def("__init__", init,
             {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("cb", nullptr).any(), vx::P("cb1", nullptr).any(), vx::P("cf", nullptr).any(),
              vx::P("cf1", nullptr).any(), vx::P("cf2", nullptr).any(), vx::P("tight", false).any(),
              vx::P("rx", 1).number(), vx::P("ry", 1).number()})
        .def("setValueFig", setValueFig, {"self", vx::P("fig").any()}, vx::SHOW)
        .def("setInner", setInner, {"self", "event"}, vx::GUARD)
        .def("resize", vx::qt::chart::resize, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .make();
}

}  // namespace unit_QvFigure
