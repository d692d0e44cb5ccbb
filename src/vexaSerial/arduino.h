// QvArduino's poll, defined apart from its commands.
#pragma once
#include "../core/vexa.h"

namespace vx::serial {

// The eight channel buffers, in the order the callbacks get them.
inline constexpr const char* kChannelNames[] = {"mCH1", "mCH2", "mCH3", "mCH4", "mCH5", "mCH6", "mCH7", "mCH8"};

// Where the poll keeps the start of a text line whose line end has not come
// yet (bytes; absent or empty when none).  Emptying the port's input drops it.
inline constexpr const char* kPartialLine = "_vexa_partial";

// The most bytes kept of a line whose end has not come (far more than eight
// fields): a longer line is dropped, never read, up to its end, and counted
// in mDropped.  So a board that sends no line end costs each poll what it
// sent, not all it ever sent.
inline constexpr Py_ssize_t kMaxPartialLine = 4096;

// What the poll knows of the last line end it read (an int, absent for 0):
// kAfterCR, the last read ended in "\r", so a "\n" first in the next read
// belongs to that line end; kDropping, a line cut at the bound is dropped up
// to its end.  Emptying the port's input forgets it.
inline constexpr const char* kLineState = "_vexa_lineEnd";
inline constexpr long kAfterCR = 1, kDropping = 2;

// Where the binary stream keeps the start of a frame whose rest has not come
// (bytes, less than one frame).  Emptying the port's input drops it.
inline constexpr const char* kPartialFrame = "_vexa_frame";

// The bytes of a frame cut by a stop still to come (int, absent for 0): the
// poll drops them when they come, so later frames stay aligned.  Emptying
// the port's input forgets them.
inline constexpr const char* kFrameRest = "_vexa_frameRest";

// Drops a kept line start and the line end state, if any.
void dropTextLine(py::handle self);

// Drops a kept frame start and a cut frame's rest, if any.
void dropPartialFrame(py::handle self);

// Drops what dropTextLine and dropPartialFrame drop: all a poll keeps of the input.
void dropPartialLine(py::handle self);

// timeIntervalEvent(self): reads what the board sent, according to mOrder.
py::object timeIntervalEvent(vx::Call& c, py::handle self);

// Poll bodies release the GIL for parsing from this many bytes on.
constexpr size_t kPollNoGil = 1 << 15;

}  // namespace vx::serial
