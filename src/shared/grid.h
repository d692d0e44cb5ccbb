// The bound of the controls that make one widget per cell of a grid.
#pragma once
#include "../core/vexa.h"

#include <utility>

namespace vx {

// N and M of a grid control (control: "QvList"), converted as every size is
// (toSize: TypeError for a float or text), and refused (ValueError) when the
// grid's making loops over more than most rows, columns or cells (the product,
// which is positive when both are negative).
std::pair<py::int_, py::int_> checkGrid(const char* control, py::handle rows, py::handle cols, long most,
                                        const char* cells);

}  // namespace vx
