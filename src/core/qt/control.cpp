/*
 * Sets up the Python attributes of a Qt control in chained steps, from stored geometry to callback
 * lists and main widget. geometry() and connect() act on ax, so widget() must come first. Later
 * resizes read the numbers stored on self, not g.
 */
#include "control.h"

namespace vx::qt {

Control::Control(py::handle self_, py::handle win_, py::handle x0, py::handle y0, py::handle w, py::handle h,
                 py::handle rx, py::handle ry)
    : self(self_), win(win_) {
    g = storeGeometry(self, x0, y0, w, h, rx, ry);
    qtPrepare();
}

Control& Control::colours(py::handle cb, py::handle cf) {
    self.attr("bg") = cb;
    self.attr("fg") = cf;
    return *this;
}

Control& Control::lists(std::initializer_list<const char*> names, bool linked) {
    if (linked) self.attr("var") = 0;
    for (const char* n : names) self.attr(n) = py::list();
    return *this;
}

Control& Control::widget(py::object w, const char* attr) {
    ax = std::move(w);
    self.attr(attr) = ax;
    return *this;
}

void setGeometry(py::handle widget, const Geom& g) { widget.attr("setGeometry")(g.x0, g.y0, g.w, g.h); }

Control& Control::geometry() {
    setGeometry(ax, g);
    return *this;
}

Control& Control::connect(const char* signal, const char* method) {
    ax.attr(signal).attr("connect")(self.attr(method));
    return *this;
}

void resizeWidget(py::handle self, py::handle rx, py::handle ry, const char* attr) {
    setGeometry(self.attr(attr), scaledGeometry(self, rx, ry));
}

// Halves go to the even neighbour for floats: 2.5 gives 2, 3.5 gives 4.
py::object nearestInt(py::handle v) { return builtin("round")(v); }

py::object intStep(py::handle step) {
    py::object r = builtin("round")(step);
    // The limit applies after rounding: 0.4 rounds to 0 and becomes 1, so a step is never zero or
    // negative.
    return lt(r, py::int_(1)) ? py::object(py::int_(1)) : r;
}

}  // namespace vx::qt
