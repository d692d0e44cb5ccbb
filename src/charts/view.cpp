// View limits as a new axes has them (view.h).
#include "view.h"

namespace vx::charts {

void freshView(py::handle ax) {
    py::object view = ax.attr("viewLim");
    py::tuple unit = py::make_tuple(0.0, 1.0);  // a new axes' view: no end set yet
    if (truthy(ax.attr("get_autoscalex_on")())) view.attr("intervalx") = unit;
    if (truthy(ax.attr("get_autoscaley_on")())) view.attr("intervaly") = unit;
}

void clearAxes(py::handle ax) {
    ax.attr("clear")();
    // clear() only marks the data limits to be ignored: a drawing of no finite
    // data leaves them, and the axes scale to the data cleared away
    py::object bbox = import("matplotlib.transforms").attr("Bbox");
    ax.attr("dataLim").attr("set_points")(bbox.attr("null")().attr("get_points")());
    freshView(ax);
}

void clearAxes3D(py::handle ax) {
    ax.attr("clear")();
    py::object bbox = import("matplotlib.transforms").attr("Bbox");
    for (const char* lim : {"xy_dataLim", "zz_dataLim", "xy_viewLim", "zz_viewLim"})  // each its own points
        ax.attr(lim).attr("set_points")(bbox.attr("unit")().attr("get_points")());
}

}  // namespace vx::charts
