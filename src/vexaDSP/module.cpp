// vexaDSP: the signal module.  Aliases first, in order, then every function and
// class at its registered position.
#include "../core/shared.h"
#include "../core/soundout.h"

namespace {

void body(vx::Module& m) {
    m.importAs("sys", "sys");
    m.importAs("os", "os");
    m.import("os.path");
    m.star("subprocess");
    m.importAs("subprocess", "subprocess");
    m.importAs("threading", "threading");
    m.importAs("math", "math");
    m.importAs("base64", "base64");
    m.importAs("numpy", "np");
    m.from("scipy.fftpack", "fft");
    m.from("scipy.fftpack", "ifft");
    m.from("scipy.fft", "rfft");
    m.from("scipy.fft", "irfft");
    m.from("scipy.io", "wavfile");
    m.from("scipy", "signal");
    m.from("scipy.stats", "kurtosis");
    m.from("scipy.signal", "argrelextrema");
    m.from("scipy.interpolate", "splev");
    m.from("scipy.interpolate", "splrep");
    m.importAs("scipy.linalg", "la");
    m.importAs("time", "time");
    vx::bindSoundDevice(m, "sd");  // sounddevice where installed, else the package's own stand-in
    m.importAs("matplotlib.pyplot", "plt");
    m.importAs("matplotlib.cm", "cm");
    // ct: python-control where installed, else the package's own stand-in (bound with the vibration model).
    m.defineRegistered();
}

PyModuleDef def = {PyModuleDef_HEAD_INIT, "vexaDSP", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

extern "C" PYBIND11_EXPORT PyObject* PyInit_vexaDSP() { return vx::initModule(&def, vx::banner(), body); }

// Positions are step * 100 + place within the step's row.
VX_DEFINE(vexaDSP, 4100, isNumber) { vx::defIsNumber(m); }
