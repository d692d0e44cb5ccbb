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

// How a chart draws (t, x), each as numpy.shape gives it (a single value is
// one point, as matplotlib reads it):
// lines: as plot(t, x): at most two dimensions each, equal first dimensions
//   (the road's lengths) and, where both have several columns, as many;
// stems: as stem(t, x): besides, one column each and at least one value;
// bars: as bar(t, x): shapes that broadcast to one dimension.
enum class Draw { lines, stems, bars };
// The (t, x) of a 2-D chart's data setter, Tk and Qt: ValueError naming where
// and the argument where the chart's drawing call would refuse them, before
// anything is stored or drawn.  An int x (the form that draws nothing) passes.
void curve(const std::string& where, py::handle t, py::handle x, Draw d);
// The (labels, sizes) of a pie (an int x is none): x a one-dimensional array
// of numbers, none below 0 nor NaN, with a sum above 0 (TypeError for no
// numbers, else ValueError); t None or as many labels as x has values (a t
// without a length: TypeError).
void pie(const std::string& where, py::handle t, py::handle x);

}  // namespace vx::plotargs
