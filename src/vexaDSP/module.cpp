// vexaDSP: the signal module.  Aliases first, in order, then every function and
// class at its registered position.
#include "../audio/soundout.h"
#include "../core/lazy.h"
#include "../shared/shared.h"

// This file's own names, apart from those of the files built with it.
namespace unit_module {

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
    vx::lazyFrom(m, "scipy.fftpack", "fft");
    vx::lazyFrom(m, "scipy.fftpack", "ifft");
    vx::lazyFrom(m, "scipy.fft", "rfft");
    vx::lazyFrom(m, "scipy.fft", "irfft");
    vx::lazyFrom(m, "scipy.io", "wavfile");
    vx::lazyFrom(m, "scipy", "signal");
    vx::lazyFrom(m, "scipy.stats", "kurtosis");
    vx::lazyFrom(m, "scipy.signal", "argrelextrema");
    vx::lazyFrom(m, "scipy.interpolate", "splev");
    vx::lazyFrom(m, "scipy.interpolate", "splrep");
    vx::lazyImportAs(m, "scipy.linalg", "la");
    m.importAs("time", "time");
    vx::bindSoundDevice(m, "sd");  // sounddevice where installed, else the package's own stand-in
    m.importAs("matplotlib.pyplot", "plt");
    m.importAs("matplotlib.cm", "cm");
    try {
        m.importAs("control", "ct");
    } catch (py::error_already_set& e) {
        // python-control is not installed: the package's own stand-in
        if (!e.matches(PyExc_ImportError)) throw;
        m.importAs((m.name.substr(0, m.name.rfind('.') + 1) + "_control").c_str(), "ct");
    }
    m.common = {vx::P("fun").any()};  // a callback list takes any object: it is called when the list fires
    m.defineTable({
        "runCMD",
        "findIMF",
        "LTHaar",
        "ILTHaar",
        "LT97",
        "ILT97",
        "LT53",
        "ILT53",
        "LWT",
        "ILWT",
        "decLWT",
        "recLWT",
        "LWTPacket",
        "ILWTPacket",
        "iirBandFilter",
        "firBandFilter",
        "rfftBandFilter",
        "fftBandFilter",
        "spectgram",
        "plotWaterfall",
        "doCorr",
        "tfEstimate",
        "ceps",
        "winFunction",
        "AmplitudeSpetrum",
        "AmplitudePhaseSpetrum",
        "CFTPoint",
        "CFT",
        "DFT",
        "integral",
        "differential",
        "getWavPar",
        "ADSREnvelop",
        "chirpGenerator",
        "noiseGenerator",
        "sawtoothGenerator",
        "squareGenerator",
        "sinGenerator",
        "playSound",
        "timeIntervalThread",
        "VEXATimer",
        "QvGenerator",
        "Kurtosis",
        "getPYFileList",
        "getPYFileListX",
        "txtTob64",
        "b64Totxt",
        "txtTob85",
        "b85Totxt",
        "lorenzAttractor",
        "readWavFile",
        "setPythonPath",
        "getPythonPath",
        "getIDLEPath",
        "tyicalScript",
        "isNumber",
        "sinWave",
        "signalGenerator",
        "AmpSpetrum",
        "AmpSpetrumX",
        "findPeriod",
        "QvSpectrum",
        "QvWavePar",
        "QvSpectgram",
        "QvPdfCdf",
        "QvCorr",
        "QvFilter",
        "VibeSystem",
        "QvTester",
    });
}

PyModuleDef def = {PyModuleDef_HEAD_INIT, "vexaDSP", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

extern "C" PYBIND11_EXPORT PyObject* PyInit_vexaDSP() { return vx::initModule(&def, vx::banner(), body); }

// Positions are step * 100 + place within the step's row.
VX_DEFINE(vexaDSP, isNumber) { vx::defIsNumber(m); }

}  // namespace unit_module
