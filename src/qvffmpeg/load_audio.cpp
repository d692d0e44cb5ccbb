// load_audio: ffmpeg decodes to raw PCM on a pipe; the pipe is read into one
// growing native buffer and the sample array is made from it in one pass.
// Bounded: the rate asked for is at most kMaxRate, and the pipe's bytes plus
// the array made from them stay within the process's memory budget (ffmpeg is
// killed and MemoryError raised when the decoded sound would outgrow it).
// ffmpeg reads an empty input, never the terminal.  A file ffmpeg reads that
// holds no sound gives no samples (N = 0), one it cannot read OSError.
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "../core/ndbuf.h"
#include "../shared/membudget.h"
#include "../shared/program.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_load_audio {

namespace {

// The highest rate asked of ffmpeg: the top rate of audio interfaces and
// formats (768 kHz); anything above is not sound for these instruments.
constexpr double kMaxRate = 768000;

// The pipe's bytes in one buffer that doubles whenever it fills up: an
// anonymous mapping (huge pages where the kernel offers them) moved by mremap,
// so growing never copies.  It never grows past its limit: readAll then
// returns EFBIG (ENOMEM when the system refuses the memory).
class PcmBuffer {
  public:
    explicit PcmBuffer(size_t limit) : limit_(limit) {}
    PcmBuffer(const PcmBuffer&) = delete;
    PcmBuffer& operator=(const PcmBuffer&) = delete;
    ~PcmBuffer() {
        if (p_) munmap(p_, cap_);
    }
    // Reads fd to its end: 0, or the errno of a failed read (EINTR included).
    int readAll(int fd) {
        for (;;) {
            if (cap_ - n_ < kMinRead && cap_ < limit_ && !grow()) return ENOMEM;
            if (n_ == cap_) {
                char probe;
                ssize_t r = ::read(fd, &probe, 1);
                return r == 0 ? 0 : r > 0 ? EFBIG : errno;
            }
            ssize_t r = ::read(fd, p_ + n_, cap_ - n_);
            if (r > 0)
                n_ += static_cast<size_t>(r);
            else if (r == 0)
                return 0;
            else
                return errno;
        }
    }
    const char* data() const { return p_; }
    size_t size() const { return n_; }

  private:
    static constexpr size_t kMinRead = 1 << 16;
    bool grow() {
        size_t cap = cap_ ? 2 * cap_ : size_t(4) << 20;
        if (cap > limit_) cap = limit_;
        void* p = p_ ? mremap(p_, cap_, cap, MREMAP_MAYMOVE)
                     : mmap(nullptr, cap, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return false;
        madvise(p, cap, MADV_HUGEPAGE);
        p_ = static_cast<char*>(p);
        cap_ = cap;
        return true;
    }
    char* p_ = nullptr;
    size_t n_ = 0, cap_ = 0, limit_;
};

// dst[i] = (src[i] + offset) * scale, src read as little-endian In.
template <class In, class Out>
void convert(const char* src, size_t n, Out* dst, double offset, double scale) {
    for (size_t i = 0; i < n; ++i) {
        In v;
        std::memcpy(&v, src + i * sizeof(In), sizeof(In));
        dst[i] = static_cast<Out>((static_cast<double>(v) + offset) * scale);
    }
}

template <class Out>
void convertFrom(char in, const char* src, size_t n, Out* dst, double offset, double scale) {
    switch (in) {
        case 'h': return convert<int16_t>(src, n, dst, offset, scale);
        case 'i': return convert<int32_t>(src, n, dst, offset, scale);
        case 'I': return convert<uint32_t>(src, n, dst, offset, scale);
        case 'f': return convert<float>(src, n, dst, offset, scale);
        default: return convert<double>(src, n, dst, offset, scale);
    }
}

// Integer samples scale by 2^(bits-1) (unsigned ones centred first) into
// [-1, 1); float samples pass as they are.
struct Scaling {
    double offset = 0, scale = 1;
    bool integer = false;
};
Scaling scalingOf(char kind) {
    switch (kind) {
        case 'h': return {0, 1.0 / 32768, true};
        case 'i': return {0, 1.0 / 2147483648.0, true};
        case 'I': return {-2147483648.0, 1.0 / 2147483648.0, true};
        default: return {};
    }
}

void readPipe(vx::Call& c, int fd, PcmBuffer& buf, handle filename, size_t budget) {
    for (;;) {
        int err = 0;
        c.kernel(1, [&] { err = buf.readAll(fd); });
        if (err == EINTR) {
            if (PyErr_CheckSignals() < 0) throw py::error_already_set();
            continue;
        }
        if (err == EFBIG || err == ENOMEM)
            vx::raise(PyExc_MemoryError, "decoding " + std::string(vx::pyStr(filename)) +
                                             " needs more memory than this process may take (" +
                                             std::to_string(budget >> 20) + " MiB)");
        if (err) {
            errno = err;
            PyErr_SetFromErrno(PyExc_OSError);
            throw py::error_already_set();
        }
        return;
    }
}

// The samples as an array of out_type: a native pass for float32/float64,
// numpy's conversion for any other type.
py::object samples(vx::Call& c, const PcmBuffer& buf, handle inType, handle outType) {
    py::object np = c.g("np");
    py::object inDt = np.attr("dtype")(inType), outDt = np.attr("dtype")(outType);
    char in = py::cast<std::string>(inDt.attr("char"))[0];
    char out = py::cast<std::string>(outDt.attr("char"))[0];
    size_t item = py::cast<size_t>(inDt.attr("itemsize"));
    if (buf.size() % item) vx::raise(PyExc_ValueError, "buffer size must be a multiple of element size");
    size_t n = buf.size() / item;
    Scaling s = scalingOf(in);
    if (out == 'f' || out == 'd') {
        py::object arr = np.attr("empty")(n, "dtype"_a = outDt);
        vx::Buf<uint8_t> view(arr, PyBUF_C_CONTIGUOUS);
        c.kernel(n, [&] {
            if (out == 'f')
                convertFrom(in, buf.data(), n, reinterpret_cast<float*>(view.p), s.offset, s.scale);
            else
                convertFrom(in, buf.data(), n, reinterpret_cast<double*>(view.p), s.offset, s.scale);
        });
        return arr;
    }
    py::object mem = vx::check(PyMemoryView_FromMemory(const_cast<char*>(buf.data()), buf.size(), PyBUF_READ));
    py::object arr = np.attr("frombuffer")(mem, "dtype"_a = inDt).attr("astype")(outDt);
    if (!s.integer) return arr;
    if (s.offset != 0) arr = vx::add(arr, py::float_(s.offset));
    return vx::div(arr, py::float_(1 / s.scale));
}

// A rate that is a number must lie in (0, kMaxRate]; other values go to
// ffmpeg as before (which refuses them).
void checkRate(handle sr) {
    PyObject* f = PyNumber_Float(sr.ptr());
    if (!f) {
        if (!PyErr_ExceptionMatches(PyExc_TypeError) && !PyErr_ExceptionMatches(PyExc_ValueError))
            throw py::error_already_set();
        PyErr_Clear();
        return;
    }
    double v = PyFloat_AS_DOUBLE(f);
    Py_DECREF(f);
    if (!(v > 0 && v <= kMaxRate))
        vx::raise(PyExc_ValueError, "sr must be above 0 and at most 768000 Hz, not " + std::string(vx::pyStr(sr)));
}

// The part of the budget the pipe's bytes may take: the array made from them
// (and numpy's temporaries for types other than float32/float64) needs the rest.
size_t rawShare(vx::Call& c, size_t budget, handle inType, handle outType) {
    py::object np = c.g("np");
    double in = py::cast<double>(np.attr("dtype")(inType).attr("itemsize"));
    py::object outDt = np.attr("dtype")(outType);
    char out = py::cast<std::string>(outDt.attr("char"))[0];
    double outBytes = out == 'f' || out == 'd' ? py::cast<double>(outDt.attr("itemsize")) : 24;
    return static_cast<size_t>(static_cast<double>(budget) * in / (in + outBytes));
}

// True when ffmpeg reads the file but finds no sound in it: it opens it with
// all its streams and fails only when asked for its audio (two runs that
// decode nothing; their messages go nowhere).
bool readableWithoutSound(vx::Call& c, handle fpath, handle file) {
    py::object subprocess = c.g("subprocess");
    auto opens = [&](const char* streams) {
        py::list cmd;
        for (py::object a : {py::reinterpret_borrow<py::object>(fpath), py::object(py::str("-nostdin")),
                             py::object(py::str("-v")), py::object(py::str("quiet")), py::object(py::str("-i")),
                             py::reinterpret_borrow<py::object>(file), py::object(py::str("-map")),
                             py::object(py::str(streams)), py::object(py::str("-frames")), py::object(py::str("0")),
                             py::object(py::str("-f")), py::object(py::str("null")), py::object(py::str("-"))})
            cmd.append(a);
        py::object devnull = subprocess.attr("DEVNULL");
        py::object r = subprocess.attr("run")(cmd, "stdin"_a = devnull, "stdout"_a = devnull, "stderr"_a = devnull,
                                              "executable"_a = vx::findProgram(fpath));
        return vx::eq(r.attr("returncode"), py::int_(0));
    };
    return opens("0") && !opens("0:a");
}

py::object loadAudio(vx::Call& c, handle fpath, handle filename, handle sr, handle mono, handle, handle inType,
                     handle outType) {
    int channels = vx::truthy(mono) ? 1 : 2;
    py::object np = c.g("np");
    py::dict formats;
    formats[np.attr("float64")] = "f64le";
    formats[np.attr("float32")] = "f32le";
    formats[np.attr("int16")] = "s16le";
    formats[np.attr("int32")] = "s32le";
    formats[np.attr("uint32")] = "u32le";
    py::str format = vx::check(PyObject_GetItem(formats.ptr(), inType.ptr()));
    checkRate(sr);
    py::object file = py::reinterpret_borrow<py::object>(filename);
    if (py::isinstance<py::str>(file) && vx::truthy(file.attr("startswith")("-"))) file = py::str("./") + file;
    py::list command;
    for (py::object a :
         {py::reinterpret_borrow<py::object>(fpath), py::object(py::str("-i")), file, py::object(py::str("-f")),
          py::object(format), py::object(py::str("-acodec")), py::object(py::str("pcm_") + format),
          py::object(py::str("-ar")), py::object(vx::pyStr(sr)), py::object(py::str("-ac")),
          py::object(py::str(std::to_string(channels))), py::object(py::str("-"))})
        command.append(a);
    py::object subprocess = c.g("subprocess");
    py::object proc =
        subprocess.attr("Popen")(command, "stdout"_a = subprocess.attr("PIPE"), "bufsize"_a = 4096,
                                 "stdin"_a = subprocess.attr("DEVNULL"), "executable"_a = vx::findProgram(fpath));
    size_t budget = vx::memoryBudget();
    PcmBuffer buf(rawShare(c, budget, inType, outType));
    try {
        readPipe(c, py::cast<int>(proc.attr("stdout").attr("fileno")()), buf, filename, budget);
    } catch (py::error_already_set&) {
        proc.attr("stdout").attr("close")();
        proc.attr("kill")();
        proc.attr("wait")();
        throw;
    }
    proc.attr("stdout").attr("close")();
    py::object status = proc.attr("wait")();
    if (buf.size() == 0 && !vx::eq(status, py::int_(0)) && !readableWithoutSound(c, fpath, file))
        vx::raise(PyExc_OSError, "ffmpeg ended with exit status " + std::string(py::str(status)) +
                                     " and no samples for " + std::string(vx::pyStr(filename)));
    py::object audio = samples(c, buf, inType, outType);
    if (channels == 2) audio = audio.attr("reshape")(-1, 2);
    py::object frames = vx::div(audio.attr("size"), py::int_(channels));
    return py::make_tuple(sr, frames, channels, audio);
}

}  // namespace

VX_DEFINE(qvffmpeg, load_audio) {
    py::object np = m.dict["np"];
    m.def("load_audio", loadAudio,
          {vx::P("fpath").any(),  // the program and the file: str() of them
           vx::P("filename").any(), vx::P("sr", 44100).integer(1, 768000),
           vx::P("mono", false).any(),  // flags: their truth
           vx::P("normalize", true).any(),
           vx::P("in_type", np.attr("int16")).any(),  // numpy's dtypes, as numpy reads them
           vx::P("out_type", np.attr("float32")).any()},
          vx::nogil(0));
}

}  // namespace unit_load_audio
