/*
 * Sets up a control in chained steps that share ax and g: widget() fills ax, and font(), place()
 * and bind() act on it, so widget() must come first. A later resizeWidget() starts from the
 * geometry the constructor stored.
 */
#include "control.h"

using namespace pybind11::literals;

namespace vx::tk {

Control::Control(py::handle self_, py::handle win_, py::handle x0, py::handle y0, py::handle w, py::handle h,
                 py::handle rx, py::handle ry)
    : self(self_), win(win_) {
    g = storeGeometry(self, x0, y0, w, h, rx, ry);
    // A win without _root, which tkinter widgets have, starts no pump.
    if (py::hasattr(win, "_root")) tkStartPump(win);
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

Control& Control::font(py::handle fsize, const char* family) {
    ax.attr("configure")("font"_a = py::make_tuple(py::str(family), fsize));
    return *this;
}

Control& Control::place() {
    vx::place(ax, g);
    return *this;
}

Control& Control::bind(const char* event, const char* method) {
    // The method is looked up here, so it must already exist; rebinding the attribute later leaves
    // this binding unchanged.
    ax.attr("bind")(event, self.attr(method));
    return *this;
}

void resizeWidget(py::handle self, py::handle rx, py::handle ry, const char* attr) {
    vx::place(self.attr(attr), scaledGeometry(self, rx, ry));
}

}  // namespace vx::tk
