// QvPlot: construction, crosshair removal and the class.  Its frame (figure,
// strip, margins, resize) is QvPlotStrip.cpp, its data operations
// QvPlotData.cpp, its crosshair and pop-up QvPlotCursor.cpp.
#include "QvPlot.h"
#include "../charts/chartparams.h"
#include "../charts/logcharts.h"

using namespace pybind11::literals;

namespace vx::plot {

namespace {

// title is accepted but not used. The log-axis check comes first, so a refused pair of limits
// leaves self untouched and no widget built.
void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle /*title*/, handle cb1,
          handle cb2, handle cf1, handle cf2, handle cf3, handle xlow, handle xhigh, handle ylow, handle yhigh,
          handle xarray, handle yarray, handle xtype, handle ytype, handle rx, handle ry) {
    py::int_ one(1);
    vx::charts::checkLogPairs(c.qualname(), vx::eq(xtype, one), vx::eq(ytype, one), xlow, xhigh, ylow, yhigh);
    // A matplotlib style changes process-wide settings, so it also affects figures made elsewhere
    // afterwards. It is set before embedFigure so that this chart's figure is made under it.
    c.g("mplstyle").attr("use")("fast");
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    const vx::Geom& g = k.g;
    storePairs(self, xlow, xhigh, ylow, yhigh);
    self.attr("curve") = 0;
    self.attr("t") = xarray;
    self.attr("x") = yarray;
    self.attr("tt") = py::list();
    self.attr("xx") = py::list();
    self.attr("cb1") = cb1;
    self.attr("cb2") = cb2;
    self.attr("cf1") = cf1;
    self.attr("cf2") = cf2;
    self.attr("cf3") = cf3;
    // The integer 0 means "no crosshair line"; delCursor tests for an int before it tries to
    // remove anything, so these must be set before it can run.
    self.attr("line2") = 0;
    self.attr("line3") = 0;
    self.attr("text2") = 0;
    self.attr("text3") = 0;
    self.attr("xscale") = xtype;
    self.attr("yscale") = ytype;
    self.attr("add") = 0;

    embedFigure(c, self, win, g, cb1, cb2, cf1, cf2);
    // Needs the figure, hence after embedFigure, and is skipped when both axes are linear.
    if (vx::eq(xtype, one) || vx::eq(ytype, one)) vx::charts::warmLogLabels(self.attr("fig"));
    py::object plt = c.g("plt");
    self.attr("plt") = plt;
    self.attr("fig").attr("tight_layout")();
    self.attr("ccc") = py::none();
    self.attr("t") = xarray;  // kept by the no-data form (an int x)
    self.attr("x") = yarray;
    // Called through the Python attribute, so a subclass's override is used. c and lw are left at
    // their None defaults.
    self.attr("setValue2D")(xarray, yarray);

    makeStrip(c, k, cb1, cf1);

    // Follows the first setValue2D, so the limits kept by storePairs are applied to axes that have
    // already taken the initial data.
    applyFixedPairs(self);
    self.attr("setBorder")(g.w, g.h);
}

// line2 and line3 hold either 0 or a list whose first element is the drawn line, as matplotlib's
// plot returns. Only line2 is tested, so the two must be set and cleared together.
void delCursor(handle self) {
    if (!vx::isInt(self.attr("line2"))) {
        self.attr("line2")[py::int_(0)].attr("remove")();
        self.attr("line3")[py::int_(0)].attr("remove")();
    }
    // Back to 0, so a second call skips the removal; removing the same matplotlib line twice
    // raises an error.
    self.attr("line2") = 0;
    self.attr("line3") = 0;
    // The readout is shrunk to one pixel in the corner and not unplaced, so it stays under the
    // place manager.
    self.attr("txt0").attr("place")("x"_a = 1, "y"_a = 1, "width"_a = 1, "height"_a = 1);
}

}  // namespace
}  // namespace vx::plot

VX_DEFINE(vexaControlls, QvPlot) {
    using namespace vx::plot;
    // t and x as matplotlib takes them (plotargs::values), masks kept
    vx::P t = vx::P("t").any(), x = vx::P("x").any();
    // Shared by the set and add forms, which therefore take the same arguments; curveX differs
    // only in taking a step dx in place of t. Each check receives the same arguments as its
    // setter, so a parameter added here must be added to both functions.
    vx::Params curve = {"self", t, x, {"c", nullptr}, {"lw", nullptr}};
    vx::Params curveX = {"self", "dx", x, {"c", nullptr}, {"lw", nullptr}};
    stripButtons(vx::chartparams::defInit(m.cls("QvPlot").widget({"chart"}), init, vx::P("xtype", 0).any(),
                                          vx::P("ytype", 0).any())
                     .def("setBorder", setBorder, {"self", "w", "h"}))
        .def("delCursor", delCursor, {"self"})
        .def("setInner1", setInner1, {"self", "event"})
        .def("setInner", setInner, {"self", "event"})
        .def("setValue2D_old", setValue2D_old, {"self", t, x}, vx::SHOW)
        .check("setValue2D_old", checkOld)
        .def("setValue2D", setValue2D, curve, vx::SHOW)
        .check("setValue2D", checkSet)
        .def("addValue2D", addValue2D, curve, vx::ADD)
        .check("addValue2D", checkAdd)
        .def("setValue2DX", setValue2DX, curveX, vx::SHOW)
        .check("setValue2DX", checkSetX)
        .def("addValue2DX", addValue2DX, curveX, vx::ADD)
        .check("addValue2DX", checkAddX)
        .def("setXlim", setXlim, {"self", "tt1", "tt2"}, vx::SHOW | vx::REDEFINES)
        .check("setXlim", checkLim<true>)
        .def("setYlim", setYlim, {"self", "xx1", "xx2"}, vx::SHOW | vx::REDEFINES)
        .check("setYlim", checkLim<false>)
        .def("setValue2DFast", vx::charts::setValue2DFast, {"self", t, x}, vx::SHOW)
        .check("setValue2DFast", checkPair)
        .def("setValue2DXFast", setValue2DXFast, {"self", "dx", x}, vx::SHOW)
        .check("setValue2DXFast", checkSteps)
        .def("resize", resize, {"self", "rx", "ry"})
        .def("addValue2D1", addValue2D1, {"self", t, x, "c"}, vx::ADD)
        .check("addValue2D1", checkAdd1)
        .def("addValue2DX1", addValue2DX1, {"self", "dx", x, "c"}, vx::ADD)
        .check("addValue2DX1", checkAddX1)
        .make();
}
