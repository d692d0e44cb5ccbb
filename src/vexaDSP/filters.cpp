// Band filters: iirBandFilter, firBandFilter, rfftBandFilter, fftBandFilter.
#include <climits>
#include <cmath>
#include <string>

#include "../kernels/fftmask.h"
#include "numbers.h"

namespace {

using namespace vx;
using namespace vx::dsp;
using namespace pybind11::literals;
using py::handle;

// A band from 0 to the top passes the samples through, as a new float array.
py::object passThrough(const Call& c, handle x) {
    py::object np = c.g("np");
    py::object arr = np.attr("asarray")(x);
    return arr.attr("astype")(np.attr("result_type")(arr, 1.0));
}

// The edges below 0 and above top are limited; an inverted band becomes
// 0.9*f2 .. f2.  Returns the band kind: "lowpass", "highpass", "bandpass",
// or nullptr for the whole range.
const char* band(py::object& f1, py::object& f2, handle top) {
    py::int_ zero(0);
    if (lt(f1, zero)) f1 = zero;
    if (gt(f2, top)) f2 = py::reinterpret_borrow<py::object>(top);
    if (ge(f1, f2)) f1 = sub(f2, mul(py::float_(0.1), f2));
    bool low = eq(f1, zero), high = eq(f2, top);
    if (low && high) return nullptr;
    if (low) return "lowpass";
    if (high) return "highpass";
    return "bandpass";
}

py::object iirBandFilter(Call& c, handle Fs, handle f1, handle f2, handle x, handle mt, handle P, handle rp,
                         handle rs) {
    py::object lo = py::reinterpret_borrow<py::object>(f1), hi = py::reinterpret_borrow<py::object>(f2);
    py::object top = div(Fs, py::int_(2));
    const char* kind = band(lo, hi, top);
    if (!kind) return passThrough(c, x);
    py::object Wn = lo;
    if (std::string(kind) == "lowpass") Wn = hi;
    if (std::string(kind) == "bandpass") Wn = py::list(py::make_tuple(lo, hi));
    py::object signal = c.g("signal");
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

py::object firBandFilter(Call& c, handle Fs, handle f1, handle f2, handle x, handle M, handle win) {
    builtin("print")(1);
    py::object half = div(Fs, py::int_(2));
    py::object lo = div(f1, half), hi = div(f2, half);
    const char* kind = band(lo, hi, py::int_(1));
    if (!kind) return passThrough(c, x);
    py::object signal = c.g("signal");
    py::object fir;
    if (std::string(kind) == "lowpass")
        fir = signal.attr("firwin")(M, hi, "window"_a = win);
    else if (std::string(kind) == "highpass")
        fir = signal.attr("firwin")(M, lo, "pass_zero"_a = false, "window"_a = win);
    else
        fir = signal.attr("firwin")(M, py::list(py::make_tuple(lo, hi)), "pass_zero"_a = false, "window"_a = win);
    return signal.attr("lfilter")(fir, 1, x);
}

// Bin index int(f/df) of an edge, edges below 0 taken as 0.
long bin(handle f, double df) {
    double v = real(f);
    if (v < 0) v = 0;
    double k = v / df;
    if (!std::isfinite(k)) return pyInt(py::float_(k)).cast<long>();  // int()'s own error
    if (k >= static_cast<double>(LONG_MAX)) return LONG_MAX;             // beyond every bin
    return static_cast<long>(std::trunc(k));
}

double binWidth(handle Fs, size_t N) {
    if (N == 0) raise(PyExc_ZeroDivisionError, "division by zero");
    return real(Fs) / static_cast<double>(N);
}

py::object rfftBandFilter(Call& c, handle Fs, handle f1, handle f2, handle x) {
    size_t N = py::len(x);
    double df = binWidth(Fs, N);
    long N2 = static_cast<long>(N / 2);
    long kl = bin(f1, df), kh = bin(f2, df);
    if (kh >= N2) kh = N2 - 1;
    if (kl >= kh) return py::reinterpret_borrow<py::object>(x);
    py::object rr = c.g("rfft")(x);
    F64Out H(c, py::len(rr));
    c.kernel(H.n, [&] { kern::rfftMask(H.p, H.n, static_cast<size_t>(kl), static_cast<size_t>(kh)); });
    return c.g("np").attr("real")(c.g("irfft")(mul(rr, H.array()), py::int_(N)));
}

py::object fftBandFilter(Call& c, handle Fs, handle f1, handle f2, handle x) {
    size_t N = py::len(x);
    double df = binWidth(Fs, N);
    long kl = bin(f1, df), kh = bin(f2, df);
    if (kl >= kh) return py::reinterpret_borrow<py::object>(x);
    if (static_cast<size_t>(kl) > N)
        raise(PyExc_IndexError,
              "index " + std::to_string(N) + " is out of bounds for axis 0 with size " + std::to_string(N));
    F64Out H(c, N, "empty");
    c.kernel(N, [&] { kern::fftMask(H.p, N, static_cast<size_t>(kl), static_cast<size_t>(kh)); });
    py::object Y = c.g("fft")(x);
    return c.g("np").attr("real")(c.g("ifft")(mul(Y, H.array())));
}

}  // namespace

VX_DEFINE(vexaDSP, iirBandFilter) {
    m.def("iirBandFilter", iirBandFilter, {"Fs", "f1", "f2", "x", {"mt", 0}, {"P", 8}, {"rp", 1}, {"rs", 40}});
}
VX_DEFINE(vexaDSP, firBandFilter) {
    m.def("firBandFilter", firBandFilter, {"Fs", "f1", "f2", "x", {"M", 101}, {"win", "hamming"}});
}
VX_DEFINE(vexaDSP, rfftBandFilter) {
    m.def("rfftBandFilter", rfftBandFilter, {"Fs", "f1", "f2", "x"}, vx::nogil(vx::kNoGilSize));
}
VX_DEFINE(vexaDSP, fftBandFilter) {
    m.def("fftBandFilter", fftBandFilter, {"Fs", "f1", "f2", "x"}, vx::nogil(vx::kNoGilSize));
}
