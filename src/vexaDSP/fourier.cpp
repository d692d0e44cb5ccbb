// Fourier spectra and direct sums: AmplitudeSpetrum, AmplitudePhaseSpetrum,
// CFTPoint, CFT, DFT.
#include "../kernels/fourier.h"

#include <string>

#include "../core/convert.h"
#include "../shared/membudget.h"
#include "numbers.h"

// This file's own names, apart from those of the files built with it.
namespace unit_fourier {

namespace {

using namespace vx;
using namespace vx::dsp;
using namespace pybind11::literals;
using py::handle;

// (y[:N2], N2) with y = numpy's rfft of data[:N], zero-padded to N samples
// when pad is set.
std::pair<py::object, py::object> halfSpectrum(const Call& c, handle N, handle data, bool pad) {
    py::object x = sampleArray(c, data, "data")[py::slice(py::none(), N, py::none())];
    // True division, then truncation: N = 9 gives 4. For N = 8 rfft has 5 bins and the cut keeps
    // bins 0 to 3, dropping the one at Fs/2.
    py::object N2 = pyInt(div(N, py::int_(2)));
    py::object rfft = c.g("np").attr("fft").attr("rfft");
    // Without padding the transform is as long as x, so data shorter than N may give fewer than N2
    // bins: N = 8 with 4 samples leaves 3.
    py::object y = pad ? rfft(x, N) : rfft(x);
    return {y[py::slice(py::none(), N2, py::none())], N2};
}

// Returns (frequencies, amplitudes). The factor 2/N makes a sine that falls on a bin read as its
// amplitude, while bin 0 reads twice the mean. Padding to N guarantees N2 bins, matching the
// frequency axis: N = 8 and Fs = 800 give 0, 100, 200, 300.
py::object AmplitudeSpetrum(Call& c, handle N, handle Fs, handle data) {
    boundSamples(N, "AmplitudeSpetrum: N", 40);  // zero-padded to N
    auto [y, N2] = halfSpectrum(c, N, data, true);
    py::object np = c.g("np");
    py::object A = mul(np.attr("abs")(y), div(py::int_(2), N));
    py::object f = mul(np.attr("arange")(N2), div(Fs, N));
    return py::make_tuple(f, A);
}

// Returns (amplitudes, phases in radians) without a frequency axis. The scale stays 2/N even when
// data holds fewer than N samples, as nothing is padded here.
py::object AmplitudePhaseSpetrum(Call& c, handle N, [[maybe_unused]] handle Fs, handle data) {
    auto [y, N2] = halfSpectrum(c, N, data, false);
    py::object np = c.g("np");
    py::object A = mul(np.attr("abs")(y), div(py::int_(2), N));
    return py::make_tuple(A, np.attr("angle")(y));
}

// The samples of a sum over n points, as x * cos(...) broadcasts them
// against n angles: n samples or one for all.
class Terms {
  public:
    Terms(const Call& c, handle x, size_t n, const char* arg = "x")
        : v_(readF64(broadcast(c, sampleArray(c, x, arg), n, arg), c.g("np"))) {}
    const double* p() const { return v_.p; }
    size_t size() const { return v_.n; }

  private:
    // Checks the length but does not expand a single sample: the kernels are given size() next to
    // p() and the number of terms.
    static py::object broadcast(const Call& c, handle x, size_t n, const std::string& arg) {
        RealArray r = realArray(c, x);
        size_t count = static_cast<size_t>(r.size);
        if (count != n && count != 1)
            raise(PyExc_ValueError, c.qualname() + ": " + arg + " must hold N (" + std::to_string(n) +
                                        ") samples, or one for all, not len(" + arg + ") " + std::to_string(count));
        return r.arr;
    }
    // Keeps the array's buffer exported, so p() is valid only while this object lives.
    F64In v_;
};

// Refuses a zero rate here, with Python's own error type, before a kernel divides by it.
double rate(handle Fs) {
    double fs = toDouble(Fs, Text::refuse);
    if (fs == 0) raise(PyExc_ZeroDivisionError, "float division by zero");
    return fs;
}

// One frequency f of the sum over N samples; returns the kernel's two results as numpy float64
// scalars.
py::object CFTPoint(Call& c, handle Fs, handle N, handle x, handle f) {
    boundSamples(N, "CFTPoint: N", 16);
    size_t n = py::len(c.g("np").attr("arange")(N));
    Terms t(c, x, n);
    // Fs and f become plain doubles before the kernel starts, because it may run without the GIL,
    // where no Python object may be touched.
    double am, bm, fs = rate(Fs), fr = toDouble(f, Text::refuse);
    c.kernel(n, [&] { kern::cftPoint(t.p(), t.size(), n, fr, fs, am, bm); });
    py::object f64 = c.g("np").attr("float64");
    return py::make_tuple(f64(am), f64(bm));
}

// The sum at M frequencies from F1 in steps of (F2-F1)/M, so F2 itself is not reached: 0 to 100
// with M = 4 gives 0, 25, 50, 75. Returns (frequencies, complex values scaled by 2/N).
py::object CFT(Call& c, handle Fs, handle M, handle F1, handle F2, handle N, handle data) {
    toSize(M, "CFT: M (the number of frequencies)");
    toSize(N, "CFT: N (the number of samples)");
    if (eq(M, py::int_(0))) raise(PyExc_ZeroDivisionError, "CFT: M (the number of frequencies) must not be 0");
    if (eq(N, py::int_(0))) raise(PyExc_ZeroDivisionError, "CFT: N (the number of samples) must not be 0");
    // Extra samples are cut off here; Terms then refuses data shorter than N, unless it is a
    // single sample for all.
    py::object xs = sampleArray(c, data, "data")[py::slice(py::none(), N, py::none())];
    double f0 = toDouble(div(sub(F2, F1), M), Text::refuse);
    size_t m = length(M);
    double count = countOf(N), cells = static_cast<double>(m) * count;
    // The work is bounded before the result arrays are made. The last argument counts 8 bytes per
    // value, for three arrays of M and two of N: M = 1000 and N = 10000 give 184000.
    checkBound("CFT: " + std::to_string(m) + " frequencies x " + sizeText(count) + " samples", cells, kMostCftProducts,
               (3.0 * static_cast<double>(m) + 2.0 * count) * 8.0);
    F64Out re = newF64(c, m);
    F64Out im = newF64(c, m);
    F64Out f = newF64(c, m);
    size_t n = py::len(c.g("np").attr("arange")(N));
    double fs = rate(Fs), f1 = toDouble(F1, Text::refuse);
    Terms t(c, xs, n, "data");
    c.kernel(m * n, [&] {
        for (size_t k = 0; k < m; ++k) {
            // Computed from k each time instead of by a running sum, so rounding errors do not
            // pile up over many frequencies.
            f.p[k] = f1 + static_cast<double>(k) * f0;
            kern::cftPoint(t.p(), t.size(), n, f.p[k], fs, re.p[k], im.p[k]);
        }
    });
    py::object j = vx::check(PyComplex_FromDoubles(0, 1));
    return py::make_tuple(f.array(), mul(add(re.array(), mul(im.array(), j)), div(py::int_(2), N)));
}

// n bins over n samples, so the work grows with n * n. It is squared as a double, which cannot
// wrap as size_t would.
py::object DFT(Call& c, handle N, handle x) {
    size_t n = length(toSize(N, "DFT: N (the number of bins)"));
    double d = static_cast<double>(n);
    checkBound("DFT: N of " + std::to_string(n) + " bins", d * d, kMostDftProducts, 2.0 * d * 8.0);
    F64Out re = newF64(c, n);
    F64Out im = newF64(c, n);
    // N = 0 returns two empty arrays without looking at x.
    if (n == 0) return py::make_tuple(re.array(), im.array());
    Terms t(c, x, n);
    c.kernel(n * n, [&] { kern::dft(t.p(), t.size(), n, re.p, im.p); });
    return py::make_tuple(re.array(), im.array());
}

}  // namespace

VX_DEFINE(vexaDSP, AmplitudeSpetrum) {
    m.def("AmplitudeSpetrum", AmplitudeSpetrum,
          {vx::P("N").count(1, 1 << 24), vx::P("Fs").rate(), vx::P("data").array()});
}
VX_DEFINE(vexaDSP, AmplitudePhaseSpetrum) {
    m.def("AmplitudePhaseSpetrum", AmplitudePhaseSpetrum,
          {vx::P("N").count(1, 1 << 24), vx::P("Fs").any(), vx::P("data").array()});  // Fs not used
}
VX_DEFINE(vexaDSP, CFTPoint) {
    m.def("CFTPoint", CFTPoint,
          {vx::P("Fs").rate(), vx::P("N").count(0, 1 << 24), vx::P("x").array(), vx::P("f").number()},
          vx::nogil(vx::kNoGilSize));
}
// M has no upper limit here because what matters is M times N, which CFT bounds itself.
VX_DEFINE(vexaDSP, CFT) {
    m.def("CFT", CFT,
          {P("Fs").rate(), P("M").count(1), P("F1").number(), P("F2").number(), P("N").count(1, 1 << 24),
           P("data").array()},
          vx::nogil(vx::kNoGilSize));
}
VX_DEFINE(vexaDSP, DFT) { m.def("DFT", DFT, {vx::P("N").count(0), vx::P("x").array()}, vx::nogil(vx::kNoGilSize)); }

}  // namespace unit_fourier
