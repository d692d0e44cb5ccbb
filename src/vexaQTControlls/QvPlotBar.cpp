// QvPlotBar: QvPlot's host and buttons with bars at the stored limit pairs;
// its pop-up is the bar chart's shared one.
#include "../charts/bars.h"
#include "../charts/charts3.h"
#include "chart2d.h"

namespace {

using py::handle;
using namespace pybind11::literals;

const vx::chart2d::Kind kBar{"bar", false, false};

void barLimits(handle self, handle ax) { vx::chart2d::applyLimits(kBar, self, ax); }

// setValue2D in place (charts::bars::inPlace) under the full redraw's look.
bool barsInPlace(vx::Call& c, handle self, handle t, handle x) {
    return vx::charts::bars::inPlace(c, self, t, x, vx::chart2d::madeLook(self, self.attr("ax")), barLimits);
}

void setValue2D(vx::Call& c, handle self, handle t0, handle x0) {
    vx::chart2d::Data d = vx::chart2d::data(c, kBar, self, t0, x0);
    self.attr("t") = d.t;
    self.attr("x") = d.x;
    if (vx::isInt(d.x) || barsInPlace(c, self, d.t, d.x)) return;
    vx::chart2d::setValue2D(c, kBar, self, d.t, d.x);
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvPlotBar) {
    vx::ClassDef cls = vx::chart2d::classWith<kBar>(m, "QvPlotBar");
    cls.def("setInner", vx::charts::barSetInner, {"self", "event"}, vx::GUARD)
        .def("setValue2D", setValue2D, {"self", vx::P("t").any(), vx::P("x").any()}, vx::SHOW);
    vx::chart2d::finish<kBar>(cls, false);
}
