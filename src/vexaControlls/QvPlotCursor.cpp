// QvPlot: the drag crosshair with its read-out, and the pop-up chart window.
#include "../charts/redraw.h"
#include "QvPlot.h"

using namespace pybind11::literals;

namespace vx::plot {

using vx::add, vx::div, vx::mul, vx::sub;

// Maps the pointer to data coordinates linearly: 60 and 30 px are taken off as the left and bottom
// offsets, and the drawing area is taken as the widget less 85 px across and 40 px up. In a widget
// 585 by 340 px, an event at (310, 180) gives 250/500 and 150/300, the middle of both axes. A
// matplotlib event counts y from the bottom, so fraction 0 is x1.
void setInner1(vx::Call& c, handle self, handle event) {
    py::object px = sub(event.attr("x"), py::int_(60));
    py::object py_ = sub(event.attr("y"), py::int_(30));
    if (ne(event.attr("button"), c.g("MouseButton").attr("LEFT"))) return;
    // Must come before line2 and line3 are assigned below, which drops the references to the
    // previous crosshair's lines.
    self.attr("delCursor")();
    auto [t1, t2] = mappingPair(self, "t1", "t2", "get_xlim");
    auto [x1, x2] = mappingPair(self, "x1", "x2", "get_ylim");
    py::object widget = self.attr("chart").attr("get_tk_widget")();
    py::object H = widget.attr("winfo_height")();
    py::object fy = div(py_, sub(H, py::int_(40)));
    py::object yv = add(x1, mul(fy, sub(x2, x1)));
    py::object W = widget.attr("winfo_width")();
    py::object fx = div(px, sub(W, py::int_(85)));
    py::object xv = add(t1, mul(fx, sub(t2, t1)));
    py::object ax = self.attr("ax");
    py::object cf2 = self.attr("cf2");
    // The crosshair never rescales the axes.
    self.attr("line2") =
        ax.attr("plot")(pair(t1, t2), pair(yv, yv), cf2, "linewidth"_a = 1, "scalex"_a = false, "scaley"_a = false);
    self.attr("line3") =
        ax.attr("plot")(pair(xv, xv), pair(x1, x2), cf2, "linewidth"_a = 1, "scalex"_a = false, "scaley"_a = false);
    py::object text = add(add(vx::pyFormat("{:.6f}", xv), py::str(" , ")), vx::pyFormat("{:.6f}", yv));
    showReadout(self, widget, text);
    vx::charts::redraw(self);
}

// Returns 0 unless the event is a double click. The pop-up plots t and x only, not the added
// curves in tt and xx.
py::object setInner(vx::Call& c, handle self, handle event) {
    if (!vx::eq(event.attr("dblclick"), py::bool_(true))) return py::int_(0);
    py::object plt = c.g("plt");
    // Closes every pyplot figure first, so repeated double clicks do not pile up windows.
    plt.attr("close")("all");
    py::object ax = plt.attr("figure")().attr("add_subplot")(111);
    ax.attr("plot")(self.attr("t"), self.attr("x"));
    ax.attr("grid")();
    plt.attr("show")();
    return vx::none();
}

}  // namespace vx::plot
