// AmpSpetrum, AmpSpetrumX and findPeriod: block spectra and the period estimate.
#include "../kernels/spectra.h"

#include <string>

#include "numbers.h"

// This file's own names, apart from those of the files built with it.
namespace unit_spectra {

namespace {

using namespace vx;
using namespace vx::dsp;
using namespace pybind11::literals;
using py::handle;

// findPeriod(Fs, N, x): mean spacing of the rising zero crossings within the
// first N samples (the pair of the last two included) / Fs, or the int 0.
// A block one short of N is measured whole; a shorter one is refused.
py::object findPeriod(Call& c, handle Fs, handle N, handle given) {
    Py_ssize_t n = PyNumber_AsSsize_t(check(PyNumber_Index(N.ptr())).ptr(), nullptr);
    if (n < 2) return py::int_(0);  // no pair of samples
    py::object x = sampleArray(c, given, "x");
    F64In v = samples(c, x);
    if (v.n != py::len(x)) raise(PyExc_ValueError, nptext::ambiguousTruth());
    const Py_ssize_t len = static_cast<Py_ssize_t>(v.n);
    if (n > 2 && len < n - 1)
        raise(PyExc_IndexError, c.qualname() + ": x must hold at least N - 1 (" + std::to_string(n - 1) +
                                    ") samples, not " + std::to_string(len));
    Py_ssize_t pairs = (len < n ? len : n) - 1;
    if (pairs < 1) return py::int_(0);
    kern::Crossings cr;
    c.kernel(static_cast<size_t>(pairs), [&] { cr = kern::risingCrossings(v.p, pairs); });
    if (cr.count < 2) return py::int_(0);
    double spacing = static_cast<double>(cr.last - cr.first) / static_cast<double>(cr.count - 1);
    return div(py::float_(spacing), Fs);
}

// (f, a): |rfft(x, n=N)|, 2*y[0:K]/N and arange(K)*Fs/N.  For an int N, an
// int or float Fs and a 1-D complex128 spectrum, numpy's abs writes the K bins
// straight into the result and one native pass scales them and makes f (the
// same values, no temporaries); anything else takes numpy's expressions.
py::tuple spectrum(const Call& c, handle N, handle Fs, handle x) {
    boundSamples(N, "AmpSpetrum: N", 40);  // zero-padded to N
    py::object np = c.g("np");
    py::object Y = np.attr("fft").attr("rfft")(x, "n"_a = N);
    int overflow = 0;
    long long fsInt = 0;
    bool intRate = PyLong_CheckExact(Fs.ptr());
    if (intRate) {
        fsInt = PyLong_AsLongLongAndOverflow(Fs.ptr(), &overflow);
        if (fsInt == -1 && PyErr_Occurred()) throw py::error_already_set();
    }
    bool plain = PyLong_CheckExact(N.ptr()) &&
                 (intRate ? !overflow && fsInt > -(1LL << 40) && fsInt < (1LL << 40) : PyFloat_Check(Fs.ptr()));
    if (plain) plain = py::cast<long>(Y.attr("ndim")) == 1 && eq(Y.attr("dtype"), np.attr("complex128"));
    if (plain) {
        long n = py::cast<long>(N);
        long K = n / 2;
        F64Out amp = newF64(c, static_cast<size_t>(K), "empty");
        F64Out f = newF64(c, static_cast<size_t>(K), "empty");
        np.attr("abs")(Y[py::slice(py::int_(0), py::int_(K), py::none())], "out"_a = amp.array());
        double fs = intRate ? 0.0 : PyFloat_AS_DOUBLE(Fs.ptr());
        c.kernel(static_cast<size_t>(K),
                 [&] { kern::scaleSpectrum(amp.p, f.p, K, static_cast<double>(n), fs, fsInt, intRate); });
        return py::make_tuple(f.array(), amp.array());
    }
    py::object y = np.attr("abs")(Y);
    py::object K = pyInt(div(N, py::int_(2)));
    py::object head = y[py::slice(py::int_(0), K, py::none())];
    py::object amp = div(mul(py::int_(2), head), N);
    py::object f = div(mul(np.attr("arange")(K), Fs), N);
    return py::make_tuple(f, amp);
}

py::object AmpSpetrum(Call& c, handle N, handle Fs, handle x) { return spectrum(c, N, Fs, sampleArray(c, x, "x")); }

py::object AmpSpetrumX(Call& c, handle N, handle Fs, handle x) {
    py::tuple fa = spectrum(c, N, Fs, sampleArray(c, x, "x"));
    py::object np = c.g("np");
    py::object f = fa[0], amp = fa[1];
    if (py::len(amp) == 0) np.attr("max")(amp);  // raises numpy's error for an empty spectrum
    double f0 = toDouble(div(mul(py::float_(1.0), Fs), N), Text::refuse);
    double n = toDouble(N, Text::refuse);
    // Both are fresh float64 arrays; anything else (an exotic Fs) is converted once.
    auto writable = [&](py::object& arr) {
        if (!writeF64(arr, false).ok()) arr = np.attr("array")(arr, "dtype"_a = np.attr("float64"));
    };
    writable(f);
    writable(amp);
    {
        F64Out fv = writeF64(f);
        F64Out av = writeF64(amp);
        c.kernel(av.n, [&] { kern::correctPeaks(av.p, fv.p, static_cast<long>(av.n), n, f0); });
    }
    return py::make_tuple(f, amp);
}

}  // namespace

VX_DEFINE(vexaDSP, AmpSpetrum) {
    m.def("AmpSpetrum", AmpSpetrum, {vx::P("N").count(1, 1 << 24), vx::P("Fs").rate(), vx::P("x").array()},
          vx::nogil(vx::kNoGilSize));
}
VX_DEFINE(vexaDSP, AmpSpetrumX) {
    m.def("AmpSpetrumX", AmpSpetrumX, {vx::P("N").count(2, 1 << 24), vx::P("Fs").rate(), vx::P("x").array()},
          vx::nogil(vx::kNoGilSize));
}
VX_DEFINE(vexaDSP, findPeriod) {
    m.def("findPeriod", findPeriod, {vx::P("Fs").rate(), vx::P("N").count(0, 1 << 24), vx::P("x").array()},
          vx::nogil(vx::kNoGilSize));
}

}  // namespace unit_spectra
