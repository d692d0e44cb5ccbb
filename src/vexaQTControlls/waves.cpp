// Audio blocks decoded and joined into waves (waves.h).
#include "waves.h"

#include "../core/ndbuf.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

using namespace pybind11::literals;
using py::handle;

namespace vx::qtcontrols {

namespace {

// The bytes of a QByteArray, bytes, a buffer ...
std::string rawBytes(handle data) {
    py::object b = vx::builtin("bytes")(data);
    char* p = nullptr;
    Py_ssize_t n = 0;
    if (PyBytes_AsStringAndSize(b.ptr(), &p, &n) < 0) throw py::error_already_set();
    // The length is given because sample bytes may be zero, and a zero would end a C string. The
    // copy outlives b.
    return std::string(p, static_cast<size_t>(n));
}

// A new float32 array of n samples, filled by fill(float*).
template <class F>
py::object floatArray(const vx::Call& c, size_t n, F fill) {
    py::object np = c.g("np");
    // np.empty leaves the samples unset, so fill must write all n of them.
    py::object a = np.attr("empty")(n, "dtype"_a = np.attr("float32"));
    vx::Buf<float> v(a, PyBUF_C_CONTIGUOUS);
    fill(v.p);
    return a;
}

// One sample of W bytes as an unsigned integer.
template <int W, bool Big>
inline uint32_t load(const unsigned char* p) {
    uint32_t u = 0;
    // Builds the value from its most significant byte down. Little-endian 34 12 (hex) with W 2:
    // p[1] = 12 is shifted by 8, p[0] = 34 by 0, giving 1234.
    for (int b = 0; b < W; ++b) u |= uint32_t(p[Big ? b : W - 1 - b]) << (8 * (W - 1 - b));
    return u;
}

// sampleType: 1 signed, 2 unsigned, 3 float (W 4 only).
template <int W, bool Big>
void decode(const unsigned char* p, float* out, size_t n, long sampleType) {
    constexpr int bits = 8 * W;
    constexpr int shift = 32 - bits;
    // For 16 bits the scale is 1/32768, so -32768 becomes -1 and 32767 just under 1.
    const float scale = std::ldexp(1.0f, -(bits - 1));
    if (sampleType == 3) {
        for (size_t i = 0; i < n; ++i, p += W) {
            uint32_t u = load<W, Big>(p);
            std::memcpy(out + i, &u, sizeof(float));
        }
    } else if (sampleType == 2) {
        // Unsigned samples have their zero at half range. With 8 bits, 128 gives 0 and 0 gives
        // -128/128 = -1; the subtraction wraps and the cast to int32_t brings the sign back.
        const uint32_t half = uint32_t(1) << (bits - 1);
        for (size_t i = 0; i < n; ++i, p += W)
            out[i] = static_cast<float>(static_cast<int32_t>(load<W, Big>(p) - half)) * scale;
    } else {
        // the sign bit moved to the top and shifted back: sign extension
        for (size_t i = 0; i < n; ++i, p += W)
            out[i] = static_cast<float>(static_cast<int32_t>(load<W, Big>(p) << shift) >> shift) * scale;
    }
}

template <bool Big>
void decodeAny(size_t width, const unsigned char* p, float* out, size_t n, long sampleType) {
    switch (width) {
        case 1: return decode<1, Big>(p, out, n, sampleType);
        case 2: return decode<2, Big>(p, out, n, sampleType);
        case 3: return decode<3, Big>(p, out, n, sampleType);
        // Width 4, as audioBlock lets only 8, 16, 24 or 32 bits through.
        default: return decode<4, Big>(p, out, n, sampleType);
    }
}

}  // namespace

void resetWave(handle self) {
    self.attr("first") = 0;
    self.attr("sum") = 0;
    self.attr("vlaueF32") = 0;
    // With kChunk at 0, joinBlock replaces waveData, so the 0 stored there is not joined to
    // samples.
    self.attr("kChunk") = 0;
    self.attr("waveData") = 0;
    // Bytes left from the old stream would shift the frames of the next one.
    self.attr("_rest") = py::bytes();
}

py::object audioBlock(const vx::Call& c, handle self, handle data, long sampleType, long bits, bool bigEndian,
                      long channels) {
    bool isFloat = sampleType == 3;
    bool known =
        isFloat ? bits == 32 : (sampleType == 1 || sampleType == 2) && bits >= 8 && bits <= 32 && bits % 8 == 0;
    // Returns before _rest is read or changed; a channel count below 1 must not reach the division
    // by frame.
    if (!known || channels < 1) return py::none();
    std::string raw;
    if (vx::hasattr(self, "_rest")) raw = rawBytes(self.attr("_rest"));
    raw += rawBytes(data);  // a copy of at most one buffer
    size_t width = static_cast<size_t>(bits / 8);
    size_t frame = width * static_cast<size_t>(channels);
    // Rounds down to whole frames. 16-bit stereo has a frame of 4 bytes, so 10 bytes give used = 8
    // and leave 2 in _rest.
    size_t used = raw.size() / frame * frame;
    self.attr("_rest") = py::bytes(raw.data() + used, raw.size() - used);
    const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
    // Counts the samples of all channels together, still interleaved.
    size_t n = used / width;
    return floatArray(c, n, [&](float* out) {
        if (bigEndian)
            decodeAny<true>(width, p, out, n, sampleType);
        else
            decodeAny<false>(width, p, out, n, sampleType);
    });
}

// Call it before advanceWave for the same block: kChunk must still be 0 at the first block of a
// wave.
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
    // Reset before the callbacks: if one raises, the counter does not stay at nChunk, where the
    // next increment would step past the equality test.
    self.attr("kChunk") = 0;
    // Interleaved samples become one row per frame: 8 samples give 4 rows. This needs an even
    // count, which whole stereo frames ensure.
    if (channels == 2) self.attr("waveData") = self.attr("waveData").attr("reshape")(-1, 2);
    py::object wave = self.attr("waveData");
    vx::fireArgs(self, stepList, py::make_tuple(step, wave));
    // The time axis is built only when someone listens for it.
    if (entries(self, timeList) == 0) return;
    // len counts rows, so stereo gets one time per frame: 4 rows give 0, dt, 2 dt, 3 dt.
    py::object t = vx::mul(c.g("np").attr("arange")(py::len(wave)), dt);
    vx::fireArgs(self, timeList, py::make_tuple(t, wave));
}

size_t entries(handle self, const char* list) {
    Py_ssize_t n = PyObject_Size(py::object(self.attr(list)).ptr());
    if (n < 0) throw py::error_already_set();
    return static_cast<size_t>(n);
}

}  // namespace vx::qtcontrols
