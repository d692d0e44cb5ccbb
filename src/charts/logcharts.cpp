// Stem and log chart operations of both control modules (logcharts.h).
#include "logcharts.h"

#include "plotargs.h"

namespace vx::charts {

py::object abscissa(const Call& c, py::handle dx, py::handle x) { return plotargs::abscissa(c.qualname(), dx, x); }

void setValue2DX(Call& c, py::handle self, py::handle dx, py::handle x) {
    self.attr("setValue2D")(abscissa(c, dx, x), x);
}

void setValue2DFast(Call& c, py::handle self, py::handle t, py::handle x) {
    plotargs::Data d = plotargs::curve(c.qualname(), t, x, plotargs::Draw::lines);
    self.attr("setValue2D")(d.t, d.x);
}

}  // namespace vx::charts
