// Correlation, transfer-function estimate, cepstrum and windows: doCorr,
// tfEstimate, ceps, winFunction.
#include "../core/ndbuf.h"

namespace {

using namespace vx;
using namespace pybind11::literals;

py::object head(py::handle seq, py::handle N) { return seq[py::slice(py::none(), N, py::none())]; }

// The lag axis and the overlap count of a full correlation with zero lag at
// index N-1: t[k] = (k-(N-1))*dt and n[k] = N-|k-(N-1)|.
py::object lagAxis(py::object np, size_t count, size_t zero, py::handle dt) {
    return sub(mul(np.attr("arange")(count), dt), mul(py::int_(zero), dt));
}
py::object overlapCount(py::object np, size_t N) {
    py::object n1 = N > 0 ? sub(py::int_(N - 1), np.attr("arange")(N - 1)) : np.attr("arange")(0);
    return np.attr("append")(add(py::int_(1), np.attr("arange")(N)), n1);
}

py::object doCorr(Args& a) {
    py::object np = a.g("np");
    py::object x = head(a[2], a[1]), y = head(a[3], a[1]);
    py::object dt = div(py::float_(1.0), a[0]);
    size_t N = py::len(x), Ny = py::len(y);
    py::object cc = np.attr("correlate")(x, y, "full");
    py::object tt = lagAxis(np, py::len(cc), Ny > 0 ? Ny - 1 : 0, dt);
    if (eq(a[4], py::int_(0))) return py::make_tuple(tt, cc);
    py::object cc1 = div(cc, overlapCount(np, N));
    cc1 = div(cc1, builtin("max")(cc1));
    return py::make_tuple(tt, cc1);
}

py::object tfEstimate(Args& a) {
    py::object csd = a.g("signal").attr("csd"), np = a.g("np");
    py::tuple xy = csd(a[1], a[2], a[0], "nperseg"_a = a[3]);
    py::tuple xx = csd(a[1], a[1], a[0], "nperseg"_a = a[3]);
    py::object H = div(xy[1], xx[1]);
    py::object P = mul(np.attr("angle")(H), div(py::int_(180), np.attr("pi")));
    return py::make_tuple(xx[0], np.attr("abs")(H), P);
}

py::object ceps(Args& a) {
    py::object np = a.g("np");
    py::object s = np.attr("fft").attr("fft")(a[1], "n"_a = a[0]);
    return np.attr("fft").attr("ifft")(np.attr("log")(np.attr("abs")(s))).attr("real");
}

py::object winFunction(Args& a) {
    py::handle winT = a[0], N = a[1];
    py::object windows = a.g("signal").attr("windows");
    struct Row {
        const char* name;
        double factor;
    };
    static const Row rows[] = {{"bartlett", 2}, {"hann", 2}, {"hamming", 1.852}, {"blackman", 2.381}, {"flattop", 4.545}};
    if (eq(winT, py::int_(0))) return a.g("np").attr("ones")(N);
    for (int i = 0; i < 5; ++i) {
        if (!eq(winT, py::int_(i + 1))) continue;
        py::object w = windows.attr(rows[i].name)(N);
        return i < 2 ? mul(w, py::int_(2)) : mul(w, py::float_(rows[i].factor));
    }
    raise(PyExc_UnboundLocalError, "local variable 'w' referenced before assignment");
}

}  // namespace

VX_DEFINE(vexaDSP, doCorr) { m.def("doCorr", doCorr, {"Fs", "N", "x1", "y1", {"st", 1}}); }
VX_DEFINE(vexaDSP, tfEstimate) { m.def("tfEstimate", tfEstimate, {"Fs", "x", "y", "nfft"}); }
VX_DEFINE(vexaDSP, ceps) { m.def("ceps", ceps, {"N", "y"}); }
VX_DEFINE(vexaDSP, winFunction) { m.def("winFunction", winFunction, {"winT", "N"}); }
