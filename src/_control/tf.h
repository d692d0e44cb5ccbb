// The stand-in for python-control (vexa._control): what the test bench uses.
#pragma once
#include "../core/ndbuf.h"
#include "poly.h"

namespace vx::ctl {

bool isTransferFunction(Call& c, py::handle x);
poly::Poly numerator(Call& c, py::handle sys);
poly::Poly denominator(Call& c, py::handle sys);

}  // namespace vx::ctl
