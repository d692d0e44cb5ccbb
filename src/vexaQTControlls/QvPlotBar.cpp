// QvPlotBar: QvPlot's host and buttons with bars at the stored limit pairs;
// its pop-up is the bar chart's shared one.
#include "../shared/charts3.h"
#include "chart2d.h"

namespace {

const chart2d::Kind kBar{"bar", false, false};

}  // namespace

VX_DEFINE(vexaQTControlls, QvPlotBar) {
    vx::ClassDef cls = chart2d::classWith<kBar>(m, "QvPlotBar");
    cls.def("setInner", vx::charts::barSetInner, {"self", "event"}, vx::GUARD)
        .def("setValue2D", chart2d::setValue2DAs<kBar>, {"self", "t", "x"}, vx::SHOW);
    chart2d::finish(cls);
}
