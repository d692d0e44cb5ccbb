// The stand-in for sounddevice: play(data, samplerate) starts playback on the
// default output device through PyAudio and returns at once, wait() blocks
// until its last sample has been played, stop() ends it at once.  One playback per process: a new play
// ends the one still running.  The stand-in is one module object per process
// (sys.modules["vexa._sounddevice"]); its state lives in its own namespace:
// one PyAudio for the process (made at the first play, terminated at exit) and
// the process's audio lock, held around every PortAudio start-up, stream open
// and close and shut-down (PortAudio's are not thread-safe).  A forked child
// starts with a lock of its own and without the parent's PyAudio and stream.
// Also here: pcm16, the normalisation to 16 bits that a player sends to sd.
#include "soundout.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "../core/ndbuf.h"
#include "../kernels/pcm16.h"
#include "quietprobe.h"

using namespace pybind11::literals;

namespace vx {

namespace {

const char* kName = "vexa._sounddevice";

// PyAudio's callback takes the GIL state anew at each call, so its thread gets a new thread
// state each time, made under the interpreter's head lock without the GIL; a fork at that
// moment leaves the child waiting on that lock for good (Python re-creates it in the child
// only after using it).  The callback thread keeps the thread state of its first call
// instead (feed holds one more GIL state), until its stream is closed and the thread has
// ended.  Touched only with the GIL.
struct KeptState {
    PyThreadState* ts;
    uint64_t id;  // the state's own number: an address may be used again
    pid_t tid;
};
std::vector<KeptState>& keptStates() {
    static auto* kept = new std::vector<KeptState>();  // never destroyed: used until the process ends
    return *kept;
}

void keepThisThreadState() {
    PyThreadState* ts = PyThreadState_Get();
    auto& kept = keptStates();
    for (const KeptState& k : kept)
        if (k.ts == ts) return;
    PyGILState_Ensure();  // never released here: the thread state outlives the callback's own release
    kept.push_back({ts, ts->id, gettid()});
}

// Whether the interpreter still has the state: a Python thread (a stand-in back end's)
// deletes its own when it ends.  Only a state made meanwhile without the GIL can be
// missed here, which leaves the kept one alone.
bool interpreterHas(const KeptState& k) {
    for (PyThreadState* t = PyInterpreterState_ThreadHead(PyInterpreterState_Get()); t; t = PyThreadState_Next(t))
        if (t == k.ts && t->id == k.id) return true;
    return false;
}

// The kept states of callback threads that have ended are let go.
void dropEndedThreadStates() {
    auto& kept = keptStates();
    for (auto it = kept.begin(); it != kept.end();) {
        if (!interpreterHas(*it)) {
            it = kept.erase(it);  // deleted by its own thread
            continue;
        }
        if (access(("/proc/self/task/" + std::to_string(it->tid)).c_str(), F_OK) == 0) {
            ++it;  // still running (a back end that keeps its thread): kept for a later close
            continue;
        }
        PyObject *t, *v, *tb;
        PyErr_Fetch(&t, &v, &tb);
        PyThreadState_Clear(it->ts);
        PyThreadState_Delete(it->ts);
        PyErr_Restore(t, v, tb);
        it = kept.erase(it);
    }
}

// Closes the stream of the current playback, if any; the caller holds the lock.
void closeStream(py::dict g, bool abort) {
    py::object stream = g.contains("_stream") ? py::object(g["_stream"]) : py::object(py::none());
    g["_stream"] = py::none();
    if (!stream.is_none()) {
        if (abort) stream.attr("stop_stream")();
        stream.attr("close")();  // joins the callback thread
    }
    dropEndedThreadStates();
}

void closePlayback(const Call& c, bool abort) {
    py::dict g = py::reinterpret_borrow<py::dict>(c.globals());
    AudioLock lock;
    closeStream(g, abort);
}

// The longest a playback goes on in silence after its last frame was handed
// out, waiting for the device to play it (a wrong time report costs no more).
constexpr double kMaxDrain = 3.0;

// The length of one buffer the callback fills: PortAudio keeps two of them
// ahead of the output, so 0.1 s of sound is buffered at every rate.  On a
// shared machine the callback (which needs the GIL) and the sound server may
// be late by tens of milliseconds; a buffer of 1024 frames (11 ms at 96 kHz)
// then runs dry and what was handed out is dropped.
constexpr double kPeriod = 0.05;

double clockNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// PyAudio's stream callback: hands out the next frames of the buffer, then
// silence until the last frame has been played, and only then completes: a
// stream that completes at once loses what the device and a sound server
// still hold, since stopping it drops that.  Times are the process's steady
// clock; how long the output still holds the buffer just handed out is
// PortAudio's difference of its output and current times, or the stream's
// output latency where the back end reports none (0).
py::object feed(Call& c, py::handle, py::handle frame_count, py::handle time_info, py::handle) {
    keepThisThreadState();
    py::dict g = py::reinterpret_borrow<py::dict>(c.globals());
    py::object pyaudio = c.g("pyaudio");
    Py_ssize_t frame = py::cast<Py_ssize_t>(g["_frame"]);
    Py_ssize_t want = py::cast<Py_ssize_t>(frame_count) * frame;
    char silence = static_cast<char>(py::cast<int>(g["_silence"]));
    double now = clockNow();
    g["_fed"] = py::float_(now);
    if (!g["_end"].is_none()) {
        bool played = now >= py::cast<double>(g["_end"]);
        return py::make_tuple(py::bytes(std::string(static_cast<size_t>(want), silence)),
                              played ? pyaudio.attr("paComplete") : pyaudio.attr("paContinue"));
    }
    py::bytes buf = py::reinterpret_borrow<py::bytes>(g["_buf"]);
    Py_ssize_t pos = py::cast<Py_ssize_t>(g["_pos"]);
    Py_ssize_t total = PyBytes_GET_SIZE(buf.ptr());
    Py_ssize_t end = pos + want < total ? pos + want : total;
    std::string chunk(PyBytes_AS_STRING(buf.ptr()) + pos, static_cast<size_t>(end - pos));
    g["_pos"] = py::int_(end);
    if (end >= total) {
        double rate = py::cast<double>(g["_rate"]);
        double current = py::cast<double>(time_info["current_time"]);
        double dac = py::cast<double>(time_info["output_buffer_dac_time"]);
        double ahead = current > 0 && dac >= current ? dac - current : py::cast<double>(g["_latency"]);
        Py_ssize_t frames = (end - pos) / frame;  // whole frames
        g["_end"] = py::float_(now + std::min(ahead + static_cast<double>(frames) / rate, kMaxDrain));
        chunk.append(static_cast<size_t>(want - (end - pos)), silence);
    }
    return py::make_tuple(py::bytes(chunk), pyaudio.attr("paContinue"));
}

py::object play(Call& c, py::handle samples, py::handle samplerate) {
    py::dict g = py::reinterpret_borrow<py::dict>(c.globals());
    py::object err = c.g("PortAudioError");
    AudioLock lock;
    closeStream(g, true);
    py::object np = c.g("np");
    py::object pyaudio = c.g("pyaudio");
    py::object data = np.attr("ascontiguousarray")(samples);
    long ndim = py::cast<long>(data.attr("ndim"));
    if (ndim < 1 || ndim > 2) raise(PyExc_ValueError, "audio data must be one- or two-dimensional");
    py::object shape = data.attr("shape");
    py::object channels = ndim == 1 ? py::object(py::int_(1)) : py::object(shape[py::int_(1)]);
    std::string kind = py::str(data.attr("dtype").attr("kind"));
    long itemsize = py::cast<long>(data.attr("dtype").attr("itemsize"));
    py::object fmt;
    if (kind == "f") {
        data = data.attr("astype")(np.attr("float32"));
        fmt = pyaudio.attr("paFloat32");
    } else if (kind == "i" && itemsize == 2) {
        fmt = pyaudio.attr("paInt16");
    } else if (kind == "i" && itemsize == 4) {
        fmt = pyaudio.attr("paInt32");
    } else if (kind == "i" && itemsize == 1) {
        fmt = pyaudio.attr("paInt8");
    } else if (kind == "u" && itemsize == 1) {
        fmt = pyaudio.attr("paUInt8");
    } else {
        raise(PyExc_TypeError, "Unsupported data type: " + std::string(py::str(data.attr("dtype"))));
    }
    if (samplerate.is_none()) {
        PyErr_SetString(err.ptr(), "Error opening OutputStream: Invalid sample rate [PaErrorCode -9997]");
        throw py::error_already_set();
    }
    g["_buf"] = data.attr("tobytes")();
    g["_pos"] = py::int_(0);
    g["_frame"] = mul(channels, data.attr("dtype").attr("itemsize"));
    g["_silence"] = py::int_(kind == "u" ? 0x80 : 0);
    g["_rate"] = pyInt(samplerate);
    g["_latency"] = py::float_(0.5);  // until the stream tells its own
    g["_end"] = py::none();
    double rate = py::cast<double>(g["_rate"]);
    long period = std::max(256L, std::lround(rate * kPeriod));
    py::object stream;
    {
        // Finding and opening the device: what ALSA and JACK print on the way
        // is dropped, what they report comes back as PortAudioError.
        QuietProbe quiet;
        if (g["_pa"].is_none()) g["_pa"] = pyaudio.attr("PyAudio")();
        py::object pa = g["_pa"];
        try {
            pa.attr("get_default_output_device_info")();
        } catch (py::error_already_set& e) {
            if (!e.matches(PyExc_OSError)) throw;
            PyErr_SetString(err.ptr(), "no sound output device found");
            throw py::error_already_set();
        }
        try {
            stream =
                pa.attr("open")("format"_a = fmt, "channels"_a = channels, "rate"_a = pyInt(samplerate),
                                "output"_a = true, "frames_per_buffer"_a = period, "stream_callback"_a = c.g("_feed"));
        } catch (py::error_already_set& e) {
            if (!e.matches(PyExc_OSError)) throw;
            std::string msg = "the sound output device could not be opened: " + std::string(py::str(e.value()));
            PyErr_SetString(err.ptr(), msg.c_str());
            throw py::error_already_set();
        }
    }
    g["_latency"] = stream.attr("get_output_latency")();
    g["_fed"] = py::float_(clockNow());  // the stream's last sign of life (feed renews it)
    g["_stream"] = stream;
    return none();
}

// Until the stream has completed, or its callbacks have stopped coming for
// kMaxDrain (a back end gone quiet: what it holds is dropped); the stream is
// closed under the same hold of the lock as its last look, so a
// play on another thread meanwhile is never the one closed.
py::object wait(Call& c) {
    py::dict g = py::reinterpret_borrow<py::dict>(c.globals());
    for (;;) {
        {
            // Under the lock: another thread's play or stop closes the stream
            // only while holding it, never between the look-up and is_active.
            AudioLock lock;
            py::object stream = g.contains("_stream") ? py::object(g["_stream"]) : py::object(py::none());
            if (stream.is_none()) return none();
            bool active = truthy(stream.attr("is_active")());
            py::object fed = g.contains("_fed") ? py::object(g["_fed"]) : py::object(py::none());
            bool stalled = active && PyFloat_Check(fed.ptr()) && clockNow() > PyFloat_AS_DOUBLE(fed.ptr()) + kMaxDrain;
            if (!active || stalled) {
                closeStream(g, false);  // a stalled one too: closing drops what it holds, never waits
                return none();
            }
        }
        waitWithoutGIL(5);
    }
}

py::object stop(Call& c) {
    closePlayback(c, true);
    return none();
}

// At exit: playback still running ends first, so PyAudio's callback never runs
// during shutdown; then the process's PyAudio is terminated.
py::object shutdown(Call& c) {
    py::dict g = py::reinterpret_borrow<py::dict>(c.globals());
    AudioLock lock;
    closeStream(g, true);
    py::object pa = g["_pa"];
    g["_pa"] = py::none();
    if (!pa.is_none()) pa.attr("terminate")();
    return none();
}

// In a forked child: the lock may be held by a thread that does not exist
// there, and the parent's PyAudio and stream belong to the parent's audio
// threads and sound-server connection; they are let go, never closed.  Each
// keeps a reference it never loses: PyAudio's finaliser (the collector's, at
// any moment of the child) would close the parent's stream, waiting on locks
// the parent's threads held at the fork and writing to the parent's server.
void forked() {
    keptStates().clear();  // the parent's threads' states: freed by the fork's own clean-up
    py::object modules = import("sys").attr("modules");
    if (!modules.contains(kName)) return;
    py::object g = modules[kName].attr("__dict__");
    for (const char* key : {"_stream", "_pa"}) py::object(g[key]).release();
    g["_lock"] = import("threading").attr("RLock")();
    g["_stream"] = py::none();
    g["_pa"] = py::none();
}

py::object standIn() {
    py::object modules = import("sys").attr("modules");
    if (modules.contains(kName)) return modules[kName];
    py::object mod = import("types").attr("ModuleType")(kName);
    py::dict g = py::reinterpret_borrow<py::dict>(mod.attr("__dict__"));
    Module m(mod);
    m.importAs("numpy", "np");
    m.importAs("pyaudio", "pyaudio");
    py::object builtins = import("builtins");
    g["PortAudioError"] = builtins.attr("type")("PortAudioError", py::make_tuple(builtins.attr("Exception")),
                                                py::dict("__module__"_a = kName));
    g["_stream"] = py::none();
    g["_pa"] = py::none();
    g["_lock"] = import("threading").attr("RLock")();
    m.def("_feed", feed, {"in_data", "frame_count", "time_info", "status"});
    m.def("play", play, {"data", {"samplerate", nullptr}});
    m.def("wait", wait, {});
    m.def("stop", stop, {});
    import("atexit").attr("register")(m.def("_shutdown", shutdown, {}));
    afterForkInChildPython(forked);
    modules[kName] = mod;
    return mod;
}

}  // namespace

AudioLock::AudioLock() : lock(standIn().attr("_lock")) { lock.attr("acquire")(); }

AudioLock::~AudioLock() {
    // Runs while an exception may be on its way out: keep the error indicator.
    PyObject *t, *v, *tb;
    PyErr_Fetch(&t, &v, &tb);
    PyObject* r = PyObject_CallMethod(lock.ptr(), "release", nullptr);
    if (r)
        Py_DECREF(r);
    else
        PyErr_Clear();
    PyErr_Restore(t, v, tb);
}

// Contiguous float32 (decoded sound) is read in place, anything else as float64.
py::object pcm16(const Call& c, py::handle x) {
    py::object np = c.g("np");
    if (!py::isinstance(x, np.attr("ndarray"))) raise(PyExc_TypeError, "x must be a numpy array");
    if (eq(x.attr("size"), py::int_(0))) raise(PyExc_ValueError, nptext::zeroSize("maximum"));
    py::object out = np.attr("empty")(x.attr("shape"), "dtype"_a = np.attr("int16"));
    Buf<int16_t> o(out, PyBUF_C_CONTIGUOUS);
    int16_t* dst = o.p;
    auto convert = [&](const auto* src, size_t n) {
        c.kernel(n, [&] {
            double peak = kern::peakAbs(src, n);
            if (peak > 0)
                kern::toPcm16(src, n, peak, dst);
            else
                std::memset(dst, 0, n * sizeof(int16_t));
        });
    };
    if (eq(x.attr("dtype"), np.attr("float32")) && truthy(x.attr("flags").attr("c_contiguous"))) {
        Buf<const float> in(x, PyBUF_C_CONTIGUOUS);
        convert(in.p, in.n);
    } else {
        F64In in = readF64(c, x);
        convert(in.p, in.n);
    }
    return out;
}

void bindSoundDevice(Module& m, const char* alias) {
    try {
        m.importAs("sounddevice", alias);
        return;
    } catch (py::error_already_set& e) {
        // Not installed, or installed without its PortAudio library.
        if (!e.matches(PyExc_ImportError) && !e.matches(PyExc_OSError)) throw;
    }
    m.bind(alias, standIn());
}

}  // namespace vx
