// QvPlotPolar: polar curves on a matplotlib figure.
#include "../charts/charts3.h"
#include "../charts/plotargs.h"
#include "chartframe.h"

using namespace pybind11::literals;

// This file's own names, apart from those of the files built with it.
namespace unit_QvPlotPolar {

namespace {

using py::handle;

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb1, handle cf1,
          handle cf2, handle cf3, handle title, handle tarray, handle rarray, handle rx, handle ry) {
    // k.g, the pixel geometry, sizes the figure and positions the canvas further down.
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    self.attr("t") = tarray;
    self.attr("x") = rarray;
    // New lists for each chart, so curves collected in one cannot show up in another.
    self.attr("tt") = py::list();
    self.attr("xx") = py::list();
    self.attr("title") = title;
    // Only cb1 and cf1 are used here: cb1 fills both the figure and the axes face, cf1 colours the
    // tick labels. cf2 and cf3 are just kept on self.
    self.attr("cb1") = cb1;
    self.attr("cf1") = cf1;
    self.attr("cf2") = cf2;
    self.attr("cf3") = cf3;
    py::object fig = vx::chartframe::pixelFigure(c, self, k.g);
    fig.attr("patch").attr("set_facecolor")(cb1);
    vx::chartframe::canvas(c, self, fig, win, k.g.x0, k.g.y0);
    // The projection has to be given here, because matplotlib picks the class of the axes from it
    // when they are made.
    py::object ax = fig.attr("add_subplot")(111, "facecolor"_a = cb1, "projection"_a = "polar");
    self.attr("ax") = ax;
    ax.attr("tick_params")("labelcolor"_a = cf1);
    // The handler is looked up once, now; assigning another setInner to the chart later does not
    // change what a click calls.
    fig.attr("canvas").attr("mpl_connect")("button_press_event", self.attr("setInner"));
    self.attr("plt") = c.g("plt");
    fig.attr("tight_layout")();
    self.attr("t") = tarray;  // kept by the no-data form (an int x)
    self.attr("x") = rarray;
    // With the default arguments this passes 0 for both, the no-data form.
    self.attr("setValue2D")(tarray, rarray);
}

// The shared bodies, (t, x) checked first.
void setValue2D(vx::Call& c, handle self, handle t0, handle x0) {
    // From here on only the pair returned by the check is used, not the caller's t0 and x0.
    auto [t, x] = vx::plotargs::curve(c.qualname(), t0, x0, vx::plotargs::Draw::lines);
    vx::charts::polarSetValue2D(c, self, t, x);
}

void addValue2D(vx::Call& c, handle self, handle t0, handle x0) {
    // IntX::value makes an integer x a point to add, where setValue2D takes it as no data.
    auto [t, x] = vx::plotargs::curve(c.qualname(), t0, x0, vx::plotargs::Draw::lines, vx::plotargs::IntX::value);
    vx::charts::polarAddValue2D(c, self, t, x);
}

// The answer of pair is passed on unchanged, so it decides whether there is anything to draw.
py::object checkSet(vx::Call& c, handle self, handle t, handle x) {
    return vx::plotargs::pair(c.qualname(), self, t, x, vx::plotargs::Draw::lines);
}

// The checked pair is dropped, as addValue2D builds it again. Both calls need the same Draw and
// IntX arguments, or the check would accept what the body refuses. There is no False answer here:
// the data either passes or raises.
py::object checkAdd(vx::Call& c, handle, handle t, handle x) {
    vx::plotargs::curve(c.qualname(), t, x, vx::plotargs::Draw::lines, vx::plotargs::IntX::value);
    return py::bool_(true);
}

}  // namespace

VX_DEFINE(vexaControlls, QvPlotPolar) {
    // tarray and rarray default to the integer 0, so a chart can be made before its data exists.
    m.cls("QvPlotPolar")
        .widget({"chart"})
        .def("__init__", init,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"cb1", "#005599"},
              {"cf1", "#ffffff"},
              {"cf2", "#00ff00"},
              {"cf3", "#ffff00"},
              {"title", ""},
              vx::P("tarray", 0).array(),
              vx::P("rarray", 0).array(),
              {"rx", 1},
              {"ry", 1}})
        .def("setInner", vx::charts::polarSetInner, {"self", "event"})
        .def("setValue2D", setValue2D, {"self", vx::P("t").any(), vx::P("x").any()}, vx::SHOW)
        .check("setValue2D", checkSet)
        .def("addValue2D", addValue2D, {"self", vx::P("t").any(), vx::P("x").any()}, vx::ADD)
        .check("addValue2D", checkAdd)
        .def("resize", vx::chartframe::resizeCanvas, {"self", "rx", "ry"})
        .make();
}

}  // namespace unit_QvPlotPolar
