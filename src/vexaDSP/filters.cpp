// Band filters: iirBandFilter, firBandFilter, rfftBandFilter, fftBandFilter.
#include <cmath>
#include <string>

#include "../kernels/fftmask.h"
#include "../core/ndbuf.h"

namespace {

using namespace vx;
using namespace pybind11::literals;

bool cmp(py::handle a, py::handle b, int op) {
    int r = PyObject_RichCompareBool(a.ptr(), b.ptr(), op);
    if (r < 0) throw py::error_already_set();
    return r == 1;
}

// A band from 0 to the top passes the samples through, as a new float array.
py::object passThrough(Args& a, py::handle x) {
    py::object np = a.g("np");
    py::object arr = np.attr("asarray")(x);
    return arr.attr("astype")(np.attr("result_type")(arr, 1.0));
}

// The edges below 0 and above top are limited; an inverted band becomes
// 0.9*f2 .. f2.  Returns the band kind: "lowpass", "highpass", "bandpass",
// or nullptr for the whole range.
const char* band(py::object& f1, py::object& f2, py::handle top) {
    py::int_ zero(0);
    if (cmp(f1, zero, Py_LT)) f1 = zero;
    if (cmp(f2, top, Py_GT)) f2 = py::reinterpret_borrow<py::object>(top);
    if (cmp(f1, f2, Py_GE)) f1 = sub(f2, mul(py::float_(0.1), f2));
    bool low = eq(f1, zero), high = eq(f2, top);
    if (low && high) return nullptr;
    if (low) return "lowpass";
    if (high) return "highpass";
    return "bandpass";
}

py::object iirBandFilter(Args& a) {
    py::handle Fs = a[0], x = a[3], mt = a[4], P = a[5], rp = a[6], rs = a[7];
    py::object f1 = py::reinterpret_borrow<py::object>(a[1]), f2 = py::reinterpret_borrow<py::object>(a[2]);
    py::object top = div(Fs, py::int_(2));
    const char* kind = band(f1, f2, top);
    if (!kind) return passThrough(a, x);
    py::object Wn = f1;
    if (std::string(kind) == "lowpass") Wn = f2;
    if (std::string(kind) == "bandpass") Wn = py::list(py::make_tuple(f1, f2));
    py::object signal = a.g("signal");
    py::dict kw("btype"_a = kind, "analog"_a = false, "output"_a = "sos", "fs"_a = Fs);
    py::object sos;
    if (eq(mt, py::int_(0)))
        sos = signal.attr("butter")(P, Wn, **kw);
    else if (eq(mt, py::int_(1)))
        sos = signal.attr("cheby1")(P, rp, Wn, **kw);
    else if (eq(mt, py::int_(2)))
        sos = signal.attr("cheby2")(P, rs, Wn, **kw);
    else if (eq(mt, py::int_(3)))
        sos = signal.attr("ellip")(P, rp, rs, Wn, **kw);
    else
        raise(PyExc_UnboundLocalError, "local variable 'b' referenced before assignment");
    return signal.attr("sosfilt")(sos, x);
}

py::object firBandFilter(Args& a) {
    py::handle Fs = a[0], x = a[3], M = a[4], win = a[5];
    builtin("print")(1);
    py::object half = div(Fs, py::int_(2));
    py::object f1 = div(a[1], half), f2 = div(a[2], half);
    const char* kind = band(f1, f2, py::int_(1));
    if (!kind) return passThrough(a, x);
    py::object signal = a.g("signal");
    py::object fir;
    if (std::string(kind) == "lowpass")
        fir = signal.attr("firwin")(M, f2, "window"_a = win);
    else if (std::string(kind) == "highpass")
        fir = signal.attr("firwin")(M, f1, "pass_zero"_a = false, "window"_a = win);
    else
        fir = signal.attr("firwin")(M, py::list(py::make_tuple(f1, f2)), "pass_zero"_a = false, "window"_a = win);
    return signal.attr("lfilter")(fir, 1, x);
}

// Bin index int(f/df) of an edge, edges below 0 taken as 0.
long bin(py::handle f, double df) {
    double v = pyFloat(f).cast<double>();
    if (v < 0) v = 0;
    double k = v / df;
    if (!std::isfinite(k)) return pyInt(py::float_(k)).cast<long>();  // int()'s own error
    return static_cast<long>(std::trunc(k));
}

double binWidth(py::handle Fs, size_t N) {
    if (N == 0) raise(PyExc_ZeroDivisionError, "division by zero");
    return pyFloat(Fs).cast<double>() / static_cast<double>(N);
}

py::object rfftBandFilter(Args& a) {
    py::handle x = a[3];
    size_t N = py::len(x);
    double df = binWidth(a[0], N);
    long N2 = static_cast<long>(N / 2);
    long kl = bin(a[1], df), kh = bin(a[2], df);
    if (kh >= N2) kh = N2 - 1;
    if (kl >= kh) return py::reinterpret_borrow<py::object>(x);
    py::object rr = a.g("rfft")(x);
    F64Out H(a, py::len(rr));
    kern::rfftMask(H.p, H.n, static_cast<size_t>(kl), static_cast<size_t>(kh));
    return a.g("np").attr("real")(a.g("irfft")(mul(rr, H.array()), py::int_(N)));
}

py::object fftBandFilter(Args& a) {
    py::handle x = a[3];
    size_t N = py::len(x);
    double df = binWidth(a[0], N);
    long kl = bin(a[1], df), kh = bin(a[2], df);
    if (kl >= kh) return py::reinterpret_borrow<py::object>(x);
    if (static_cast<size_t>(kl) > N)
        raise(PyExc_IndexError,
              "index " + std::to_string(N) + " is out of bounds for axis 0 with size " + std::to_string(N));
    F64Out H(a, N, "empty");
    kern::fftMask(H.p, N, static_cast<size_t>(kl), static_cast<size_t>(kh));
    py::object Y = a.g("fft")(x);
    return a.g("np").attr("real")(a.g("ifft")(mul(Y, H.array())));
}

}  // namespace

VX_DEFINE(vexaDSP, iirBandFilter) {
    m.def("iirBandFilter", iirBandFilter, {"Fs", "f1", "f2", "x", {"mt", 0}, {"P", 8}, {"rp", 1}, {"rs", 40}});
}
VX_DEFINE(vexaDSP, firBandFilter) {
    m.def("firBandFilter", firBandFilter, {"Fs", "f1", "f2", "x", {"M", 101}, {"win", "hamming"}});
}
VX_DEFINE(vexaDSP, rfftBandFilter) { m.def("rfftBandFilter", rfftBandFilter, {"Fs", "f1", "f2", "x"}); }
VX_DEFINE(vexaDSP, fftBandFilter) { m.def("fftBandFilter", fftBandFilter, {"Fs", "f1", "f2", "x"}); }
