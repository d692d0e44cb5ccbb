// Checks of chart data made before a setter stores, clears or draws
// anything: the 3-D, surface, contour, scatter, colour-mesh, waterfall and
// sub-plot charts of both toolkits.  Each refuses with the value road's
// message ("QvScatter.setValue2D: t and x must be of equal length, not 16
// and 8"); anything matplotlib draws today passes.
#pragma once
#include "../../core/vexa.h"

#include <string>
#include <vector>

namespace vx::panels::args {

using Dims = std::vector<Py_ssize_t>;

// v as the road of arrays takes it (numbers, or arrays and sequences of
// numbers; text, None and the like refused), as a numpy array to read
// shapes from.  The caller keeps storing v itself.
py::object numbers(const std::string& where, const char* arg, py::handle v);
// Chart data as matplotlib draws it: numbers of any kind and bools; a
// masked array keeps its mask; None in a sequence is a gap (NaN).  Refused
// with TypeError saying what to pass: complex numbers (the magnitude abs(v)
// or the real part v.real), text (numbers, e.g. numpy.arange(len(labels))),
// datetime64 and timedelta64 (numbers of seconds), other objects.  Returns
// what the chart draws: v's masked array, a float array with NaN for None,
// or numpy.asarray(v).  A check and the body it guards call it alike.
py::object data(const std::string& where, const char* arg, py::handle v);
// data(), then as the native painters read it: a masked value or None as
// NaN in a float array (numpy.ma.filled).
py::object gapsAsNaN(const std::string& where, const char* arg, py::handle v);
// The shape of a numpy array.
Dims shape(py::handle a);
// The shape numpy broadcasts a and b to; false when they do not broadcast.
bool broadcast(const Dims& a, const Dims& b, Dims& out);
// a and b of equal length, a number counting as one value (matplotlib's
// plot and stem); a and b are arrays from numbers().
void sameLength(const std::string& where, const char* argA, py::handle a, const char* argB, py::handle b);
// a and b of equal size once flattened (matplotlib's scatter).
void sameSize(const std::string& where, const char* argA, py::handle a, const char* argB, py::handle b);
// None (matplotlib's default) or one colour.
void colour(const std::string& where, const char* arg, py::handle c);
// Colours for n points as matplotlib's scatter takes them: one colour, or
// one for each point.
void colours(const std::string& where, const char* arg, py::handle c, Py_ssize_t n);
// A line format of matplotlib's stem ("C0-", "r--", "#aa0000").
void lineFormat(const std::string& where, const char* arg, py::handle fmt);
// A colour map matplotlib knows by name, a colour map, or None.
void colourMap(const std::string& where, const char* arg, py::handle cmap);

}  // namespace vx::panels::args
