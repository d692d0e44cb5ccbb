// QvPlotBar: bars on a matplotlib figure, with QvPlot's y column of the axis
// strip, its margins and limit setters, and a title label over the x ticks.
#include "../charts/bars.h"
#include "../charts/chartparams.h"
#include "../charts/charts3.h"
#include "../charts/logcharts.h"
#include "../charts/ownlook.h"
#include "../charts/plotargs.h"
#include "../charts/redraw.h"
#include "../charts/view.h"
#include "QvPlot.h"
#include "QvPlotStrip.h"
#include "chartframe.h"

using namespace pybind11::literals;

// This file's own names, apart from those of the files built with it.
namespace unit_QvPlotBar {

namespace {

using py::handle;
using vx::add, vx::sub;

// The title label over the bottom margin, from 51 px right of the left edge
// to 9 px short of the right edge.
void placeTitle(handle self, const vx::Geom& g) {
    self.attr("ax0").attr("place")("x"_a = add(g.x0, py::int_(51)), "y"_a = sub(add(g.y0, g.h), py::int_(24)),
                                   "width"_a = sub(g.w, py::int_(60)), "height"_a = 22);
}

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle title, handle cb1,
          handle cb2, handle cf1, handle cf2, handle cf3, handle xlow, handle xhigh, handle ylow, handle yhigh,
          handle xarray, handle yarray, handle rx, handle ry) {
    vx::charts::checkLogPairs(c.qualname(), false, false, xlow, xhigh, ylow, yhigh);  // limits an axis takes
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    const vx::Geom& g = k.g;
    vx::plot::storePairs(self, xlow, xhigh, ylow, yhigh);
    self.attr("t") = xarray;
    self.attr("x") = yarray;
    self.attr("title") = title;
    self.attr("cb1") = cb1;
    self.attr("cb2") = cb2;
    self.attr("cf1") = cf1;
    self.attr("cf2") = cf2;
    self.attr("cf3") = cf3;

    vx::plot::figureAxes(c, self, win, g, cb1, cb2, cf1);
    py::object fig = self.attr("fig");
    fig.attr("canvas").attr("mpl_connect")("button_press_event", self.attr("setInner"));
    self.attr("plt") = c.g("plt");
    fig.attr("tight_layout")();

    py::object Label = c.g("tk").attr("Label");
    self.attr("ax0") = Label(win, "bg"_a = cb1, "fg"_a = cf1, "text"_a = title);
    placeTitle(self, g);
    vx::plot::makeYColumn(k, Label, win, cb1, cf1);
    vx::plot::placeYColumn(self, g.x0, g.y0, g.w, g.h);

    self.attr("t") = xarray;  // kept by the no-data form (an int x)
    self.attr("x") = yarray;
    self.attr("setValue2D")(xarray, yarray);
    self.attr("setBorder")(g.w, g.h);
    self.attr("ccc") = py::none();
}

// A y button: the step on (x1, x2), and the chart shown with its view made again.
template <vx::plot::Step S>
void yButton(handle self, handle) {
    vx::charts::markView(self);
    vx::plot::stepPair(self, false, S, false);
    vx::charts::bars::show(self, false);
}

py::object checkSet(vx::Call& c, handle self, handle t, handle x) {
    return vx::plotargs::pair(c.qualname(), self, t, x, vx::plotargs::Draw::bars);
}

// What the full redraw draws with: the colours, the scales, the axes' title
// (which it leaves empty).
py::object madeLook(handle self, handle ax) {
    return py::make_tuple(self.attr("cf2"), self.attr("cf3"), ax.attr("get_xscale")(), ax.attr("get_yscale")(),
                          ax.attr("get_title")());
}

// The data stored; the heights put into the bars drawn where they can take
// them (charts::bars::movable), else the bars drawn anew; the view made once
// in the showing.
void setValue2D(vx::Call& c, handle self, handle t0, handle x0) {
    auto [t, x] = vx::plotargs::curve(c.qualname(), t0, x0, vx::plotargs::Draw::bars);
    py::object ax = self.attr("ax");
    bool reuse = !vx::isInt(x) && vx::charts::bars::movable(c, self, t, x, madeLook(self, ax));
    if (!vx::isInt(x)) vx::charts::markView(c, self, !reuse);
    self.attr("t") = t;
    self.attr("x") = x;
    if (vx::isInt(x)) return;
    vx::charts::releasePairs(self);
    if (reuse) {
        vx::charts::bars::move(c, self, x);
    } else {
        vx::charts::bars::forget(ax);
        vx::charts::clearAxes(ax);
        py::object box = ax.attr("bar")(t, x, "color"_a = self.attr("cf3"));
        ax.attr("grid")("color"_a = self.attr("cf2"), "linestyle"_a = "-.", "linewidth"_a = 0.5);
        vx::charts::bars::record(c, ax, box, t, madeLook(self, ax));
    }
    vx::charts::bars::show(self, false);
}

// A limit pair stored and the chart shown at it (its view made again); an
// equal pair is shown as given until the next data call.
template <bool X>
void setLim(vx::Call& c, handle self, handle v1, handle v2) {
    vx::charts::markView(c, self, false);
    vx::charts::holdPair(self, X, vx::eq(v1, v2));
    self.attr(X ? "t1" : "x1") = v1;
    self.attr(X ? "t2" : "x2") = v2;
    vx::plotargs::pairStored(self, X, v1, v2);
    vx::charts::bars::show(self, false);
}

// The check of a limit pair on the calling thread (a linear axis: the limit kinds).
template <bool X>
void checkLim(vx::Call& c, handle, handle v1, handle v2) {
    vx::plotargs::limits(c.qualname(), X ? "tt1" : "xx1", v1, X ? "tt2" : "xx2", v2);
}

void resize(vx::Call& c, handle self, handle rx, handle ry) {
    vx::Geom g = vx::plot::plotGeometry(c, self, rx, ry);
    vx::place(self.attr("chart").attr("get_tk_widget")(), g);
    placeTitle(self, g);
    vx::plot::placeYColumn(self, g.x0, g.y0, g.w, g.h);
    self.attr("setBorder")(g.w, g.h);
}

}  // namespace

VX_DEFINE(vexaControlls, QvPlotBar) {
    using vx::plot::Step;
    vx::chartparams::defInit(m.cls("QvPlotBar").widget({"chart"}), init)
        .def("setBorder", vx::plot::setBorder, {"self", "w", "h"})
        .def("resetDown1", yButton<Step::RESET>, {"self", "event1"}, vx::COUNT)
        .def("upDown11", yButton<Step::ZOOM_IN>, {"self", "event"}, vx::COUNT)
        .def("downDown11", yButton<Step::ZOOM_OUT>, {"self", "event"}, vx::COUNT)
        .def("downDown12", yButton<Step::SHIFT_PLUS>, {"self", "event"}, vx::COUNT)
        .def("upDown12", yButton<Step::SHIFT_MINUS>, {"self", "event"}, vx::COUNT)
        .def("setInner", vx::charts::barSetInner, {"self", "event"})
        .def("setValue2D", setValue2D, {"self", vx::P("t").any(), vx::P("x").any()}, vx::SHOW)
        .check("setValue2D", checkSet)
        .def("setXlim", setLim<true>, {"self", "tt1", "tt2"}, vx::SHOW)
        .check("setXlim", checkLim<true>)
        .def("setYlim", setLim<false>, {"self", "xx1", "xx2"}, vx::SHOW)
        .check("setYlim", checkLim<false>)
        .def("resize", resize, {"self", "rx", "ry"})
        .make();
}

}  // namespace unit_QvPlotBar
