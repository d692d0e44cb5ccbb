// What the poll keeps of the input from one poll to the next (kept.h).
#include "kept.h"

#include "../kernels/samplerows.h"
#include "arduino.h"

using py::handle;

namespace vx::serial {

namespace {

long lineState(handle self) {
    py::object v = vx::getattr(self, kLineState, py::int_(0));
    int overflow = 0;
    long st = PyLong_Check(v.ptr()) ? PyLong_AsLongAndOverflow(v.ptr(), &overflow) : 0;
    return overflow ? 0 : st;
}

void setLineState(handle self, long st) { self.attr(kLineState) = py::int_(st); }

}  // namespace

// What a port read returned, as bytes (bytes(x) for any other buffer).
py::object asBytes(py::object data) {
    if (PyBytes_CheckExact(data.ptr())) return data;
    return vx::check(PyBytes_FromObject(data.ptr()));
}

bool endsLine(handle data) {
    Py_ssize_t n = PyBytes_GET_SIZE(data.ptr());
    const char* p = PyBytes_AS_STRING(data.ptr());
    return n > 0 && (p[n - 1] == '\n' || p[n - 1] == '\r');
}

// After text ending at p[n - 1]: a "\r" there may be followed by its "\n".
void noteEnd(handle self, const char* p, Py_ssize_t n) { setLineState(self, n > 0 && p[n - 1] == '\r' ? kAfterCR : 0); }

// The kept start of a line or frame under `name` (empty bytes when none); it
// is no longer kept.  Read from the instance's own dict: no lookup error to
// raise at every pass.
py::object takeHeld(handle self, const char* name) {
    py::object dict = vx::check(PyObject_GenericGetDict(self.ptr(), nullptr));
    PyObject* v = PyDict_GetItemWithError(dict.ptr(), py::str(name).ptr());
    if (!v && PyErr_Occurred()) throw py::error_already_set();
    if (v == nullptr || !PyBytes_CheckExact(v) || PyBytes_GET_SIZE(v) == 0) return py::bytes("");
    auto held = py::reinterpret_borrow<py::object>(v);
    self.attr(name) = py::bytes("");
    return held;
}

// Keeps the unfinished line p[start, n) for a later read: up to
// kMaxPartialLine bytes; a longer one is dropped, counted, and what comes up
// to its end dropped too.  Returns start.
Py_ssize_t keepTail(handle self, const char* p, Py_ssize_t start, Py_ssize_t n) {
    if (n - start <= kMaxPartialLine) {
        self.attr(kPartialLine) = py::bytes(p + start, n - start);
        setLineState(self, 0);
        return start;
    }
    self.attr(kPartialLine) = py::bytes("");
    self.attr("mDropped") = vx::add(vx::getattr(self, "mDropped", py::int_(0)), py::int_(1));
    setLineState(self, kDropping);
    return start;
}

// What was kept, then what the port gave, less what belongs to a line end
// or a dropped line read before.
py::object afterPartialLine(handle self, py::object data) {
    data = asBytes(std::move(data));
    long st = lineState(self);
    if (st != 0) {
        const char* p = PyBytes_AS_STRING(data.ptr());
        auto n = static_cast<size_t>(PyBytes_GET_SIZE(data.ptr()));
        size_t skip = 0;
        if (st == kAfterCR) {
            skip = n > 0 && p[0] == '\n' ? 1 : 0;
            if (n > 0) setLineState(self, 0);
        } else if (vx::kern::wholeLines(p, n) == 0) {
            skip = n;  // still inside the dropped line
        } else {
            skip = vx::kern::lineEnd(p, n, 0);
            setLineState(self, skip == n && p[n - 1] == '\r' ? kAfterCR : 0);
        }
        if (skip > 0) data = py::bytes(p + skip, n - skip);
    }
    py::object held = takeHeld(self, kPartialLine);
    if (PyBytes_GET_SIZE(held.ptr()) == 0) return data;
    return vx::add(held, data);
}

void dropTextLine(handle self) {
    if (vx::hasattr(self, kPartialLine)) self.attr(kPartialLine) = py::bytes("");
    if (vx::hasattr(self, kLineState)) self.attr(kLineState) = py::int_(0);
}

void dropPartialFrame(handle self) {
    if (vx::hasattr(self, kPartialFrame)) self.attr(kPartialFrame) = py::bytes("");
    if (vx::hasattr(self, kFrameRest)) self.attr(kFrameRest) = py::int_(0);
}

void dropPartialLine(handle self) {
    dropTextLine(self);
    dropPartialFrame(self);
}

}  // namespace vx::serial
