// QvSubPlot and QvSubPlots: a grid of matplotlib axes drawn curve by curve.
// Their data operations are the shared panel operations (charts/panels/panels.h).
#include "../shared/grid.h"
#include "panel.h"

#include "../toolkit/tk/figurecanvas.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvSubPlot {

namespace {

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb1, handle cb2,
          handle cf1, handle cf2, handle cf3, handle N, handle M, handle style, handle rx, handle ry) {
    c.g("mplstyle").attr("use")("fast");
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    vx::panels::subPlotState(self, cb1, cb2, cf1, cf2, cf3, style);
    py::object fig = vx::tkpanel::embed(c, self, win, k.g, cb1);
    vx::panels::subPlotAxes(self, fig, N, M, cb2, cf1, cf2);
    fig.attr("tight_layout")();
}

// Measured under Xvfb: 8 x 8 axes are made and first shown in about a second
// (10 x 10: 2.6 s, growing with the count).
constexpr long kMaxAxes = 64;

void initGrid(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb1, handle cb2,
              handle cf1, handle cf2, handle cf3, handle N_, handle M_, handle rx, handle ry) {
    auto [N, M] = vx::checkGrid("QvSubPlots", N_, M_, kMaxAxes, "axes");
    c.g("mplstyle").attr("use")("fast");
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    vx::panels::subPlotState(self, cb1, cb2, cf1, cf2, cf3, handle());
    // A free figure: pyplot's own grid maker would register it.
    py::object fig = c.g("plt").attr("Figure")();
    py::object grid = fig.attr("subplots")("nrows"_a = N, "ncols"_a = M, "squeeze"_a = false);
    self.attr("fig") = fig;
    py::list axes = grid.attr("ravel")().attr("tolist")();
    self.attr("axes") = axes;
    fig.attr("patch").attr("set_facecolor")(cb1);
    py::object chart = vx::tk::figureCanvas(c, fig, win);
    self.attr("chart") = chart;
    vx::place(chart.attr("get_tk_widget")(), k.g);
    for (handle ax : axes) {
        ax.attr("set_facecolor")(cb2);
        vx::panels::styleSubPlot(ax, cf1, cf2);
    }
    fig.attr("tight_layout")();
}

void resize(handle self, handle rx, handle ry) { vx::tkpanel::placeChart(self, rx, ry); }

}  // namespace

VX_DEFINE(vexaControlls, QvSubPlot) {
    vx::ClassDef k = m.cls("QvSubPlot").widget({"chart"});
    k.def("__init__", init,
          {"self",
           "win",
           "x0",
           "y0",
           "w",
           "h",
           {"cb1", "#003355"},
           {"cb2", "#000000"},
           {"cf1", "#ffffff"},
           {"cf2", "#00eeff"},
           {"cf3", "#ffff00"},
           {"N", 2},
           {"M", 1},
           {"style", py::object(vx::panels::eightZeros())},
           {"rx", 1},
           {"ry", 1}})
        .kinds("__init__", {vx::P("N").number(), vx::P("M").number(), vx::P("style").any()});
    vx::panels::subPlot(k, {"setXlim", "setYlim", "setValue2D1", "setValue2D2", "setValue2D3", "setValue2D4",
                            "setValue2DX", "plot", "stem", "semilogx", "semilogy", "loglog", "draw"});
    k.def("resize", resize, {"self", "rx", "ry"}).make();
}

VX_DEFINE(vexaControlls, QvSubPlots) {
    vx::ClassDef k = m.cls("QvSubPlots").widget({"chart"});
    k.def("__init__", initGrid,
          {"self", "win", "x0", "y0", "w", "h", "cb1", "cb2", "cf1", "cf2", "cf3", "N", "M", {"rx", 1}, {"ry", 1}})
        .kinds("__init__", {vx::P("N").number(), vx::P("M").number()});
    vx::panels::subPlot(k, {"setXlim", "setYlim", "plot", "stem", "semilogx", "semilogy", "loglog", "draw"});
    k.def("resize", resize, {"self", "rx", "ry"}).make();
}

}  // namespace unit_QvSubPlot
