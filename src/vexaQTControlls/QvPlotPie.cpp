// QvPlotPie and QvPlotPolar: the pie and the polar chart on the chart host.
#include "../charts/charts3.h"
#include "../charts/plotargs.h"
#include "../toolkit/qt/chart.h"
#include "../toolkit/qt/control.h"
#include "chart2d.h"

using namespace pybind11::literals;

// This file's own names, apart from those of the files built with it.
namespace unit_QvPlotPie {

namespace {

using py::handle;

// Stores the arguments as attributes, then hands build a host whose draw step calls the Python
// method setValue2DStringSingle, so first data and later data take the same path. That name must
// stay equal to the one defined on the class below.
void initPie(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle title,
             handle larray, handle yarray, handle rx, handle ry) {
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    vx::charts::pieFonts(c);
    self.attr("t") = larray;
    self.attr("x") = yarray;
    self.attr("title") = title;
    vx::qt::chart::Host host;
    host.axes = [](handle fig) { return fig.attr("add_subplot")(111); };
    // Captures self, larray and yarray by reference, so this callback may run only while initPie
    // is on the stack.
    host.draw = [&] { self.attr("setValue2DStringSingle")(larray, yarray); };
    vx::qt::chart::build(c, self, win, k.g, host);
}

// Same scheme as initPie with setValue2D as the draw step. Of the colours, cb1 and cf1 are used
// while building; cf2 and cf3 are only stored here.
void initPolar(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb1, handle cf1,
               handle cf2, handle cf3, handle title, handle tarray, handle rarray, handle rx, handle ry) {
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    self.attr("t") = tarray;
    self.attr("x") = rarray;
    k.lists({"tt", "xx"});
    self.attr("title") = title;
    self.attr("cb1") = cb1;
    self.attr("cf1") = cf1;
    self.attr("cf2") = cf2;
    self.attr("cf3") = cf3;
    vx::qt::chart::Host host;
    host.patch = cb1;
    host.axes = [&](handle fig) {
        // The projection has to be given when the axes are created, because matplotlib picks the
        // axes class by it. 111 means a grid of one row and one column, first cell.
        py::object ax = fig.attr("add_subplot")(111, "facecolor"_a = cb1, "projection"_a = "polar");
        // With no axis named, tick_params applies to both, so angle and radius labels take cf1.
        ax.attr("tick_params")("labelcolor"_a = cf1);
        return ax;
    };
    host.draw = [&] { self.attr("setValue2D")(tarray, rarray); };
    vx::qt::chart::build(c, self, win, k.g, host);
}

// The data setters: an int x is no data, anything else an array.
void pieSet(vx::Call& c, handle self, handle t, handle x0) {
    // arrays gets the address of this local and can rebind it, while x0 remains the caller's
    // object.
    py::object x = py::reinterpret_borrow<py::object>(x0);
    vx::chart2d::arrays(c, x0, {{"x", &x}});
    vx::plotargs::pie(c.qualname(), t, x);
    vx::charts::pieSetValue2DStringSingle(self, t, x);
}

// Applies pieSet's conversion and argument check without touching the control. The converted x is
// dropped, so pieSet converts the original again.
py::object pieCheck(vx::Call& c, handle, handle t, handle x0) {
    // Tested before any conversion: x = 0 is answered here and never reaches arrays or pie.
    if (vx::isInt(x0)) return vx::plotargs::noData();
    py::object x = py::reinterpret_borrow<py::object>(x0);
    vx::chart2d::arrays(c, x0, {{"x", &x}});
    vx::plotargs::pie(c.qualname(), t, x);
    return py::bool_(true);
}

// The polar chart draws with plot: the line kinds' shapes.
const vx::chart2d::Kind kPolar{"plot", false, true};

// Unlike polarSet, takes its arguments through plotargs::curve, with the line shapes and
// IntX::value stated here instead of coming from kPolar.
void polarAdd(vx::Call& c, handle self, handle t0, handle x0) {
    auto [t, x] = vx::plotargs::curve(c.qualname(), t0, x0, vx::plotargs::Draw::lines, vx::plotargs::IntX::value);
    vx::charts::polarAddValue2D(c, self, t, x);
}

// Uses the same kPolar as the check registered for setValue2D, so a change to it affects both.
void polarSet(vx::Call& c, handle self, handle t, handle x) {
    vx::chart2d::Data d = vx::chart2d::data(c, kPolar, self, t, x);
    vx::charts::polarSetValue2D(c, self, d.t, d.x);
}

}  // namespace

// larray and yarray default to the int 0, so a pie made without data still runs the setter, with
// an x that counts as no data.
VX_DEFINE(vexaQTControlls, QvPlotPie) {
    m.cls("QvPlotPie")
        .widget({"wdi"})
        .def("__init__", initPie,
             {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("title", "").text(), vx::P("larray", 0).any(), vx::P("yarray", 0).any(), vx::P("rx", 1).number(),
              vx::P("ry", 1).number()})
        .def("setValue2DStringSingle", pieSet, {"self", vx::P("t").any(), vx::P("x").any()}, vx::SHOW)
        .check("setValue2DStringSingle", pieCheck)
        .def("setInner", vx::charts::pieSetInner, {"self", "event"}, vx::GUARD)
        .def("resize", vx::qt::chart::resize, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .make();
}

// Each data method is paired with a check built on kPolar: checkPairAs for replacing the data,
// checkAddedAs for adding a curve.
VX_DEFINE(vexaQTControlls, QvPlotPolar) {
    m.cls("QvPlotPolar")
        .widget({"wdi"})
        .def("__init__", initPolar,
             {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("cb1", "#005599").any(), vx::P("cf1", "#ffffff").any(), vx::P("cf2", "#00ff00").any(),
              vx::P("cf3", "#ffff00").any(), vx::P("title", "").text(), vx::P("tarray", 0).any(),
              vx::P("rarray", 0).any(), vx::P("rx", 1).number(), vx::P("ry", 1).number()})
        .def("setValue2D", polarSet, {"self", vx::P("t").any(), vx::P("x").any()}, vx::SHOW)
        .check("setValue2D", vx::chart2d::checkPairAs<kPolar>)
        .def("addValue2D", polarAdd, {"self", vx::P("t").any(), vx::P("x").any()}, vx::ADD)
        .check("addValue2D", vx::chart2d::checkAddedAs<kPolar>)
        .def("setInner", vx::charts::polarSetInner, {"self", "event"}, vx::GUARD)
        .def("resize", vx::qt::chart::resize, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .make();
}

}  // namespace unit_QvPlotPie
