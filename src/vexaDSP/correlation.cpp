// Correlation, transfer-function estimate, cepstrum and windows: doCorr,
// tfEstimate, ceps, winFunction.
#include "numbers.h"

namespace vx::dsp {

// Full-mode correlation of two 1-D inputs, len(x) + len(y) - 1 values long.
py::object fullCorrelation(const Call& c, py::handle x, py::handle y) {
    py::object np = c.g("np");
    py::object a = np.attr("asarray")(x), b = np.attr("asarray")(y);
    // numpy's own errors for empty or non-1-D input
    if (py::cast<long>(a.attr("ndim")) != 1 || py::cast<long>(b.attr("ndim")) != 1 || py::len(a) == 0 ||
        py::len(b) == 0)
        return np.attr("correlate")(a, b, "full");
    // scipy estimates the cost of the direct sum and of the FFT way and takes the cheaper, so long
    // inputs need not cost len(x) * len(y) products.
    return c.g("signal").attr("correlate")(a, b, "full");
}

// The element Python's max() would pick, found natively for plain numeric arrays. As in max(), a
// NaN counts only in first place: [nan, 1, 2] gives nan, [1, nan, 3] gives 3.
py::object largest(const Call& c, py::handle a) {
    py::object np = c.g("np");
    py::object arr = np.attr("asarray")(a);
    std::string kind = py::cast<std::string>(arr.attr("dtype").attr("kind"));
    if (py::cast<long>(arr.attr("ndim")) != 1 || py::len(arr) == 0 || kind.size() != 1 ||
        std::string("fiu").find(kind) == std::string::npos)
        return builtin("max")(a);
    py::object first = arr[py::int_(0)];
    // Past this line the first element is not NaN, so nanargmax cannot meet an all-NaN array, for
    // which it raises.
    if (kind == "f" && py::cast<bool>(np.attr("isnan")(first))) return first;
    return arr[np.attr("nanargmax")(arr)];
}

}  // namespace vx::dsp

namespace {

using namespace vx;
using namespace pybind11::literals;
using py::handle;

py::object firstN(handle seq, handle N) { return seq[py::slice(py::none(), N, py::none())]; }

// The lag axis and the overlap count of a full correlation with zero lag at
// index N-1: t[k] = (k-(N-1))*dt and n[k] = N-|k-(N-1)|.
py::object lagAxis(const py::object& np, size_t count, size_t zero, handle dt) {
    // With count 5, zero 2 and dt 0.5 this is [0, 0.5, 1, 1.5, 2] - 1, so the lags run from -1 to
    // 1.
    return sub(mul(np.attr("arange")(count), dt), mul(py::int_(zero), dt));
}
py::object overlapCount(const py::object& np, size_t N) {
    // The falling half: N = 4 gives 3, 2, 1 here and 1, 2, 3, 4 below, 2N-1 values together. N = 0
    // is split off because the unsigned N - 1 would wrap.
    py::object n1 = N > 0 ? sub(py::int_(N - 1), np.attr("arange")(N - 1)) : np.attr("arange")(0);
    return np.attr("append")(add(py::int_(1), np.attr("arange")(N)), n1);
}

// Returns (lags, correlation) of the first N samples. With st 0 the raw sums are returned;
// otherwise each lag is divided by its overlap and the whole by its largest value.
py::object doCorr(Call& c, handle Fs, handle N, handle x1, handle y1, handle st) {
    py::object np = c.g("np");
    py::object x = firstN(dsp::sampleArray(c, x1, "x1"), N), y = firstN(dsp::sampleArray(c, y1, "y1"), N);
    py::object dt = div(py::float_(1.0), Fs);
    size_t Nx = py::len(x), Ny = py::len(y);
    py::object cc = dsp::fullCorrelation(c, x, y);
    // In full mode x and y line up at index Ny-1, which gets lag 0.
    py::object tt = lagAxis(np, py::len(cc), Ny > 0 ? Ny - 1 : 0, dt);
    if (eq(st, py::int_(0))) return py::make_tuple(tt, cc);
    // overlapCount gives 2*Nx-1 values and cc has Nx+Ny-1, so when Nx is above 1, Ny must equal it
    // or numpy refuses the division.
    py::object cc1 = div(cc, overlapCount(np, Nx));
    cc1 = div(cc1, dsp::largest(c, cc1));
    return py::make_tuple(tt, cc1);
}

// Cross-spectrum of x and y over the power spectrum of x. Returns (frequencies, magnitude, phase
// in degrees); both csd calls need the same Fs and nfft so that their bins match.
py::object tfEstimate(Call& c, handle Fs, handle xs, handle ys, handle nfft) {
    py::object csd = c.g("signal").attr("csd"), np = c.g("np");
    py::object x = dsp::sampleArray(c, xs, "x"), y = dsp::sampleArray(c, ys, "y");
    py::tuple xy = csd(x, y, Fs, "nperseg"_a = nfft);
    py::tuple xx = csd(x, x, Fs, "nperseg"_a = nfft);
    py::object H = div(xy[1], xx[1]);
    py::object P = mul(np.attr("angle")(H), div(py::int_(180), np.attr("pi")));
    return py::make_tuple(xx[0], np.attr("abs")(H), P);
}

// Real cepstrum: inverse FFT of the log magnitude spectrum, y being cut or zero-padded to N. A bin
// of magnitude 0 turns into -inf in the log and makes the result non-finite.
py::object ceps(Call& c, handle N, handle y) {
    dsp::boundSamples(N, "ceps: N", 64, 4194304);  // two complex spectra of N points
    py::object np = c.g("np");
    py::object s = np.attr("fft").attr("fft")(dsp::sampleArray(c, y, "y"), "n"_a = N);
    return np.attr("fft").attr("ifft")(np.attr("log")(np.attr("abs")(s))).attr("real");
}

py::object winFunction(Call& c, handle winT, handle N) {
    py::object windows = c.g("signal").attr("windows");
    struct Row {
        const char* name;
        double factor;
    };
    // The order is the numbering: winT 3 reads rows[2], hamming times 1.852. winT 0 has no row and
    // gives ones.
    static const Row rows[] = {
        {"bartlett", 2}, {"hann", 2}, {"hamming", 1.852}, {"blackman", 2.381}, {"flattop", 4.545}};
    dsp::boundSamples(N, "winFunction: N", 24);
    if (eq(winT, py::int_(0))) return c.g("np").attr("ones")(N);
    for (int i = 0; i < 5; ++i) {
        if (!eq(winT, py::int_(i + 1))) continue;
        py::object w = windows.attr(rows[i].name)(N);
        // The first two windows are multiplied by the integer 2 written here, not by their factor
        // field; a change of scale there has to be made on this line.
        return i < 2 ? mul(w, py::int_(2)) : mul(w, py::float_(rows[i].factor));
    }
    raise(PyExc_UnboundLocalError, "local variable 'w' referenced before assignment");
}

}  // namespace

VX_DEFINE(vexaDSP, doCorr) {
    m.def("doCorr", doCorr,
          {vx::P("Fs").rate(), vx::P("N").count(1), vx::dsp::complexSamples("x1"), vx::dsp::complexSamples("y1"),
           vx::P("st", 1).number()});
}
VX_DEFINE(vexaDSP, tfEstimate) {
    m.def("tfEstimate", tfEstimate,
          {vx::P("Fs").rate(), vx::dsp::complexSamples("x"), vx::dsp::complexSamples("y"),
           vx::P("nfft").count(1, 1 << 24)});
}
VX_DEFINE(vexaDSP, ceps) { m.def("ceps", ceps, {vx::P("N").count(1, 4194304), vx::dsp::complexSamples("y")}); }
VX_DEFINE(vexaDSP, winFunction) {
    m.def("winFunction", winFunction, {vx::P("winT").oneOf({0, 1, 2, 3, 4, 5}), vx::P("N").size(0, 1 << 24)});
}
