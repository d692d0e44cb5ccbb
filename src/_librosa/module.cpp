// vexa._librosa: the stand-in for librosa where it is not installed.
// load(path, sr=None, mono=True) returns (samples, rate): float32 samples,
// mixed to one channel (the channel mean) unless mono is false, when they come
// as channels by samples; the rate is the file's own unless sr names another,
// to which the samples are resampled.  soundfile reads what it can; ffmpeg
// decodes the rest (compressed video containers, AAC ...).  Both roads and the
// resampling are bounded: both rates at most 768 kHz, and the decoded samples,
// the result, the filter and the float64 work arrays within the process's
// memory budget (else MemoryError before anything is allocated).
#include "../core/lazy.h"
#include "../core/vexa.h"
#include "../shared/membudget.h"
#include "../shared/program.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

using py::handle;
using namespace pybind11::literals;

// This file's own names, apart from those of the files built with it.
namespace unit_module {

namespace {

using vx::Call;

// <cwd>/ffmpeg511/<name> when that file exists, else the one on PATH.
py::object program(Call& c, const char* name) {
    py::object osPath = c.g("os").attr("path");
    py::object p = osPath.attr("join")(c.g("os").attr("getcwd")(), "ffmpeg511", name);
    return vx::truthy(osPath.attr("isfile")(p)) ? p : vx::findProgram(py::str(name));
}

// The sample rate of the first sound stream, or None when ffprobe finds none.
py::object probeRate(Call& c, handle path) {
    py::list argv;
    for (const char* a :
         {"-v", "error", "-select_streams", "a:0", "-show_entries", "stream=sample_rate", "-of", "csv=p=0"})
        argv.append(py::str(a));
    argv.insert(0, program(c, "ffprobe"));
    argv.append(path);
    py::object subprocess = c.g("subprocess");
    py::object r = subprocess.attr("run")(argv, "stdout"_a = subprocess.attr("PIPE"),
                                          "stderr"_a = subprocess.attr("DEVNULL"), "text"_a = true);
    py::object txt = r.attr("stdout").attr("strip")();
    if (!vx::truthy(txt.attr("isdigit")())) return py::none();
    return vx::pyInt(txt);
}

// (channels x samples float32, rate) through ffmpeg; None when ffmpeg finds no sound.
py::object decodeWithFfmpeg(Call& c, handle file, bool mono) {
    py::object path = c.g("os").attr("fspath")(file);
    // a name starting with "-" goes as "./name", never as an option
    if (py::isinstance<py::str>(path) && vx::truthy(path.attr("startswith")("-")))
        path = py::str("./") + py::reinterpret_borrow<py::str>(path);
    py::object rate = probeRate(c, path);
    if (rate.is_none()) return py::none();
    py::object np = c.g("np");
    py::tuple r = c.g("load_audio")(program(c, "ffmpeg"), path, "sr"_a = rate, "mono"_a = mono,
                                    "in_type"_a = np.attr("float32"), "out_type"_a = np.attr("float32"));
    py::object audio = r[3];
    return py::make_tuple(mono ? audio.attr("reshape")(1, -1) : audio.attr("T"), rate);
}

constexpr long long kMaxRate = 768000;

// An int's value, beyond kMaxRate when it does not fit.
long long rateOf(handle v) {
    int overflow = 0;
    long long r = PyLong_AsLongLongAndOverflow(vx::pyInt(v).ptr(), &overflow);
    if (r == -1 && PyErr_Occurred()) throw py::error_already_set();
    return overflow ? (overflow > 0 ? kMaxRate + 1 : -1) : r;
}

// Refuses a resampling from `rate` to `target` that is out of bounds; returns (up, down).
std::pair<py::object, py::object> resampling(Call& c, handle y, handle rate, handle target) {
    long long to = rateOf(target), from = rateOf(rate);
    if (to <= 0 || to > kMaxRate)
        vx::raise(PyExc_ValueError, "sr must be above 0 and at most 768000 Hz, not " + std::to_string(to));
    if (from <= 0 || from > kMaxRate)
        vx::raise(PyExc_ValueError,
                  "cannot resample from the file's rate of " + std::to_string(from) + " Hz (at most 768000 Hz)");
    py::object g = c.g("math").attr("gcd")(target, rate);
    py::object up = py::reinterpret_borrow<py::object>(target).attr("__floordiv__")(g);
    py::object down = py::reinterpret_borrow<py::object>(rate).attr("__floordiv__")(g);
    double n = py::cast<double>(y.attr("size"));
    double outN = n * py::cast<double>(up) / py::cast<double>(down);
    double taps = 20.0 * std::max(py::cast<double>(up), py::cast<double>(down)) + 1;
    double need = n * 8 + outN * 12 + taps * 16;  // float64 input, float64 and float32 output, filter
    double budget = static_cast<double>(vx::memoryBudget());
    if (need > budget)
        vx::raise(PyExc_MemoryError, "resampling to " + std::to_string(to) + " Hz needs " +
                                         std::to_string(static_cast<long long>(need / 1048576)) +
                                         " MiB, more than this process may take (" +
                                         std::to_string(static_cast<long long>(budget / 1048576)) + " MiB)");
    return {up, down};
}

// The file's samples through soundfile as (channels x samples float32, rate),
// refused (MemoryError) before anything is decoded when they, and the mono mix
// or contiguous copy made of them, would not fit in the memory budget.
py::tuple readSoundFile(Call& c, handle path, bool mono) {
    py::object f = c.g("sf").attr("SoundFile")(path);
    try {
        double frames = py::cast<double>(f.attr("frames")), channels = py::cast<double>(f.attr("channels"));
        double need = frames * channels * 4 + frames * (mono ? 4 : channels * 4);
        double budget = static_cast<double>(vx::memoryBudget());
        if (need > budget)
            vx::raise(PyExc_MemoryError, "decoding " + std::string(vx::pyStr(path)) + " needs " +
                                             std::to_string(static_cast<long long>(need / 1048576)) +
                                             " MiB, more than this process may take (" +
                                             std::to_string(static_cast<long long>(budget / 1048576)) + " MiB)");
        py::object data = f.attr("read")("dtype"_a = "float32", "always_2d"_a = true);
        py::object rate = f.attr("samplerate");
        f.attr("close")();
        return py::make_tuple(data.attr("T"), rate);
    } catch (...) {
        f.attr("close")();
        throw;
    }
}

py::object load(Call& c, handle path, handle sr, handle mono) {
    py::object np = c.g("np");
    bool toMono = vx::truthy(mono);
    py::object y, rate;
    try {
        py::tuple r = readSoundFile(c, path, toMono);
        y = r[0];
        rate = r[1];
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_RuntimeError)) throw;
        py::object os = c.g("os");
        if (!py::isinstance<py::str>(path) && !py::isinstance(path, os.attr("PathLike"))) throw;
        if (!vx::truthy(os.attr("path").attr("exists")(path))) {
            errno = ENOENT;
            PyErr_SetFromErrnoWithFilenameObject(PyExc_FileNotFoundError, path.ptr());
            throw py::error_already_set();
        }
        py::object d = decodeWithFfmpeg(c, path, toMono);
        if (d.is_none()) throw;
        y = d[py::int_(0)];
        rate = d[py::int_(1)];
    }
    if (toMono) {
        y = py::len(y) == 1 ? np.attr("ascontiguousarray")(y[py::int_(0)])
                            : y.attr("mean")("axis"_a = 0, "dtype"_a = np.attr("float32"));
    } else {
        y = np.attr("ascontiguousarray")(y);
    }
    if (!sr.is_none() && !vx::eq(sr, rate)) {
        py::object target = vx::pyInt(sr);
        auto [up, down] = resampling(c, y, rate, target);
        y = c.g("signal").attr("resample_poly")(y, up, down, "axis"_a = -1).attr("astype")(np.attr("float32"));
        rate = target;
    }
    return py::make_tuple(y, rate);
}

void body(vx::Module& m) {
    m.importAs("os", "os");
    m.importAs("math", "math");
    m.importAs("subprocess", "subprocess");
    m.importAs("numpy", "np");
    vx::lazyFrom(m, "scipy", "signal");
    m.importAs("soundfile", "sf");
    m.from((m.name.substr(0, m.name.rfind('.') + 1) + "qvffmpeg").c_str(), "load_audio");
    m.defineTable({"load"});
}

PyModuleDef def = {PyModuleDef_HEAD_INIT, "_librosa", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

VX_DEFINE(_librosa, load) { m.def("load", load, {"path", vx::P("sr", nullptr).integer(1, 768000), {"mono", true}}); }

extern "C" PYBIND11_EXPORT PyObject* PyInit__librosa() {
    return vx::initModule(&def, "Stand-in for librosa: load(path, sr=None, mono=True) decodes a sound file.", body);
}

}  // namespace unit_module
