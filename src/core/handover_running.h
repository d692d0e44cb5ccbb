// Whether a handed-over call of a control runs now (handover_queues.cpp).
#pragma once
#include "runtime.h"

namespace vx {

// A handed-over call of self runs now (in a round, or the backlog a
// GUI-thread call runs first): the calls of self made before it ran, those
// still pending were made after it.
bool runningHandedOver(py::handle self);

}  // namespace vx
