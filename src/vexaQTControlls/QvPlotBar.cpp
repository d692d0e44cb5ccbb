// QvPlotBar: QvPlot's host and buttons with bars at the stored limit pairs;
// its pop-up is the bar chart's shared one.
#include "../core/charts3.h"
#include "plot2d.h"

namespace {

const plot2d::Kind kBar{"bar", false, false};

}  // namespace

VX_DEFINE(vexaQTControlls, QvPlotBar) {
    vx::ClassDef cls = plot2d::classWith<kBar>(m, "QvPlotBar");
    cls.def("setInner", vx::charts::barSetInner, {"self", "event"}, vx::GUARD)
        .def("setValue2D", plot2d::setValue2DAs<kBar>, {"self", "t", "x"}, vx::SHOW);
    plot2d::finish(cls);
}
