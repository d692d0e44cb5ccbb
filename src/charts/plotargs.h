// Argument checks at the top of QvPlotFast's data setters (Tk and Qt).  A
// common mistake gets the exception type the setter would raise anyway, with
// a message naming the argument, what it must be and what came.  Anything the
// setters take today passes.
#pragma once
#include "../core/vexa.h"

namespace vx::plotargs {

// x no array of numbers (a number the road of arrays lets through, an int): TypeError.
void samples(const char* op, py::handle x);
// dx a text or None: TypeError.
void step(const char* op, py::handle dx);
// t holding fewer values than x has rows: IndexError.  With flat, a numpy t
// counts all its elements (the Tk chart reads it flattened), else its rows.
// A t without a length is left to the setter.
void abscissas(const char* op, py::handle t, py::handle x, bool flat);

}  // namespace vx::plotargs
