// QvPlot: the drag crosshair with its read-out, and the pop-up chart window.
#include "QvPlot.h"

using namespace pybind11::literals;

namespace qvplot {

namespace {

using vx::add, vx::div, vx::mul, vx::sub;

// The pair an axis maps through: the stored pair when fixed, the axes'
// current limits when the stored pair is automatic.
std::pair<py::object, py::object> mappingPair(handle self, const char* lo, const char* hi, const char* getter) {
    py::object a = self.attr(lo), b = self.attr(hi);
    if (ne(a, b)) return {a, b};
    py::object cur = self.attr("ax").attr(getter)();
    return {cur[py::int_(0)], cur[py::int_(1)]};
}

py::list pair(handle a, handle b) {
    py::list l;
    l.append(a);
    l.append(b);
    return l;
}

}  // namespace

void setInner1(vx::Call& c, handle self, handle event) {
    py::object px = sub(event.attr("x"), py::int_(60));
    py::object py_ = sub(event.attr("y"), py::int_(30));
    if (ne(event.attr("button"), c.g("MouseButton").attr("LEFT"))) return;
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
    self.attr("line2") = ax.attr("plot")(pair(t1, t2), pair(yv, yv), cf2, "linewidth"_a = 1,
                                         "scalex"_a = false, "scaley"_a = false);
    self.attr("line3") = ax.attr("plot")(pair(xv, xv), pair(x1, x2), cf2, "linewidth"_a = 1,
                                         "scalex"_a = false, "scaley"_a = false);
    py::object text = add(add(vx::pyFormat("{:.6f}", xv), py::str(" , ")), vx::pyFormat("{:.6f}", yv));
    py::object txt0 = self.attr("txt0");
    txt0[py::str("text")] = text;
    py::object X = widget.attr("winfo_x")(), Y = widget.attr("winfo_y")(), W2 = widget.attr("winfo_width")();
    txt0.attr("place")("x"_a = sub(add(X, div(mul(py::int_(2), W2), py::int_(3))), py::int_(24)),
                       "y"_a = add(Y, py::int_(14)), "width"_a = div(W2, py::int_(3)), "height"_a = 20);
    self.attr("chart").attr("draw")();
}

py::object setInner(vx::Call& c, handle self, handle event) {
    if (!vx::eq(event.attr("dblclick"), py::bool_(true))) return py::int_(0);
    py::object plt = c.g("plt");
    plt.attr("close")("all");
    py::object ax = plt.attr("figure")().attr("add_subplot")(111);
    ax.attr("plot")(self.attr("t"), self.attr("x"));
    ax.attr("grid")();
    plt.attr("show")();
    return vx::none();
}

}  // namespace qvplot
