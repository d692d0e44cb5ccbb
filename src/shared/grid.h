// The bound of the controls that make one widget per cell of a grid.
#pragma once
#include "../core/vexa.h"

namespace vx {

// Refuses (ValueError) a grid of rows x cols whose making loops over more
// than most rows, columns or cells (the product, which is positive when both
// are negative).  Arguments that are no ints are left to the control.
void checkGrid(py::handle rows, py::handle cols, long most, const char* cells);

}  // namespace vx
