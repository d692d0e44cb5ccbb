// Whole-number checks of the Qt media controls' counts and sizes.
#pragma once
#include "controlOps.h"

namespace vx::qtcontrols {

// v unchanged when it is a whole number (at least `least` when given), else ValueError.
void wholeNumber(py::handle v, const char* name, const long* least = nullptr);

}  // namespace vx::qtcontrols
