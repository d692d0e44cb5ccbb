// The bound of grid controls (grid.h).
#include "grid.h"

namespace vx {

void checkGrid(py::handle rows, py::handle cols, long most, const char* cells) {
    if (!isInt(rows) || !isInt(cols)) return;
    py::int_ limit(most);
    if (gt(rows, limit) || gt(cols, limit) || gt(mul(rows, cols), limit))
        raise(PyExc_ValueError, "a grid of " + std::string(pyStr(rows)) + " x " + std::string(pyStr(cols)) + " " +
                                    cells + " is more than " + std::to_string(most) + " " + cells);
}

}  // namespace vx
