// AmpSpetrum, AmpSpetrumX and findPeriod: block spectra and the period estimate.
#include "../core/ndbuf.h"
#include "../core/shared.h"
#include "../kernels/spectra.h"

#include <cmath>

using namespace pybind11::literals;

namespace vxdsp {

// findPeriod(Fs, N, x): mean spacing of rising zero crossings / Fs, or the int 0.
static py::object findPeriod(py::handle Fs, py::handle N, py::handle x) {
    PyObject* idx = PyNumber_Index(N.ptr());  // range(N - 2) needs an integer
    if (!idx) throw py::error_already_set();
    long n = py::cast<long>(py::reinterpret_steal<py::object>(idx));
    long pairs = n - 2 > 0 ? n - 2 : 0;
    if (pairs == 0) return py::int_(0);
    py::object ndim = py::getattr(x, "ndim", py::none());
    if (!ndim.is_none() && py::cast<long>(ndim) > 1) {
        py::object shape = x.attr("shape");
        if (py::cast<long>(x.attr("size")) != py::cast<long>(shape[py::int_(0)]))
            vx::raise(PyExc_ValueError,
                      "The truth value of an array with more than one element is ambiguous. Use a.any() or a.all()");
    }
    vx::F64In v(x);
    const long len = static_cast<long>(v.n);
    // Indexing past the end fails as it would sample by sample (x[i+1] is read only after x[i] <= 0).
    bool beyond = pairs > len || (pairs == len && v.p[len - 1] <= 0);
    if (beyond) {
        if (PyList_Check(x.ptr()) || PyTuple_Check(x.ptr())) vx::raise(PyExc_IndexError, "list index out of range");
        vx::raise(PyExc_IndexError,
                  "index " + std::to_string(len) + " is out of bounds for axis 0 with size " + std::to_string(len));
    }
    if (pairs == len) pairs = len - 1;  // x[len - 1] > 0: the last pair cannot rise
    vx::kern::Crossings c = vx::kern::risingCrossings(v.p, pairs);
    if (c.count < 2) return py::int_(0);
    double spacing = static_cast<double>(c.last - c.first) / static_cast<double>(c.count - 1);
    return vx::div(py::float_(spacing), Fs);
}

// (y, mAmp, f): |rfft(x, n=N)|, 2*y[0:K]/N and arange(K)*Fs/N.
static py::tuple spectrum(vx::Args& a, py::handle N, py::handle Fs, py::handle x) {
    py::object np = a.g("np");
    py::object y = np.attr("abs")(np.attr("fft").attr("rfft")(x, "n"_a = N));
    py::object K = vx::pyInt(vx::div(N, py::int_(2)));
    py::object head = y[py::slice(py::int_(0), K, py::none())];
    py::object amp = vx::div(vx::mul(py::int_(2), head), N);
    py::object f = vx::div(vx::mul(np.attr("arange")(K), Fs), N);
    return py::make_tuple(f, amp);
}

}  // namespace vxdsp

namespace {

py::object AmpSpetrum(vx::Args& a) { return vxdsp::spectrum(a, a[0], a[1], a[2]); }

py::object AmpSpetrumX(vx::Args& a) {
    py::handle N = a[0], Fs = a[1];
    py::tuple fa = vxdsp::spectrum(a, N, Fs, a[2]);
    py::object np = a.g("np");
    py::object f = fa[0], amp = fa[1];
    if (py::len(amp) == 0) np.attr("max")(amp);  // raises numpy's error for an empty spectrum
    double f0 = py::cast<double>(vx::pyFloat(vx::div(vx::mul(py::float_(1.0), Fs), N)));
    double n = py::cast<double>(vx::pyFloat(N));
    // Both are fresh float64 arrays; anything else (an exotic Fs) is converted once.
    auto writable = [&](py::object& arr) {
        if (!vx::DoubleArray(arr, false).ok()) arr = np.attr("array")(arr, "dtype"_a = np.attr("float64"));
    };
    writable(f);
    writable(amp);
    {
        vx::DoubleArray fv(f), av(amp);
        // Microseconds even for long blocks: the GIL stays held.
        vx::kern::correctPeaks(av.data(), fv.data(), static_cast<long>(av.size()), n, f0);
    }
    return py::make_tuple(f, amp);
}

py::object findPeriodFn(vx::Args& a) { return vxdsp::findPeriod(a[0], a[1], a[2]); }

}  // namespace

VX_DEFINE(vexaDSP, AmpSpetrum) { m.def("AmpSpetrum", AmpSpetrum, {"N", "Fs", "x"}); }
VX_DEFINE(vexaDSP, AmpSpetrumX) { m.def("AmpSpetrumX", AmpSpetrumX, {"N", "Fs", "x"}); }
VX_DEFINE(vexaDSP, findPeriod) { m.def("findPeriod", findPeriodFn, {"Fs", "N", "x"}); }
