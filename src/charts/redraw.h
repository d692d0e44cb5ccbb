// A matplotlib chart drawn after its state changed.
#pragma once
#include "../core/vexa.h"

namespace vx::charts {

// self.chart.draw(), once per batch of self's calls (vx::drawOnce).
void redraw(py::handle self);

}  // namespace vx::charts
