// What the poll keeps of the input from one poll to the next: the start of a
// line whose end has not come (bounded by kMaxPartialLine, a longer one
// dropped and counted), the state of the last line end read, and the start of
// a binary frame (arduino.h names the attributes).
#pragma once
#include "../core/vexa.h"

namespace vx::serial {

// What a port read returned, as bytes (bytes(x) for any other buffer).
py::object asBytes(py::object data);

// True when the bytes end with a line end ("\n" or "\r").
bool endsLine(py::handle data);

// After text ending at p[n - 1]: a "\r" there may be followed by its "\n".
void noteEnd(py::handle self, const char* p, Py_ssize_t n);

// The kept start of a line or frame under `name` (empty bytes when none); it
// is no longer kept.
py::object takeHeld(py::handle self, const char* name);

// Keeps the unfinished line p[start, n) for a later read: up to
// kMaxPartialLine bytes; a longer one is dropped, counted, and what comes up
// to its end dropped too.  Returns start.
Py_ssize_t keepTail(py::handle self, const char* p, Py_ssize_t start, Py_ssize_t n);

// What was kept, then what the port gave, less what belongs to a line end
// or a dropped line read before.
py::object afterPartialLine(py::handle self, py::object data);

}  // namespace vx::serial
