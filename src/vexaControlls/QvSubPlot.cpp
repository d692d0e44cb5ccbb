// QvSubPlot and QvSubPlots: a grid of matplotlib axes drawn curve by curve.
// Their data operations are the shared panel operations (core/panels.h).
#include "panel.h"

using namespace pybind11::literals;
using py::handle;

namespace {

// The colours and the per-axes lists of 16 entries.
void lists(handle self, handle cb1, handle cb2, handle cf1, handle cf2, handle cf3, handle style) {
    self.attr("cb1") = cb1;
    self.attr("cb2") = cb2;
    self.attr("cf1") = cf1;
    self.attr("cf2") = cf2;
    self.attr("cf3") = cf3;
    if (style) self.attr("style") = style;
    for (const char* n : {"t1", "t2", "x1", "x2", "curve"}) {
        py::list l;
        for (int i = 0; i < 16; ++i) l.append(0);
        self.attr(n) = l;
    }
}

void styleAxes(handle ax, handle cf1, handle cf2) {
    ax.attr("tick_params")("labelcolor"_a = cf1);
    ax.attr("grid")("color"_a = cf2, "linestyle"_a = "-.", "linewidth"_a = 0.5);
}

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb1, handle cb2,
          handle cf1, handle cf2, handle cf3, handle N, handle M, handle style, handle rx, handle ry) {
    c.g("mplstyle").attr("use")("fast");
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    lists(self, cb1, cb2, cf1, cf2, cf3, style);
    py::object fig = tkpanel::embed(c, self, win, k.g, cb1);
    py::object n = py::reinterpret_borrow<py::object>(N), m = py::reinterpret_borrow<py::object>(M);
    py::object NN = vx::mul(n, m);
    if (vx::gt(NN, py::int_(8))) {
        n = py::int_(2);
        m = py::int_(1);
        NN = py::int_(2);
    }
    py::list zero;
    zero.append(0);
    py::list axes = vx::mul(zero, NN);
    self.attr("axes") = axes;
    for (handle i : vx::builtin("range")(NN)) {
        py::object ax = fig.attr("add_subplot")(n, m, vx::add(i, py::int_(1)), "facecolor"_a = cb2);
        axes[i] = ax;
        styleAxes(ax, cf1, cf2);
    }
    fig.attr("tight_layout")();
}

void initGrid(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb1, handle cb2,
              handle cf1, handle cf2, handle cf3, handle N, handle M, handle rx, handle ry) {
    c.g("mplstyle").attr("use")("fast");
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    lists(self, cb1, cb2, cf1, cf2, cf3, handle());
    // A free figure: pyplot's own grid maker would register it.
    py::object fig = c.g("plt").attr("Figure")();
    py::object grid = fig.attr("subplots")("nrows"_a = N, "ncols"_a = M, "squeeze"_a = false);
    self.attr("fig") = fig;
    py::list axes = grid.attr("ravel")().attr("tolist")();
    self.attr("axes") = axes;
    fig.attr("patch").attr("set_facecolor")(cb1);
    py::object chart = c.g("FigureCanvasTkAgg")(fig, win);
    self.attr("chart") = chart;
    vx::place(chart.attr("get_tk_widget")(), k.g);
    for (handle ax : axes) {
        ax.attr("set_facecolor")(cb2);
        styleAxes(ax, cf1, cf2);
    }
    fig.attr("tight_layout")();
}

void resize(handle self, handle rx, handle ry) { tkpanel::placeChart(self, rx, ry); }

py::list eightZeros() {
    py::list l;
    for (int i = 0; i < 8; ++i) l.append(0);
    return l;
}

}  // namespace

VX_DEFINE(vexaControlls, QvSubPlot) {
    vx::ClassDef k = m.cls("QvSubPlot");
    k.def("__init__", init,
          {"self", "win", "x0", "y0", "w", "h", {"cb1", "#003355"}, {"cb2", "#000000"}, {"cf1", "#ffffff"},
           {"cf2", "#00eeff"}, {"cf3", "#ffff00"}, {"N", 2}, {"M", 1}, {"style", py::object(eightZeros())},
           {"rx", 1}, {"ry", 1}});
    vx::panels::subPlot(k, {"setXlim", "setYlim", "setValue2D1", "setValue2D2", "setValue2D3", "setValue2D4",
                            "setValue2DX", "plot", "stem", "semilogx", "semilogy", "loglog", "draw"});
    k.def("resize", resize, {"self", "rx", "ry"}).make();
}

VX_DEFINE(vexaControlls, QvSubPlots) {
    vx::ClassDef k = m.cls("QvSubPlots");
    k.def("__init__", initGrid,
          {"self", "win", "x0", "y0", "w", "h", "cb1", "cb2", "cf1", "cf2", "cf3", "N", "M", {"rx", 1}, {"ry", 1}});
    vx::panels::subPlot(k, {"setXlim", "setYlim", "plot", "stem", "semilogx", "semilogy", "loglog", "draw"});
    k.def("resize", resize, {"self", "rx", "ry"}).make();
}
