// Band filters: iirBandFilter, firBandFilter, rfftBandFilter, fftBandFilter.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "../kernels/fftmask.h"
#include "../kernels/overlapadd.h"
#include "../shared/membudget.h"
#include "numbers.h"

// This file's own names, apart from those of the files built with it.
namespace unit_filters {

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

py::object iirBandFilter(Call& c, handle Fs, handle f1, handle f2, handle given, handle mt, handle P, handle rp,
                         handle rs) {
    py::object x = sampleArray(c, given, "x");
    py::object lo = py::reinterpret_borrow<py::object>(f1), hi = py::reinterpret_borrow<py::object>(f2);
    py::object top = div(Fs, py::int_(2));
    const char* kind = band(lo, hi, top);
    if (!kind) return passThrough(c, x);
    // Elliptic and Chebyshev II designs of 8192 poles take about a second
    // (the others overflow well below it).
    double order = countOf(P);
    checkBound("iirBandFilter: an order P of " + sizeText(order), order, kMostOrder, 64 * order);
    py::object Wn = lo;
    if (std::string(kind) == "lowpass") Wn = hi;
    if (std::string(kind) == "bandpass") Wn = py::list(py::make_tuple(lo, hi));
    py::object signal = c.g("signal");
    // Designed sections kept per design and band (the module holds the GIL here).
    static std::map<std::string, std::vector<double>> designs;
    py::object np = c.g("np");
    std::string key = py::cast<std::string>(py::repr(py::make_tuple(mt, P, rp, rs, kind, Wn, Fs)));
    auto hit = designs.find(key);
    if (hit != designs.end()) {
        const std::vector<double>& v = hit->second;
        F64Out sos = newF64(c, v.size(), "empty");
        std::copy(v.begin(), v.end(), sos.p);
        return signal.attr("sosfilt")(sos.array().attr("reshape")(-1, 6), x);
    }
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
    py::object flat = np.attr("ascontiguousarray")(sos, "dtype"_a = np.attr("float64")).attr("ravel")();
    F64In in = readF64(flat, np);
    if (designs.size() >= 64) designs.clear();
    designs[key] = std::vector<double>(in.p, in.p + in.n);
    return signal.attr("sosfilt")(sos, x);
}

// Overlap-add FFT length: the smallest 2^a 3^b 5^c of at least 4096 points
// and 8 filter lengths.
size_t fftLength(size_t M) {
    size_t want = std::max<size_t>(4096, 8 * M), best = SIZE_MAX;
    for (size_t p5 = 1; p5 < best; p5 *= 5)
        for (size_t p35 = p5; p35 < best; p35 *= 3) {
            size_t v = p35;
            while (v < want) v *= 2;
            best = std::min(best, v);
        }
    return best;
}

// Seconds, roughly, of each way (measured on this kind of machine): direct
// about 0.5 ns per multiply-add; overlap-add about 40 us per call plus 1 ns
// per sample and FFT stage, times nfft / L.
bool overlapAddPays(size_t N, size_t M, size_t nfft) {
    double direct = 0.5e-9 * static_cast<double>(N) * static_cast<double>(M);
    double L = static_cast<double>(nfft - M + 1);
    double oa = 40e-6 + 1e-9 * static_cast<double>(N) * std::log2(static_cast<double>(nfft)) * nfft / L;
    return oa < direct;
}

// lfilter(fir, 1, a) of a real 1-D float64 a by overlap-add: blocks of L
// samples, each filtered by one real FFT of nfft points (scipy.fft, all
// blocks in one call), added up natively.
py::object overlapAddFilter(const Call& c, const py::object& fir, const py::object& a, size_t M, size_t nfft) {
    const size_t N = py::len(a), L = nfft - M + 1, nb = (N + L - 1) / L;
    F64Out blocks = newF64(c, py::make_tuple(nb, L));
    {
        F64In in = readF64(c, a);
        std::copy(in.p, in.p + N, blocks.p);
    }
    py::object X = c.g("rfft")(blocks.array(), nfft, "axis"_a = 1);
    X.attr("__imul__")(c.g("rfft")(fir, nfft));
    F64In Y = readF64(c, c.g("irfft")(X, nfft, "axis"_a = 1));
    F64Out out = newF64(c, N, "empty");
    c.kernel(N, [&] { kern::overlapAdd(Y.p, nb, nfft, L, out.p, N); });
    return out.array();
}

// lfilter(fir, 1, x) of a 1-D numeric x as a truncated full convolution,
// direct or by overlap-add, whichever costs less for its length and taps.
py::object firFilter(const Call& c, const py::object& fir, handle x) {
    py::object np = c.g("np"), signal = c.g("signal");
    py::object a = np.attr("asarray")(x);
    std::string kind = py::cast<std::string>(a.attr("dtype").attr("kind"));
    if (py::cast<long>(a.attr("ndim")) != 1 || py::len(a) == 0 || kind.size() != 1 ||
        std::string("biufc").find(kind) == std::string::npos)
        return signal.attr("lfilter")(fir, 1, x);
    const size_t N = py::len(a), M = py::len(fir);
    py::slice head{py::none(), py::int_(N), py::none()};
    size_t nfft = fftLength(M);
    if (!overlapAddPays(N, M, nfft)) return np.attr("convolve")(a, fir)[head];
    if (kind == "c") return signal.attr("oaconvolve")(a, fir)[head];
    return overlapAddFilter(c, fir, a, M, nfft);
}

// firwin's taps for one set of design parameters, kept per set (the module
// holds the GIL here); a window given as anything but text or a tuple of
// text and numbers is designed afresh.
py::object firDesign(const Call& c, handle M, const py::object& lo, const py::object& hi, const char* kind,
                     handle win) {
    auto plain = [](handle w) {
        if (PyUnicode_Check(w.ptr())) return true;
        if (!PyTuple_Check(w.ptr())) return false;
        for (handle e : py::reinterpret_borrow<py::tuple>(w))
            if (!PyUnicode_Check(e.ptr()) && !PyLong_CheckExact(e.ptr()) && !PyFloat_CheckExact(e.ptr())) return false;
        return true;
    };
    static std::map<std::string, std::vector<double>> designs;
    bool keep =
        PyLong_CheckExact(M.ptr()) && PyFloat_CheckExact(lo.ptr()) && PyFloat_CheckExact(hi.ptr()) && plain(win);
    std::string key;
    if (keep) {
        key = py::cast<std::string>(py::repr(py::make_tuple(M, lo, hi, kind, win)));
        auto hit = designs.find(key);
        if (hit != designs.end()) {
            F64Out taps = newF64(c, hit->second.size(), "empty");
            std::copy(hit->second.begin(), hit->second.end(), taps.p);
            return taps.array();
        }
    }
    py::object signal = c.g("signal");
    py::object fir;
    if (std::string(kind) == "lowpass")
        fir = signal.attr("firwin")(M, hi, "window"_a = win);
    else if (std::string(kind) == "highpass")
        fir = signal.attr("firwin")(M, lo, "pass_zero"_a = false, "window"_a = win);
    else
        fir = signal.attr("firwin")(M, py::list(py::make_tuple(lo, hi)), "pass_zero"_a = false, "window"_a = win);
    if (keep) {
        F64In in = readF64(c, fir);
        if (designs.size() >= 64) designs.clear();
        designs[key] = std::vector<double>(in.p, in.p + in.n);
    }
    return fir;
}

py::object firBandFilter(Call& c, handle Fs, handle f1, handle f2, handle given, handle M, handle win) {
    builtin("print")(1);
    py::object x = sampleArray(c, given, "x");
    py::object half = div(Fs, py::int_(2));
    py::object lo = div(f1, half), hi = div(f2, half);
    const char* kind = band(lo, hi, py::int_(1));
    if (!kind) return passThrough(c, x);
    boundSamples(M, "firBandFilter: M", 32, kMostTaps);
    return firFilter(c, firDesign(c, M, lo, hi, kind, win), x);
}

// Bin index int(f/df) of an edge, edges below 0 taken as 0.
long bin(handle f, double df) {
    double v = toDouble(f, Text::refuse);
    if (v < 0) v = 0;
    double k = v / df;
    if (!std::isfinite(k)) return pyInt(py::float_(k)).cast<long>();  // int()'s own error
    if (k >= static_cast<double>(LONG_MAX)) return LONG_MAX;          // beyond every bin
    return static_cast<long>(std::trunc(k));
}

double binWidth(handle Fs, size_t N) {
    if (N == 0) raise(PyExc_ZeroDivisionError, "division by zero");
    return toDouble(Fs, Text::refuse) / static_cast<double>(N);
}

// Y itself when it is a 1-D complex128 array of its own (a new spectrum):
// its bins are then zeroed in place.
bool ownSpectrum(const Call& c, handle Y) {
    py::object np = c.g("np");
    return py::isinstance(Y, np.attr("ndarray")) && py::cast<long>(Y.attr("ndim")) == 1 &&
           eq(Y.attr("dtype"), np.attr("complex128")) && truthy(Y.attr("flags").attr("c_contiguous")) &&
           truthy(Y.attr("flags").attr("writeable")) && Y.attr("base").is_none();
}

py::object rfftBandFilter(Call& c, handle Fs, handle f1, handle f2, handle given) {
    py::object x = sampleArray(c, given, "x");
    size_t N = py::len(x);
    double df = binWidth(Fs, N);
    long N2 = static_cast<long>(N / 2);
    long kl = bin(f1, df), kh = bin(f2, df);
    if (kh >= N2) kh = N2 - 1;
    if (kl >= kh) return py::reinterpret_borrow<py::object>(x);
    py::object rr = c.g("rfft")(x);
    if (ownSpectrum(c, rr)) {
        {
            F64Out Y = writeF64(rr.attr("view")("float64"));
            c.kernel(py::len(rr),
                     [&] { kern::keepBand(Y.p, Y.n / 2, static_cast<size_t>(kl), static_cast<size_t>(kh)); });
        }
        return c.g("np").attr("real")(c.g("irfft")(rr, py::int_(N)));
    }
    F64Out H = newF64(c, py::len(rr));
    c.kernel(H.n, [&] { kern::rfftMask(H.p, H.n, static_cast<size_t>(kl), static_cast<size_t>(kh)); });
    return c.g("np").attr("real")(c.g("irfft")(mul(rr, H.array()), py::int_(N)));
}

py::object fftBandFilter(Call& c, handle Fs, handle f1, handle f2, handle given) {
    py::object x = sampleArray(c, given, "x");
    size_t N = py::len(x);
    double df = binWidth(Fs, N);
    long kl = bin(f1, df), kh = bin(f2, df);
    // An empty band, or one beyond Fs/2 (no bin from 0 to N/2 in it), passes x itself.
    if (kl >= kh || static_cast<size_t>(kl) > N / 2) return py::reinterpret_borrow<py::object>(x);
    // The gains are mirror-symmetric: a real 1-D input needs only its half
    // spectrum.  The rejected bins of a new spectrum are zeroed in place.
    auto reject = [&](py::object& Y) {
        F64Out v = writeF64(Y.attr("view")("float64"));
        size_t len = v.n / 2;
        c.kernel(len, [&] { kern::rejectBins(v.p, len, N, static_cast<size_t>(kl), static_cast<size_t>(kh)); });
    };
    py::object np = c.g("np");
    py::object a = np.attr("asarray")(x);
    std::string kind = py::cast<std::string>(a.attr("dtype").attr("kind"));
    bool real1d =
        py::cast<long>(a.attr("ndim")) == 1 && kind.size() == 1 && std::string("biuf").find(kind) != std::string::npos;
    if (real1d) {
        py::object Y = c.g("rfft")(a);
        if (ownSpectrum(c, Y) && static_cast<size_t>(py::len(Y)) == N / 2 + 1) {
            reject(Y);
            return c.g("irfft")(Y, py::int_(N));
        }
    } else if (py::cast<long>(a.attr("ndim")) == 1) {
        py::object Y = c.g("fft")(x);
        if (ownSpectrum(c, Y) && static_cast<size_t>(py::len(Y)) == N) {
            reject(Y);
            return np.attr("real")(c.g("ifft")(Y));
        }
    }
    F64Out H = newF64(c, N, "empty");
    c.kernel(N, [&] { kern::fftMask(H.p, N, static_cast<size_t>(kl), static_cast<size_t>(kh)); });
    if (real1d) {
        py::object half = H.array()[py::slice(py::none(), py::int_(N / 2 + 1), py::none())];
        return c.g("irfft")(mul(c.g("rfft")(a), half), py::int_(N));
    }
    py::object Y = c.g("fft")(x);
    return np.attr("real")(c.g("ifft")(mul(Y, H.array())));
}

}  // namespace

VX_DEFINE(vexaDSP, iirBandFilter) {
    m.def("iirBandFilter", iirBandFilter,
          {vx::P("Fs").rate(), vx::P("f1").number(), vx::P("f2").number(), vx::dsp::complexSamples("x"),
           vx::P("mt", 0).oneOf({0, 1, 2, 3}), vx::P("P", 8).count(1, 8192), vx::P("rp", 1).above(0),
           vx::P("rs", 40).above(0)});
}
VX_DEFINE(vexaDSP, firBandFilter) {
    m.def("firBandFilter", firBandFilter,
          {vx::P("Fs").rate(), vx::P("f1").number(), vx::P("f2").number(), vx::dsp::complexSamples("x"),
           vx::P("M", 101).count(1, 1048576), vx::P("win", "hamming").any()});
}
VX_DEFINE(vexaDSP, rfftBandFilter) {
    m.def("rfftBandFilter", rfftBandFilter,
          {vx::P("Fs").rate(), vx::P("f1").number(), vx::P("f2").number(), vx::P("x").array()},
          vx::nogil(vx::kNoGilSize));
}
VX_DEFINE(vexaDSP, fftBandFilter) {
    m.def("fftBandFilter", fftBandFilter,
          {vx::P("Fs").rate(), vx::P("f1").number(), vx::P("f2").number(), vx::dsp::complexSamples("x")},
          vx::nogil(vx::kNoGilSize));
}

}  // namespace unit_filters
