// Counter label, microphone, joined audio blocks and delivered frames of the Qt media controls (capture.h).
#include "capture.h"

#include "../core/ndbuf.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

using namespace pybind11::literals;
using py::handle;

namespace vxq {

// Integers and objects with __index__ pass as they are; a float passes only when it has no
// fraction, so 3.0 is accepted and 3.5 is not. Everything else, a numeric string included, is
// refused.
void wholeNumber(handle v, const char* name, const long* least) {
    bool whole = false;
    if (vx::isInt(v) || PyIndex_Check(v.ptr())) {
        whole = true;
    } else if (PyFloat_Check(v.ptr())) {
        double d = PyFloat_AsDouble(v.ptr());
        // The finite test must stand beside the floor test, since infinity equals its own floor
        // and would pass as whole.
        whole = std::isfinite(d) && d == std::floor(d);
    }
    if (whole && least && vx::lt(v, py::int_(*least))) whole = false;
    if (!whole) {
        std::string what =
            least ? " must be a whole number of at least " + std::to_string(*least) : " must be a whole number";
        vx::raise(PyExc_ValueError, std::string(name) + what + ", not " + std::string(py::repr(v)));
    }
}

void counterLabel(vx::qt::Control& k, handle cb, handle cf, handle fsize) {
    k.widget(k.make("QLabel"));
    k.ax.attr("setText")("0");
    // cb fills the background and cf colours the digits.
    k.geometry().style(vx::qt::fill("background-color : #xx; color: #yy;", {{"#xx", cb}, {"#yy", cf}}));
    k.font(fsize);
    k.ax.attr("setAlignment")(k.c.g("Qt").attr("AlignCenter"));
}

// The list is looked up at each call, so the count is the current one; an object without a length
// raises its own Python error.
size_t entries(handle self, const char* list) {
    Py_ssize_t n = PyObject_Size(py::object(self.attr(list)).ptr());
    if (n < 0) throw py::error_already_set();
    return static_cast<size_t>(n);
}

// self.Fs must be set before this runs: both the format and dt are taken from it. openMic later
// uses the input_device and audio_format left here.
void micState(const vx::Call& c, handle self, handle nChunk) {
    self.attr("nChunk") = nChunk;
    self.attr("kChunk") = 0;
    self.attr("waveData") = 0;
    py::object info = c.g("QAudioDeviceInfo")();
    self.attr("info") = info;
    self.attr("input_device") = info.attr("defaultInputDevice")();
    py::object QAudioFormat = c.g("QAudioFormat");
    py::object f = QAudioFormat();
    py::object Fs = self.attr("Fs");
    f.attr("setSampleRate")(Fs);
    f.attr("setSampleSize")(16);
    f.attr("setChannelCount")(1);
    f.attr("setCodec")("audio/pcm");
    f.attr("setSampleType")(QAudioFormat.attr("SignedInt"));
    // readAudio repeats this byte order test when it decodes, so the two must stay in agreement.
    bool little = vx::eq(c.g("sys").attr("byteorder"), py::str("little"));
    f.attr("setByteOrder")(QAudioFormat.attr(little ? "LittleEndian" : "BigEndian"));
    self.attr("audio_format") = f;
    self.attr("st") = 0;
    self.attr("first") = 0;
    self.attr("sum") = 0;
    self.attr("vlaueF32") = 0;
    // Seconds per sample: an Fs of 8000 gives 0.000125.
    self.attr("dt") = vx::div(py::int_(1), Fs);
}

// The attribute may not exist before the first successful openMic; such an object counts as
// closed.
bool micOpen(handle self) { return py::hasattr(self, "_mic") && vx::truthy(self.attr("_mic")); }

// Device and format are checked before an input is made, and self is changed only after the start
// has succeeded, so a failed call leaves its attributes as they were.
void openMic(const vx::Call& c, handle self) {
    py::object dev = self.attr("input_device");
    py::object fmt = self.attr("audio_format");
    if (vx::truthy(dev.attr("isNull")())) vx::raise(PyExc_RuntimeError, "no audio input device: nothing was opened");
    if (!vx::truthy(dev.attr("isFormatSupported")(fmt)))
        vx::raise(PyExc_RuntimeError, "the audio input device " + std::string(py::str(dev.attr("deviceName")())) +
                                          " refuses 16-bit mono PCM at " + std::string(py::str(self.attr("Fs"))) +
                                          " Hz: nothing was opened");
    py::object input = c.g("QAudioInput")(dev, fmt);
    py::object io = input.attr("start")();
    py::object error = input.attr("error")();
    // A start can fail by returning no device or by setting an error, so both are looked at; the
    // input is stopped before raising.
    if (io.is_none() || !vx::eq(error, c.g("QAudio").attr("NoError"))) {
        input.attr("stop")();
        vx::raise(PyExc_RuntimeError, "the audio input could not be opened (error " + std::string(py::str(error)) +
                                          "): nothing was opened");
    }
    self.attr("audioInput") = input;
    self.attr("ioDevice") = io;
    // Connected after ioDevice is stored, because readAudio fetches its data through that
    // attribute.
    io.attr("readyRead").attr("connect")(self.attr("read_audio"));
    self.attr("_mic") = true;
}

void closeMic(handle self) {
    if (!micOpen(self)) return;
    // Cleared before the teardown, so a further call to closeMic returns at once.
    self.attr("_mic") = false;
    // the input's stop deletes its device: disconnect first
    self.attr("ioDevice").attr("disconnect")();
    self.attr("audioInput").attr("stop")();
}

void resetWave(handle self) {
    // Back at 0, this makes readAudio drop its first five reads again after a restart.
    self.attr("first") = 0;
    self.attr("sum") = 0;
    self.attr("vlaueF32") = 0;
    self.attr("kChunk") = 0;
    self.attr("waveData") = 0;
    // Bytes of an unfinished frame must not be put in front of the next recording, where they
    // would shift its samples.
    self.attr("_rest") = py::bytes();
}

void countUp(handle self, const char* counter) {
    py::object n = vx::add(self.attr(counter), py::int_(1));
    self.attr(counter) = n;
    self.attr("ax").attr("setText")(vx::pyStr(n));
}

void readAudio(const vx::Call& c, handle self, bool counting) {
    self.attr("first") = vx::add(self.attr("first"), py::int_(1));
    // Read before the drop test, so that the dropped reads still empty the device. With first
    // counting from 1, the sixth read is the first one used.
    py::object data = self.attr("ioDevice").attr("readAll")();
    if (vx::lt(self.attr("first"), py::int_(6))) return;
    bool big = !vx::eq(c.g("sys").attr("byteorder"), py::str("little"));
    // These arguments mirror the format set in micState: signed, 16 bits, host order, one channel.
    py::object block = audioBlock(c, self, data, 1, 16, big, 1);
    self.attr("vlaueF32") = block;
    joinBlock(c, self, block);
    if (counting) countUp(self, "num");
    py::object Fs = self.attr("Fs");
    // sum is the time recorded in seconds: a block of 1600 samples at 16000 Hz adds 0.1. The
    // dropped reads do not count.
    self.attr("sum") = vx::add(self.attr("sum"), vx::div(py::int_(py::len(block)), Fs));
    vx::fire(self, "callBack1", py::object(self.attr("sum")));
    advanceWave(c, self, "callBack", "callBack2", vx::div(py::int_(1), Fs), self.attr("dt"), 1);
}

namespace {

// The bytes of a QByteArray, bytes, a buffer ...
std::string rawBytes(handle data) {
    py::object b = vx::builtin("bytes")(data);
    char* p = nullptr;
    Py_ssize_t n = 0;
    // The length is taken along with the pointer, since audio data may hold zero bytes.
    if (PyBytes_AsStringAndSize(b.ptr(), &p, &n) < 0) throw py::error_already_set();
    return std::string(p, static_cast<size_t>(n));
}

// A new float32 array of n samples, filled by fill(float*).
template <class F>
py::object floatArray(const vx::Call& c, size_t n, F fill) {
    py::object np = c.g("np");
    // The array starts uninitialised, so fill has to write all n samples.
    py::object a = np.attr("empty")(n, "dtype"_a = np.attr("float32"));
    vx::Buf<float> v(a, PyBUF_C_CONTIGUOUS);
    fill(v.p);
    return a;
}

}  // namespace

namespace {

// One sample of W bytes as an unsigned integer.
template <int W, bool Big>
inline uint32_t load(const unsigned char* p) {
    uint32_t u = 0;
    // Assembles the value by shifts, whatever the host's order: little-endian bytes 0x34 0x12 give
    // 0x12 << 8 | 0x34 = 0x1234.
    for (int b = 0; b < W; ++b) u |= uint32_t(p[Big ? b : W - 1 - b]) << (8 * (W - 1 - b));
    return u;
}

// sampleType: 1 signed, 2 unsigned, 3 float (W 4 only).
template <int W, bool Big>
void decode(const unsigned char* p, float* out, size_t n, long sampleType) {
    constexpr int bits = 8 * W;
    constexpr int shift = 32 - bits;
    // Full scale maps to 1: with 16 bits the factor is 1/32768, so -32768 becomes -1 and 32767
    // just under 1.
    const float scale = std::ldexp(1.0f, -(bits - 1));
    if (sampleType == 3) {
        for (size_t i = 0; i < n; ++i, p += W) {
            uint32_t u = load<W, Big>(p);
            // The bit pattern is copied as it is; float samples are neither scaled nor clipped.
            std::memcpy(out + i, &u, sizeof(float));
        }
    } else if (sampleType == 2) {
        // Unsigned silence lies at mid-range. With 8 bits half is 128, so 0 becomes -1, 128
        // becomes 0 and 255 becomes 127/128.
        const uint32_t half = uint32_t(1) << (bits - 1);
        for (size_t i = 0; i < n; ++i, p += W)
            out[i] = static_cast<float>(static_cast<int32_t>(load<W, Big>(p) - half)) * scale;
    } else {
        // the sign bit moved to the top and shifted back: sign extension
        for (size_t i = 0; i < n; ++i, p += W)
            out[i] = static_cast<float>(static_cast<int32_t>(load<W, Big>(p) << shift) >> shift) * scale;
    }
}

// Turns the run-time width into a template argument. Any width other than 1 to 3 is read as 4
// bytes, so the caller must have checked it, as audioBlock does.
template <bool Big>
void decodeAny(size_t width, const unsigned char* p, float* out, size_t n, long sampleType) {
    switch (width) {
        case 1: return decode<1, Big>(p, out, n, sampleType);
        case 2: return decode<2, Big>(p, out, n, sampleType);
        case 3: return decode<3, Big>(p, out, n, sampleType);
        default: return decode<4, Big>(p, out, n, sampleType);
    }
}

}  // namespace

py::object audioBlock(const vx::Call& c, handle self, handle data, long sampleType, long bits, bool bigEndian,
                      long channels) {
    bool isFloat = sampleType == 3;
    bool known =
        isFloat ? bits == 32 : (sampleType == 1 || sampleType == 2) && bits >= 8 && bits <= 32 && bits % 8 == 0;
    // Returns before _rest is touched, so a refused format leaves the kept bytes in place.
    if (!known || channels < 1) return py::none();
    std::string raw;
    if (py::hasattr(self, "_rest")) raw = rawBytes(self.attr("_rest"));
    raw += rawBytes(data);  // a copy of at most one buffer
    size_t width = static_cast<size_t>(bits / 8);
    size_t frame = width * static_cast<size_t>(channels);
    // Rounds down to whole frames: 10 bytes of 16-bit stereo, 4 to a frame, give 8 used and 2
    // kept.
    size_t used = raw.size() / frame * frame;
    self.attr("_rest") = py::bytes(raw.data() + used, raw.size() - used);
    const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
    // Counts the samples of all channels together, still interleaved: those 8 bytes are 4 samples.
    size_t n = used / width;
    return floatArray(c, n, [&](float* out) {
        if (bigEndian)
            decodeAny<true>(width, p, out, n, sampleType);
        else
            decodeAny<false>(width, p, out, n, sampleType);
    });
}

void joinBlock(const vx::Call& c, handle self, handle block) {
    if (vx::eq(self.attr("kChunk"), py::int_(0)))
        self.attr("waveData") = block;
    else
        self.attr("waveData") = c.g("np").attr("append")(self.attr("waveData"), block);
}

void advanceWave(const vx::Call& c, handle self, const char* stepList, const char* timeList, handle step, handle dt,
                 long channels) {
    self.attr("kChunk") = vx::add(self.attr("kChunk"), py::int_(1));
    if (!vx::eq(self.attr("kChunk"), self.attr("nChunk"))) return;
    // Reset before the callbacks run, so the next block starts a new wave. With nChunk 3, each
    // third block gets this far.
    self.attr("kChunk") = 0;
    // The reshape needs an even number of samples, which audioBlock ensures by passing on whole
    // frames only.
    if (channels == 2) self.attr("waveData") = self.attr("waveData").attr("reshape")(-1, 2);
    py::object wave = self.attr("waveData");
    vx::fireArgs(self, stepList, py::make_tuple(step, wave));
    // The time axis is built only when someone listens for it.
    if (entries(self, timeList) == 0) return;
    // len counts rows, so a stereo wave gets one time per frame: 0, dt, 2 dt and so on.
    py::object t = vx::mul(c.g("np").attr("arange")(py::len(wave)), dt);
    vx::fireArgs(self, timeList, py::make_tuple(t, wave));
}

// With nFrame 3, two calls return false and the third true.
bool frameDue(handle self) {
    self.attr("kFrame") = vx::add(self.attr("kFrame"), py::int_(1));
    if (!vx::eq(self.attr("kFrame"), self.attr("nFrame"))) return false;
    self.attr("kFrame") = 0;
    return true;
}

void deliverFrame(const vx::Call& c, handle self, handle frame) {
    // The count is fixed here, so an entry appended by a callback waits for the next frame.
    size_t n = entries(self, "callBack4");
    for (size_t i = 0; i < n; ++i) {
        py::object image = frame.attr("image")();
        py::object entry = self.attr("callBack4")[py::int_(i)];
        // Read again for each entry, so a change made by one callback holds for the next; with a
        // value other than 0 or 1 no entry is called.
        py::object sVideo = self.attr("sVideo");
        if (vx::eq(sVideo, py::int_(0))) {
            // four bytes a pixel, whatever the decoder gave
            if (!vx::eq(image.attr("depth")(), py::int_(32)))
                image = image.attr("convertToFormat")(c.g("QImage").attr("Format_ARGB32"));
            entry(c.g("qimage2CV")(image));
        } else if (vx::eq(sVideo, py::int_(1))) {
            entry(image);
        }
    }
}

}  // namespace vxq
