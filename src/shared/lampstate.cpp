// The three states of the Tk and Qt lamps.
#include "shared.h"

namespace vx {

int lampState(py::handle v) {
    for (int k = 0; k < 3; ++k)
        if (eq(v, py::int_(k))) return k;
    return -1;
}

py::object checkLampState(py::handle, py::handle v) {
    lampState(v);
    return py::bool_(true);
}

}  // namespace vx
