// Argument checks of the matplotlib charts' data setters, made before
// anything is stored, cleared or drawn.  A common mistake gets the exception
// type the setter would raise anyway, with a message naming the argument,
// what it must be and what came.  Anything the setters take today passes.
#pragma once
#include "../core/vexa.h"

namespace vx::plotargs {

// QvPlotFast (Tk and Qt):
// x no array of numbers (a number the road of arrays lets through, an int): TypeError.
void samples(const char* op, py::handle x);
// dx a text or None: TypeError.
void step(const char* op, py::handle dx);
// t holding fewer values than x has rows: IndexError.  With flat, a numpy t
// counts all its elements (the Tk chart reads it flattened), else its rows.
// A t without a length is left to the setter.
void abscissas(const char* op, py::handle t, py::handle x, bool flat);

// How a chart draws (t, x), each as the road of arrays gives it (a scalar
// counts as one value, as matplotlib reads it):
// lines: as plot(t, x): each of at most two dimensions, equal first
//   dimensions, two-dimensional ones with as many columns (or one);
// stems: as stem(t, x): the same, with x one value per value of t and not empty;
// bars: as bar(t, x): each of at most one dimension, lengths equal or one
//   of them 1 (numpy's broadcasting).
enum class Draw { lines, stems, bars };
// The (t, x) of a 2-D chart's data setter: ValueError naming where and the
// argument when the chart could not draw it.  An int x (the form that draws
// nothing) passes.
void curve(const std::string& where, py::handle t, py::handle x, Draw d);
// The (labels, sizes) of a pie: x of at most one dimension without a
// negative value, t None or one label per value of x.
void pie(const std::string& where, py::handle t, py::handle x);

}  // namespace vx::plotargs
