// recordThread: reads a fixed number of blocks of 16-bit mono samples from the
// default input device and calls fun() after each block.
//
// The stream is opened by start, on the calling thread: an input that cannot
// be opened raises RuntimeError there, and the thread never runs.  The sound
// system's probing (PyAudio's creation, the open) prints nothing.
//
// A daemon thread.  It ends after its block count, or after the block during
// which st became 1; either way, and after an error too, its stream is stopped
// and closed, PyAudio is terminated and st is 1 (an error still ends the
// thread with that error).  It waits for a block's frames without the GIL
// (polling the stream), so the blocking read itself never waits.  PyAudio's
// creation, the stream's open and close and the termination hold the
// process's audio lock (PortAudio's start-up and shut-down are not
// thread-safe).
#include "../audio/quietprobe.h"
#include "../audio/soundout.h"
#include "../core/convert.h"
#include "frames.h"

#include <algorithm>
#include <exception>

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_recordThread {

namespace {

// Where start keeps the stream it opened until run takes it.
constexpr const char* kStream = "_vexa_stream";

// The default input, 16-bit mono at fs, blocks of chunk frames.
py::object openStream(handle self) {
    vx::AudioLock lock;
    vx::QuietProbe quiet;
    return self.attr("p").attr("open")("format"_a = self.attr("sample_format"), "channels"_a = self.attr("channels"),
                                       "rate"_a = self.attr("fs"), "frames_per_buffer"_a = self.attr("chunk"),
                                       "input"_a = true);
}

void init(vx::Call& c, handle self, handle Fs, handle N, handle Sec, handle fun) {
    vx::audio::boundFrames(N, "recordThread");
    c.g("threading").attr("Thread").attr("__init__")(self, "daemon"_a = true);
    self.attr("fs") = Fs;
    self.attr("chunk") = N;
    self.attr("time_in_seconds") = Sec;
    self.attr("fun") = fun;
    py::object pyaudio = c.g("pyaudio");
    self.attr("sample_format") = pyaudio.attr("paInt16");
    self.attr("channels") = 1;
    self.attr("np_type") = c.g("np").attr("int16");
    self.attr("samples_in") = 0;
    {
        vx::AudioLock lock;
        vx::QuietProbe quiet;
        self.attr("p") = pyaudio.attr("PyAudio")();
    }
    self.attr("st") = 0;
    self.attr("ready") = 0;
}

// Waits until the stream holds a whole block; false when the exit hook asked
// the thread to leave.  Polls every quarter of a block (1 to 10 ms).
bool awaitBlock(handle self, handle stream, handle chunk, int pollMs) {
    for (;;) {
        if (vx::hasattr(self, "_atExit")) return false;
        if (vx::ge(stream.attr("get_read_available")(), chunk)) return true;
        vx::waitWithoutGIL(pollMs);
    }
}

int pollInterval(handle self) {
    double fs = vx::toDouble(self.attr("fs"));
    double chunk = vx::toDouble(self.attr("chunk"));
    double ms = fs > 0 ? chunk * 250 / fs : 10;
    return static_cast<int>(std::clamp(ms, 1.0, 10.0));
}

// Stops and closes the stream (when open), terminates PyAudio and sets st to
// 1; every step is tried.  Returns the first step's error, if any (one that
// is not an Exception, a KeyboardInterrupt, before any other).
std::exception_ptr finish(handle self, handle stream) {
    std::exception_ptr first;
    vx::AudioLock lock;
    vx::QuietProbe quiet;
    auto step = [&](handle obj, const char* method) {
        try {
            obj.attr(method)();
        } catch (py::error_already_set& e) {
            if (!first || !e.matches(PyExc_Exception)) first = std::current_exception();
        }
    };
    if (!stream.is_none()) {
        step(stream, "stop_stream");
        step(stream, "close");
    }
    step(self.attr("p"), "terminate");
    self.attr("st") = 1;
    return first;
}

// The stream start opened (taken from the thread object), or none.
py::object takeStream(handle self) {
    if (!vx::hasattr(self, kStream)) return py::none();
    py::object stream = self.attr(kStream);
    self.attr(kStream) = py::none();
    return stream;
}

void record(vx::Call& c, handle self, py::object& stream) {
    py::object chunk = self.attr("chunk");
    if (stream.is_none()) stream = openStream(self);
    py::object blocks = vx::pyInt(vx::mul(vx::div(self.attr("fs"), chunk), self.attr("time_in_seconds")));
    int pollMs = pollInterval(self);
    py::object np = c.g("np");
    for (py::object i = py::int_(0); vx::lt(i, blocks); i = vx::add(i, py::int_(1))) {
        if (!awaitBlock(self, stream, chunk, pollMs)) return;
        py::object bytes = stream.attr("read")(chunk);
        self.attr("samples_in") = np.attr("frombuffer")(bytes, "dtype"_a = self.attr("np_type"));
        self.attr("fun")();
        self.attr("ready") = 1;
        if (vx::eq(self.attr("st"), py::int_(1))) return;
    }
}

void run(vx::Call& c, handle self) {
    py::object stream = takeStream(self);
    try {
        record(c, self, stream);
    } catch (py::error_already_set&) {
        finish(self, stream);  // the recording's own error is the one reported
        throw;
    }
    if (std::exception_ptr e = finish(self, stream)) std::rethrow_exception(e);
}

// Opens the stream on the calling thread, then starts the thread.  An input
// the sound system cannot open: PyAudio terminated, st 1, RuntimeError.
void start(vx::Call& c, handle self) {
    bool fresh = self.attr("ident").is_none();  // a second start: the thread class refuses it
    if (fresh && (!vx::hasattr(self, kStream) || self.attr(kStream).is_none())) {
        try {
            self.attr(kStream) = openStream(self);
        } catch (py::error_already_set& e) {
            if (!e.matches(PyExc_OSError)) throw;
            std::string why = py::str(e.value());
            finish(self, py::none());
            vx::raise(PyExc_RuntimeError,
                      "recordThread.start: the audio input could not be opened (" + why + "): nothing was recorded");
        }
    }
    try {
        c.g("threading").attr("Thread").attr("start")(self);
    } catch (py::error_already_set&) {
        if (fresh) finish(self, takeStream(self));
        throw;
    }
}

}  // namespace

VX_DEFINE(vexaAudio, recordThread) {
    m.cls("recordThread", py::make_tuple(m.dict["threading"].attr("Thread")))
        .widget({})  // a thread: no widget
        .def("__init__", init,
             {"self", vx::P("Fs").rate(), vx::P("N").count(0), vx::P("Sec").atLeast(0), vx::P("fun").any()})
        .def("start", start, {"self"})
        .def("run", run, {"self"})
        .make();
}

}  // namespace unit_recordThread
