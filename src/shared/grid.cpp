// The bound of grid controls (grid.h).
#include "grid.h"

#include "../core/convert.h"

namespace vx {

// Converts both dimensions and checks each one as well as their product. The product alone is not
// enough: with a limit of 1000, 0 x 5000 has no cells but is still refused.
std::pair<py::int_, py::int_> checkGrid(const char* control, py::handle rows, py::handle cols, long most,
                                        const char* cells) {
    std::string name(control);
    py::int_ n = toSize(rows, name + ": N"), m = toSize(cols, name + ": M");
    py::int_ limit(most);
    if (gt(n, limit) || gt(m, limit) || gt(mul(n, m), limit))
        raise(PyExc_ValueError, "a grid of " + std::string(pyStr(n)) + " x " + std::string(pyStr(m)) + " " + cells +
                                    " is more than " + std::to_string(most) + " " + cells);
    return {n, m};
}

}  // namespace vx
