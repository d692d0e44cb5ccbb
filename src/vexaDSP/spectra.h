// Shared by the functions and blocks that estimate a period.
#pragma once
#include "../core/vexa.h"

namespace vxdsp {

// findPeriod(Fs, N, x): mean spacing of rising zero crossings / Fs, or the int 0.
py::object findPeriod(py::handle Fs, py::handle N, py::handle x);

}  // namespace vxdsp
