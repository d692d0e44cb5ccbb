// What the painted meters share (QvGKnob, QvRuler, QvHRuler, QvGauge,
// QvLamp).  They draw from the widget's current width() and height() and draw
// what they can: a value mark needs a real value, a non-empty range and a
// place that fits a pixel coordinate; a missing label is skipped.
#pragma once
#include "../core/convert.h"
#include "../toolkit/qt/control.h"

namespace vx::meters {

// One paintEvent: QWidget.paintEvent first, then a smoothing painter on self.
struct Paint {
    Paint(const vx::Call& c, py::handle self, py::handle event);
    py::object p, QColor, QPen, QBrush;
    long W, H;
    py::object colour(py::handle c) const { return QColor(c); }
    // setPen(QPen(QColor(colour), width))
    void pen(py::handle colour, py::handle width) const;
    void pen(py::handle colour, long width) const;
    // setBrush(QBrush(QColor(colour)))
    void brush(py::handle colour) const;
    // setFont(QFont "Arial" at size points)
    void arial(const vx::Call& c, py::handle size) const;
};

// v, lo and hi as floats; false when one of them is no real number or lo == hi.
bool span(py::handle v, py::handle lo, py::handle hi, double& dv, double& dlo, double& dhi);
// x as a pixel coordinate (truncated toward zero); false when it is none.
bool pixel(double x, long& out);

// Degrees to radians and back with pi taken as 3.14.
constexpr double kRad = 3.14 / 180;
constexpr double kDeg = 180 / 3.14;

// Entry i of the label list t1, or false when it has none.
bool label(py::handle t1, long i, py::object& out);

// setValueSingle: self.v = v, then repaint at once.
void setValueRepaint(py::handle self, py::handle v);
// resize(rx, ry) at the stored geometry times the factors.
void resizeSelf(py::handle self, py::handle rx, py::handle ry);
// resize(rx, ry) of a square: side int(w*rx).
void resizeSquare(py::handle self, py::handle rx, py::handle ry);

}  // namespace vx::meters
