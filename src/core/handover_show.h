// What a chart's showing asks of the hand-over (src/charts/redraw.cpp).
#pragma once
#include "vexa.h"

namespace vx {

// On the GUI thread, before self is drawn: the handed-over calls of self
// not yet run, run now as one batch (their draws asked of drawOnce run as it
// ends), so a picture shows every call queued for self by then, and a
// worker's block of calls taken in part by a round is shown whole.
void runHandedOverOf(py::handle self);

}  // namespace vx
