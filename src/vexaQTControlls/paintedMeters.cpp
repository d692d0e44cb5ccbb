// Painting of the Qt meters: knob, rulers, gauge and lamp (paintedMeters.h).
#include "paintedMeters.h"

#include <cmath>

using py::handle;

namespace vx::meters {

Paint::Paint(const vx::Call& c, handle self, handle event) {
    // The base class paints first, before a painter is opened here on the same widget.
    c.g("QWidget").attr("paintEvent")(self, event);
    p = vx::qt::painter(c, self);
    QColor = c.g("QColor");
    QPen = c.g("QPen");
    QBrush = c.g("QBrush");
    W = py::cast<long>(self.attr("width")());
    H = py::cast<long>(self.attr("height")());
}

void Paint::pen(handle colour, handle width) const { p.attr("setPen")(QPen(QColor(colour), width)); }

void Paint::pen(handle colour, long width) const { pen(colour, py::int_(width)); }

void Paint::brush(handle colour) const { p.attr("setBrush")(QBrush(QColor(colour))); }

void Paint::arial(const vx::Call& c, handle size) const {
    py::object f = vx::qt::font(c, size);
    f.attr("setFamily")("Arial");
    p.attr("setFont")(f);
}

namespace {

bool asReal(handle o, double& d) {
    // -1.0 is both a valid number and the error mark of PyFloat_AsDouble, so only a pending Python
    // error means failure; it is cleared here.
    d = PyFloat_AsDouble(o.ptr());
    if (d == -1.0 && PyErr_Occurred()) {
        vx::dropException();
        return false;
    }
    return true;
}

}  // namespace

// Stops at the first value that is no number, leaving the later outputs unset, so use them only
// after true. Unequal limits let the caller divide by dhi - dlo.
bool span(handle v, handle lo, handle hi, double& dv, double& dlo, double& dhi) {
    return asReal(v, dv) && asReal(lo, dlo) && asReal(hi, dhi) && dlo != dhi;
}

bool pixel(double x, long& out) {
    // The bound also keeps the cast within a 32-bit long; the cast drops the fraction towards
    // zero, so -0.7 gives 0.
    if (!(std::fabs(x) < 1e9)) return false;  // NaN and infinities too
    out = static_cast<long>(x);
    return true;
}

bool label(handle t1, long i, py::object& out) {
    // Only the upper end is tested, so i must not be negative; on false, out keeps its value.
    if (i >= static_cast<long>(py::len(t1))) return false;
    out = t1[py::int_(i)];
    return true;
}

void setValueRepaint(handle self, handle v) {
    // Stored first because repaint() paints at once, before it returns.
    self.attr("v") = v;
    self.attr("repaint")();
}

void resizeSelf(handle self, handle rx, handle ry) { vx::qt::setGeometry(self, vx::scaledGeometry(self, rx, ry)); }

void resizeSquare(handle self, handle rx, handle ry) {
    // Both sides follow rx alone: w 100 with rx 1.5 and ry 2 gives 150 by 150, while y0 still
    // scales by ry.
    py::object side = vx::pyInt(vx::mul(self.attr("w"), rx));
    vx::qt::setGeometry(self, vx::pyInt(vx::mul(self.attr("x0"), rx)), vx::pyInt(vx::mul(self.attr("y0"), ry)), side,
                        side);
}

}  // namespace vx::meters
