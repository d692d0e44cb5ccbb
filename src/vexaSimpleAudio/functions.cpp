// readWavFile: a WAV file as a scaled sample array.  play: a sample array
// normalised to 16-bit full scale and played through sd.
#include "../core/ndbuf.h"
#include "../kernels/pcm16.h"

#include <cstring>

using namespace pybind11::literals;
using py::handle;

namespace {

py::object readWavFile(vx::Call& c, handle name) {
    py::tuple r = c.g("wavfile").attr("read")(name);
    py::object data = r[1];
    py::object np = c.g("np");
    py::object CH = data.attr("ndim");
    py::object N = py::int_(py::len(data));
    py::object kind = data.attr("dtype");  // taken once, before any scaling
    py::object scaled = data;
    if (vx::eq(kind, np.attr("int16"))) scaled = vx::div(data, py::int_(32768));
    if (vx::eq(kind, np.attr("int32"))) scaled = vx::div(data, py::int_(2147483647));
    return py::make_tuple(r[0], N, CH, scaled);
}

// A buffer of obj held while it lives.
struct Buffer {
    Py_buffer view{};
    Buffer(handle obj, int flags) {
        if (PyObject_GetBuffer(obj.ptr(), &view, flags) < 0) throw py::error_already_set();
    }
    ~Buffer() { PyBuffer_Release(&view); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
};

// x as int16 of the same shape, the loudest sample at +-32767; all zeros stay
// silence.  Contiguous float32 (decoded sound) is read in place, anything else
// as float64.
py::object toPcm16(vx::Call& c, handle x) {
    py::object np = c.g("np");
    if (!py::isinstance(x, np.attr("ndarray"))) vx::raise(PyExc_TypeError, "play: x must be a numpy array");
    if (vx::eq(x.attr("size"), py::int_(0)))
        vx::raise(PyExc_ValueError, "zero-size array to reduction operation maximum which has no identity");
    py::object out = np.attr("empty")(x.attr("shape"), "dtype"_a = np.attr("int16"));
    Buffer o(out, PyBUF_WRITABLE | PyBUF_C_CONTIGUOUS);
    int16_t* dst = static_cast<int16_t*>(o.view.buf);
    auto convert = [&](const auto* src, size_t n) {
        c.kernel(n, [&] {
            double peak = vx::kern::peakAbs(src, n);
            if (peak > 0)
                vx::kern::toPcm16(src, n, peak, dst);
            else
                std::memset(dst, 0, n * sizeof(int16_t));
        });
    };
    if (vx::eq(x.attr("dtype"), np.attr("float32")) && vx::truthy(x.attr("flags").attr("c_contiguous"))) {
        Buffer in(x, PyBUF_C_CONTIGUOUS);
        convert(static_cast<const float*>(in.view.buf), static_cast<size_t>(in.view.len) / sizeof(float));
    } else {
        vx::F64In in(c, x);
        convert(in.p, in.n);
    }
    return out;
}

py::object play(vx::Call& c, handle, handle fs, handle x, handle v) {
    py::object pcm = toPcm16(c, x);
    py::object sd = c.g("sd");
    sd.attr("play")(pcm, fs);
    if (vx::eq(v, py::int_(1))) sd.attr("wait")();
    return sd;
}

}  // namespace

VX_DEFINE(vexaSimpleAudio, readWavFile) { m.def("readWavFile", readWavFile, {"name"}); }
VX_DEFINE(vexaSimpleAudio, play) { m.def("play", play, {"ch", "fs", "x", "v"}, vx::nogil(vx::kNoGilSize)); }
