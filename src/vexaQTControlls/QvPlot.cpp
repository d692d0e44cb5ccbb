// QvPlot: the matplotlib line chart with extra traces, zoom buttons and pop-up.
#include "../charts/plotargs.h"
#include "chart2d.h"

// This file's own names, apart from those of the files built with it.
namespace unit_QvPlot {

namespace {

using py::handle;

// Passed as a template argument by reference, so it has to be an object with a fixed address at
// namespace scope, not a local.
const vx::chart2d::Kind kPlot{"plot", true, true};

// curve turns the raw arguments into the pair t, x first, so addLine works on the converted values
// and not on what the caller passed.
void addValue2D(vx::Call& c, handle self, handle t0, handle x0) {
    auto [t, x] = vx::plotargs::curve(c.qualname(), t0, x0, vx::plotargs::Draw::lines, vx::plotargs::IntX::value);
    vx::chart2d::addLine(c, kPlot, self, t, x);
}

// Builds the t values from dx and x, then calls addValue2D through self, so a subclass that
// overrides addValue2D also receives the traces added by step.
void addValue2DX(vx::Call& c, handle self, handle dx, handle x) {
    self.attr("addValue2D")(vx::chart2d::abscissa(c, dx, x), x);
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvPlot) {
    vx::ClassDef cls = vx::chart2d::classWith<kPlot>(m, "QvPlot");
    cls.def("setInner", vx::chart2d::setInnerAs<kPlot>, {"self", "event"}, vx::GUARD)
        .def("setValue2D", vx::chart2d::setValue2DAs<kPlot>, {"self", vx::P("t").any(), vx::P("x").any()}, vx::SHOW)
        .def("addValue2D", addValue2D, {"self", vx::P("t").any(), vx::P("x").any()}, vx::ADD)
        .check("addValue2D", vx::chart2d::checkAddedAs<kPlot>)
        .def("setValue2DX", vx::chart2d::setValue2DXAs<kPlot>, {"self", vx::P("dx").step(), vx::P("x").any()}, vx::SHOW)
        .def("addValue2DX", addValue2DX, {"self", vx::P("dx").step(), vx::P("x").any()}, vx::ADD)
        .check("addValue2DX", vx::chart2d::checkAddedXAs<kPlot>);
    // Comes after every def and check above, since finish is handed the class last and no make()
    // is called here.
    vx::chart2d::finish<kPlot>(cls, true, vx::body(vx::chart2d::setValue2DFastAs<kPlot>),
                               vx::body(vx::chart2d::setValue2DXFastAs<kPlot>));
}

}  // namespace unit_QvPlot
