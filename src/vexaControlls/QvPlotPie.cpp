// QvPlotPie: one labelled pie on a matplotlib figure.
#include "../charts/charts3.h"
#include "../charts/fontfamily.h"
#include "../charts/plotargs.h"
#include "chartframe.h"

using namespace pybind11::literals;

// This file's own names, apart from those of the files built with it.
namespace unit_QvPlotPie {

namespace {

using py::handle;

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle title, handle larray,
          handle varray, handle rx, handle ry) {
    // k.g carries the chart's pixel geometry. The figure size and the canvas position below both
    // come from it, so it has to exist before either.
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    // Process-wide: every later figure of every chart.
    py::object rc = c.g("mpl").attr("rcParams");
    // A one-entry list replaces matplotlib's whole sans-serif fallback list. With unicode_minus
    // off, negative numbers are written with an ASCII hyphen, which does not depend on the font
    // having U+2212.
    py::list fonts;
    fonts.append(vx::charts::installedFamily("FangSong"));
    rc["font.sans-serif"] = fonts;
    rc["axes.unicode_minus"] = false;
    self.attr("t") = larray;
    self.attr("x") = varray;
    self.attr("title") = title;
    py::object fig = vx::chartframe::pixelFigure(c, self, k.g);
    vx::chartframe::canvas(c, self, fig, win, k.g.x0, k.g.y0);
    self.attr("ax") = fig.attr("add_subplot")(111);
    fig.attr("canvas").attr("mpl_connect")("button_press_event", self.attr("setInner"));
    self.attr("plt") = c.g("plt");
    // Runs on axes that hold no pie yet, so the margins are not fitted to the labels drawn by the
    // next call.
    fig.attr("tight_layout")();
    // Called through the Python attribute, so a subclass's override is the one that runs.
    self.attr("setValue2DStringSingle")(larray, varray);
}

// The shared body, (t, x) checked first.
void setValue2DStringSingle(vx::Call& c, handle self, handle t, handle x) {
    // Called for its checks alone: the drawing below gets t and x as they came.
    vx::plotargs::pie(c.qualname(), t, x);
    vx::charts::pieSetValue2DStringSingle(self, t, x);
}

// An integer x is answered as no data before the pie check can see it; anything else must pass the
// same check that the setter repeats.
py::object checkSet(vx::Call& c, handle, handle t, handle x) {
    if (vx::isInt(x)) return vx::plotargs::noData();
    vx::plotargs::pie(c.qualname(), t, x);
    return py::bool_(true);
}

}  // namespace

VX_DEFINE(vexaControlls, QvPlotPie) {
    // The setter's name stands in its def, in its check and in the call in init, so a rename has
    // to change all three.
    m.cls("QvPlotPie")
        .widget({"chart"})
        .def("__init__", init,
             {"self", "win", "x0", "y0", "w", "h", {"title", 0}, {"larray", 0}, {"varray", 0}, {"rx", 1}, {"ry", 1}})
        .kinds("__init__", {vx::P("larray").any(), vx::P("varray").array()})
        .def("setInner", vx::charts::pieSetInner, {"self", "event"})
        .def("setValue2DStringSingle", setValue2DStringSingle, {"self", vx::P("t").any(), "x"}, vx::SHOW)
        .check("setValue2DStringSingle", checkSet)
        .def("resize", vx::chartframe::resizeCanvas, {"self", "rx", "ry"})
        .make();
}

}  // namespace unit_QvPlotPie
