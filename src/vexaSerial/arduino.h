// QvArduino's poll, defined apart from its commands.
#pragma once
#include "../core/vexa.h"

namespace vxs {

// timeIntervalEvent(self): reads what the board sent, according to mOrder.
py::object timeIntervalEvent(vx::Call& c, py::handle self);

// Poll bodies release the GIL for parsing from this many bytes on.
constexpr size_t kPollNoGil = 1 << 15;

}  // namespace vxs
