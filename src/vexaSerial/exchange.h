// What QvArduino's commands learn from the poll: how many polls ended and
// bytes it read (so ADStop knows when the board has gone quiet and all it
// sent is stored), and which query the last reply answers (so writeRead
// returns the reply that came after its own query, never an earlier one).
// The counters change in the driver's turn, with the read they count.
#pragma once
#include "../core/vexa.h"

namespace vx::serial {

// Polls ended, bytes the poll read (ints, absent for 0).
inline constexpr const char* kPolls = "_vexa_polls";
inline constexpr const char* kRead = "_vexa_read";
// The number of the latest query sent, of the one whose reply is kReply
// (0: none), the query a writeRead waits for (0: none), and kPolls when a
// reply (or a part of a full reply) was last stored.
inline constexpr const char* kAsked = "_vexa_asked";
inline constexpr const char* kAnswered = "_vexa_answered";
inline constexpr const char* kWaiting = "_vexa_waiting";
inline constexpr const char* kAnsweredAt = "_vexa_answeredAt";
inline constexpr const char* kReply = "_vexa_reply";

// An int attribute (0 when absent or no int), and one made n larger.
long long counter(py::handle self, const char* name);
void bump(py::handle self, const char* name, long long n);

// The poll stores a reply text read in the line reply (full false) or the
// full reply; in its turn.  A full reply grows while its query waits.
void storeReply(py::handle self, py::object text, bool full);

// After ADStop sent its stop: waits until the poll has stored what the board
// sent, then drops what is kept of a cut line or frame (see the .cpp).
void drainAfterStop(vx::Call& c, py::handle self);

// writeRead after its checks: sends out and waits for the reply to it.
py::object askBoard(vx::Call& c, py::handle self, py::handle v, py::handle out);

// Before a new acquisition, in the caller's turn: the rest of a frame or a
// line cut by a stop is no longer awaited when nothing waits in the input
// (the board left it unfinished): the new stream starts aligned, its first
// line read as a line.
void startAfterStop(py::handle self);

}  // namespace vx::serial
