// QvSubPlot: a grid of up to eight sub-plots on the chart host, drawn curve by
// curve through the shared sub-plot operations (charts/panels/panels.h).  No press is
// connected.
#include "../charts/panels/panels.h"
#include "../toolkit/qt/chart.h"
#include "../toolkit/qt/control.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvSubPlot {

namespace {

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb1, handle cb2,
          handle cf1, handle cf2, handle cf3, handle N, handle M, handle style, handle rx, handle ry) {
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    vx::panels::subPlotState(self, cb1, cb2, cf1, cf2, cf3, style);
    vx::qt::chart::Host host;
    host.steps = {vx::qt::chart::FIGURE, vx::qt::chart::CANVAS, vx::qt::chart::AXES,
                  vx::qt::chart::PLT,    vx::qt::chart::LAYOUT, vx::qt::chart::HOST};
    host.patch = cb1;
    host.axes = [&](handle fig) {
        vx::panels::subPlotAxes(self, fig, N, M, cb2, cf1, cf2);
        return py::object(py::none());
    };
    vx::qt::chart::build(c, self, win, k.g, host);
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvSubPlot) {
    vx::ClassDef k = m.cls("QvSubPlot").widget({"wdi"});
    k.def("__init__", init,
          {"self",
           "win",
           vx::P("x0").number(),
           vx::P("y0").number(),
           vx::P("w").number(),
           vx::P("h").number(),
           vx::P("cb1", "#003355").any(),
           vx::P("cb2", "#000000").any(),
           vx::P("cf1", "#ffffff").any(),
           vx::P("cf2", "#00eeff").any(),
           vx::P("cf3", "#ffff00").any(),
           vx::P("N", 2).any(),
           vx::P("M", 1).any(),
           {"style", py::object(vx::panels::eightZeros())},
           vx::P("rx", 1).number(),
           vx::P("ry", 1).number()});
    k.def("resize", vx::qt::chart::resize, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW);
    vx::panels::subPlot(k, {"setValue2D1", "setValue2D2", "setValue2D3", "setValue2D4", "setValue2DX", "setXlim",
                            "setYlim", "plot", "stem", "semilogx", "semilogy", "loglog", "draw"});
    k.make();
}

}  // namespace unit_QvSubPlot
