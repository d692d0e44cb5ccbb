// integral, differential, getWavPar and Kurtosis.
#include "wavestats.h"

#include "../kernels/wavestats.h"

#include <cmath>

#include "numbers.h"

namespace vx::dsp {

WavePar wavePar(const Call& c, py::handle Fs, py::handle N, py::handle data, const char* arg) {
    WavePar w;
    w.T = c.g("findPeriod")(Fs, N, data);
    w.F = py::int_(0);
    if (gt(w.T, py::int_(0))) w.F = div(py::int_(1), w.T);
    py::object np = c.g("np");
    if (!py::isinstance(data, np.attr("ndarray")))
        raise(PyExc_TypeError,
              nptext::unsupportedOperands("** or pow()", py::str(data.get_type().attr("__name__")), "int"));
    // B = data[:N]
    py::object B = data[py::slice(py::none(), N, py::none())];
    F64In v = samples(c, B);
    const long n = static_cast<long>(v.n);
    if (n == 0)
        raise(PyExc_ValueError,
              c.qualname() + ": " + arg + " holds no sample to measure (" + nptext::zeroSize("maximum") + ")");
    const double nDiv = toDouble(N, Text::refuse);
    kern::WaveStats s;
    c.kernel(v.n, [&] { s = kern::waveStats(v.p, n); });
    py::object f64 = np.attr("float64");
    const double R = std::sqrt(s.sum2 / nDiv);
    const double r4 = R * R * R * R;  // R ** 4
    const double kk = (s.sum4 / nDiv) / r4;
    if (std::isnan(kk) && !std::isnan(s.sum4) && !std::isnan(r4)) nptext::warnInvalid("scalar divide");
    w.PP = f64(s.mx - s.mn);
    w.R = f64(R);
    // Every sum over N, a block one short of N too: the mean is sum / N and
    // the deviations are taken from it (m2 is about the block's own mean).
    const double M = s.sum / nDiv, own = s.sum / static_cast<double>(n);
    w.std = f64(std::sqrt((s.m2 + static_cast<double>(n) * (own - M) * (own - M)) / nDiv));
    w.M = f64(M);
    w.kk = f64(kk);
    return w;
}

}  // namespace vx::dsp

namespace {

using namespace vx;
using py::handle;

py::object integral(Call& c, handle st, handle Fs, handle x) {
    py::object np = c.g("np");
    py::object samples = dsp::sampleArray(c, x, "x");
    py::object dt = div(py::float_(1.0), Fs);
    py::object y = mul(dt, np.attr("cumsum")(samples));
    if (lt(st, py::int_(1))) y = sub(y, np.attr("mean")(y));
    return y;
}

py::object differential(Call& c, handle Fs, handle given) {
    py::object np = c.g("np");
    py::object x = dsp::sampleArray(c, given, "x");
    py::object N = py::int_(py::len(x));
    py::object dt = div(py::float_(1.0), Fs);
    py::object y = div(np.attr("diff")(x), dt);
    return np.attr("append")(y, y[sub(N, py::int_(2))]);
}

py::object getWavPar(Call& c, handle Fs, handle N, handle data) {
    py::object x = dsp::sampleArray(c, data, "data");
    // The period scans the pairs up to N - 2 (for N above 2): fewer than N - 1
    // samples fail there, so they are refused here naming the call.
    PyObject* n = PyNumber_Index(N.ptr());
    if (!n && !PyErr_ExceptionMatches(PyExc_Exception)) throw py::error_already_set();
    if (!n) PyErr_Clear();  // findPeriod gives its own error
    py::object count = py::reinterpret_steal<py::object>(n);
    if (count && gt(count, py::int_(2)) && py::isinstance(x, c.g("np").attr("ndarray")) &&
        eq(x.attr("ndim"), py::int_(1)) && lt(py::int_(py::len(x)), sub(count, py::int_(1))))
        raise(PyExc_IndexError, c.qualname() + ": data must hold at least N - 1 (" +
                                    std::string(py::str(sub(count, py::int_(1)))) + ") samples, not " +
                                    std::to_string(py::len(x)));
    dsp::WavePar w = dsp::wavePar(c, Fs, N, x, "data");
    return py::make_tuple(w.T, w.F, w.PP, w.R, w.std, w.M, w.kk);
}

// Frames x channels: one value per channel.
py::object Kurtosis(Call& c, handle x) { return c.g("kurtosis")(dsp::sampleArray(c, x, "x", dsp::Channels::each)); }

}  // namespace

VX_DEFINE(vexaDSP, integral) {
    m.def("integral", integral, {vx::P("st").number(), vx::P("Fs").rate(), vx::dsp::complexSamples("x")});
}
VX_DEFINE(vexaDSP, differential) {
    m.def("differential", differential, {vx::P("Fs").rate(), vx::dsp::complexSamples("x")});
}
VX_DEFINE(vexaDSP, getWavPar) {
    m.def("getWavPar", getWavPar, {vx::P("Fs").rate(), vx::P("N").count(0, 1 << 24), vx::P("data").array()},
          vx::nogil(vx::kNoGilSize));
}
VX_DEFINE(vexaDSP, Kurtosis) { m.def("Kurtosis", Kurtosis, {vx::P("x").array()}); }
