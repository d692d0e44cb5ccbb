// QvPlotBar: QvPlot's host and buttons with bars at the stored limit pairs;
// its pop-up is the bar chart's shared one.
#include "../charts/charts3.h"
#include "chart2d.h"

// This file's own names, apart from those of the files built with it.
namespace unit_QvPlotBar {

namespace {

const vx::chart2d::Kind kBar{"bar", false, false};

}  // namespace

VX_DEFINE(vexaQTControlls, QvPlotBar) {
    vx::ClassDef cls = vx::chart2d::classWith<kBar>(m, "QvPlotBar");
    cls.def("setInner", vx::charts::barSetInner, {"self", "event"}, vx::GUARD)
        .def("setValue2D", vx::chart2d::setValue2DAs<kBar>, {"self", vx::P("t").any(), vx::P("x").any()}, vx::SHOW);
    vx::chart2d::finish<kBar>(cls, false);
}

}  // namespace unit_QvPlotBar
