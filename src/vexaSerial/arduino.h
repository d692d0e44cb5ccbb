// QvArduino's poll, defined apart from its commands.
#pragma once
#include "../core/vexa.h"

namespace vx::serial {

// The eight channel buffers, in the order the callbacks get them.
inline constexpr const char* kChannelNames[] = {"mCH1", "mCH2", "mCH3", "mCH4", "mCH5", "mCH6", "mCH7", "mCH8"};

// timeIntervalEvent(self): reads what the board sent, according to mOrder.
py::object timeIntervalEvent(vx::Call& c, py::handle self);

// Poll bodies release the GIL for parsing from this many bytes on.
constexpr size_t kPollNoGil = 1 << 15;

}  // namespace vx::serial
