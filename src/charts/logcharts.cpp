// Stem and log chart operations of both control modules (logcharts.h).
#include "logcharts.h"

#include "plotargs.h"

#include <string>

namespace vx::charts {

py::object abscissa(const Call& c, py::handle dx, py::handle x) { return plotargs::abscissa(c.qualname(), dx, x); }

void setValue2DX(Call& c, py::handle self, py::handle dx, py::handle x) {
    self.attr("setValue2D")(abscissa(c, dx, x), x);
}

void setValue2DFast(Call& c, py::handle self, py::handle t, py::handle x) {
    plotargs::Data d = plotargs::curve(c.qualname(), t, x, plotargs::Draw::lines);
    self.attr("setValue2D")(d.t, d.x);
}

void applyPair(py::handle ax, const char* setter, py::handle lo, py::handle hi, double markLo, double markHi) {
    bool x = std::string(setter) == "set_xlim";
    if (!eq(ax.attr(x ? "get_xscale" : "get_yscale")(), py::str("log"))) {
        ax.attr(setter)(py::make_tuple(lo, hi));
        return;
    }
    auto shown = [](py::handle v, double mark) {
        return plotargs::ignoredOnLog(v, mark) ? py::none() : py::reinterpret_borrow<py::object>(v);
    };
    ax.attr(setter)(shown(lo, markLo), shown(hi, markHi));
}

}  // namespace vx::charts
