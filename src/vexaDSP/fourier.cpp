// Fourier spectra and direct sums: AmplitudeSpetrum, AmplitudePhaseSpetrum,
// CFTPoint, CFT, DFT.
#include "../kernels/fourier.h"

#include <string>

#include "../core/ndbuf.h"

namespace {

using namespace vx;
using namespace pybind11::literals;

// (y[:N2], N2) with y = numpy's rfft of data[:N], zero-padded to N samples
// when pad is set.
std::pair<py::object, py::object> halfSpectrum(Args& a, bool pad) {
    py::handle N = a[0];
    py::object x = a[2][py::slice(py::none(), N, py::none())];
    py::object N2 = pyInt(div(N, py::int_(2)));
    py::object rfft = a.g("np").attr("fft").attr("rfft");
    py::object y = pad ? rfft(x, N) : rfft(x);
    return {y[py::slice(py::none(), N2, py::none())], N2};
}

py::object amplitudeSpetrum(Args& a) {
    auto [y, N2] = halfSpectrum(a, true);
    py::object np = a.g("np");
    py::object A = mul(np.attr("abs")(y), div(py::int_(2), a[0]));
    py::object f = mul(np.attr("arange")(N2), div(a[1], a[0]));
    return py::make_tuple(f, A);
}

py::object amplitudePhaseSpetrum(Args& a) {
    auto [y, N2] = halfSpectrum(a, false);
    py::object np = a.g("np");
    py::object A = mul(np.attr("abs")(y), div(py::int_(2), a[0]));
    return py::make_tuple(A, np.attr("angle")(y));
}

// Samples for a sum over n points: n of them, or one for all.
void checkLength(const F64In& x, size_t n) {
    if (x.n != n && x.n != 1)
        raise(PyExc_ValueError, "operands could not be broadcast together with shapes (" + std::to_string(n) +
                                    ",) (" + std::to_string(x.n) + ",) ");
}

double rate(py::handle Fs) {
    double fs = pyFloat(Fs).cast<double>();
    if (fs == 0) raise(PyExc_ZeroDivisionError, "float division by zero");
    return fs;
}

size_t count(py::handle n) {
    if (!isInt(n))
        raise(PyExc_TypeError, "'" + std::string(Py_TYPE(n.ptr())->tp_name) + "' object cannot be interpreted as an integer");
    long v = n.cast<long>();
    return v < 0 ? 0 : static_cast<size_t>(v);
}

py::object CFTPoint(Args& a) {
    // Fs, N, x, f
    size_t N = py::len(a.g("np").attr("arange")(a[1]));
    F64In x(a, a[2]);
    checkLength(x, N);
    double am, bm;
    kern::cftPoint(x.p, x.n, N, pyFloat(a[3]).cast<double>(), rate(a[0]), am, bm);
    py::object f64 = a.g("np").attr("float64");
    return py::make_tuple(f64(am), f64(bm));
}

py::object CFT(Args& a) {
    // Fs, M, F1, F2, N, data
    py::handle Fs = a[0], M = a[1], F1 = a[2], N = a[4];
    py::object xs = a[5][py::slice(py::none(), N, py::none())];
    double f0 = div(sub(a[3], F1), M).cast<double>();
    F64Out re(a, M), im(a, M), f(a, M);
    size_t n = py::len(a.g("np").attr("arange")(N));
    F64In x(a, xs);
    double fs = rate(Fs), f1 = pyFloat(F1).cast<double>();
    if (f.n > 0) checkLength(x, n);
    a.call().kernel(f.n * x.n, [&] {
        for (size_t k = 0; k < f.n; ++k) {
            f.p[k] = f1 + static_cast<double>(k) * f0;
            kern::cftPoint(x.p, x.n, n, f.p[k], fs, re.p[k], im.p[k]);
        }
    });
    py::object c = add(re.array(), mul(im.array(), py::reinterpret_steal<py::object>(PyComplex_FromDoubles(0, 1))));
    return py::make_tuple(f.array(), mul(c, div(py::int_(2), N)));
}

py::object DFT(Args& a) {
    size_t N = count(a[0]);
    F64Out re(a, a[0]), im(a, a[0]);
    if (N == 0) return py::make_tuple(re.array(), im.array());
    F64In x(a, a[1]);
    checkLength(x, N);
    a.call().kernel(N * x.n, [&] { kern::dft(x.p, x.n, N, re.p, im.p); });
    return py::make_tuple(re.array(), im.array());
}

}  // namespace

VX_DEFINE(vexaDSP, AmplitudeSpetrum) { m.def("AmplitudeSpetrum", amplitudeSpetrum, {"N", "Fs", "data"}); }
VX_DEFINE(vexaDSP, AmplitudePhaseSpetrum) {
    m.def("AmplitudePhaseSpetrum", amplitudePhaseSpetrum, {"N", "Fs", "data"});
}
VX_DEFINE(vexaDSP, CFTPoint) { m.def("CFTPoint", CFTPoint, {"Fs", "N", "x", "f"}); }
VX_DEFINE(vexaDSP, CFT) { m.def("CFT", CFT, {"Fs", "M", "F1", "F2", "N", "data"}, vx::nogil(1 << 16)); }
VX_DEFINE(vexaDSP, DFT) { m.def("DFT", DFT, {"N", "x"}, vx::nogil(1 << 16)); }
