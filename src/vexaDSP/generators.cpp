// Signal generators: sine, square, sawtooth, noise, chirp, the four-way
// generator, the ADSR envelope and the Lorenz trajectory.
#include "../core/ndbuf.h"
#include "../core/shared.h"
#include "../kernels/lorenz.h"

using namespace pybind11::literals;

namespace {

using vx::add;
using vx::div;
using vx::mul;
using vx::sub;

[[noreturn]] void unbound(const char* name) {
    vx::raise(PyExc_UnboundLocalError,
              std::string("cannot access local variable '") + name + "' where it is not associated with a value");
}

// t = arange(N) * (1.0 / Fs)
py::object timeAxis(py::object np, py::handle N, py::handle Fs) {
    py::object dt = div(py::float_(1.0), Fs);
    return mul(np.attr("arange")(N), dt);
}

// ((2 * pi) * F) * t + (P * pi) / 180
py::object phase(py::object np, py::handle F, py::handle t, py::handle P) {
    py::object pi = np.attr("pi");
    return add(mul(mul(mul(py::int_(2), pi), F), t), div(mul(P, pi), py::int_(180)));
}

// sinWave(N, Fs, F, A, P) and sinGenerator(Fs, N, A, F, P)
py::object sine(vx::Args& a, py::handle N, py::handle Fs, py::handle F, py::handle A, py::handle P) {
    py::object np = a.g("np");
    py::object t = timeAxis(np, N, Fs);
    py::object y = mul(A, np.attr("sin")(phase(np, F, t, P)));
    return py::make_tuple(t, y);
}

py::object sinWave(vx::Args& a) { return sine(a, a[0], a[1], a[2], a[3], a[4]); }
py::object sinGenerator(vx::Args& a) { return sine(a, a[1], a[0], a[3], a[2], a[4]); }

py::object squareGenerator(vx::Args& a) {
    py::object np = a.g("np");
    py::object t = timeAxis(np, a[1], a[0]);
    py::object y = mul(a[2], a.g("signal").attr("square")(phase(np, a[3], t, a[4]), a[5]));
    return py::make_tuple(t, y);
}

py::object sawtoothGenerator(vx::Args& a) {
    py::object np = a.g("np");
    py::object t = timeAxis(np, a[1], a[0]);
    py::object y = mul(a[2], a.g("signal").attr("sawtooth")(phase(np, a[3], t, a[4]), a[5]));
    return py::make_tuple(t, y);
}

py::object noiseGenerator(vx::Args& a) {
    py::object np = a.g("np");
    py::object t = timeAxis(np, a[1], a[0]);
    py::object y = mul(mul(a[2], py::float_(0.333333)), np.attr("random").attr("randn")(a[1]));
    return py::make_tuple(t, y);
}

py::object chirpGenerator(vx::Args& a) {
    py::object np = a.g("np");
    py::handle Fs = a[0], N = a[1], A = a[2], f1 = a[3], f2 = a[4], k = a[5];
    py::object dt = div(py::float_(1.0), Fs);
    py::object TT = mul(N, dt);
    py::object t = mul(np.attr("arange")(N), dt);
    const char* s = nullptr;
    if (vx::eq(k, py::int_(0))) s = "linear";
    if (vx::eq(k, py::int_(1))) s = "quadratic";
    if (vx::eq(k, py::int_(2))) s = "logarithmic";
    if (vx::eq(k, py::int_(3))) s = "hyperbolic";
    if (!s) unbound("s");
    py::object y = a.g("signal").attr("chirp")(t, f1, TT, f2, "method"_a = s);
    return py::make_tuple(t, mul(y, A));
}

py::object signalGenerator(vx::Args& a) {
    py::object np = a.g("np");
    py::handle mtype = a[0], Fs = a[1], N = a[2], mAmp = a[3], mFre = a[4], mPha = a[5];
    py::object dt = div(py::float_(1.0), Fs);
    py::object t = mul(np.attr("arange")(N), dt);
    py::object pi = np.attr("pi");
    py::object p2 = mul(py::int_(2), pi);
    py::object angle = div(pi, py::int_(180));
    py::object phi = add(mul(mul(p2, mFre), t), mul(mPha, angle));
    py::object data;
    if (vx::eq(mtype, py::int_(0))) data = mul(mAmp, np.attr("sin")(phi));
    if (vx::eq(mtype, py::int_(1))) data = mul(mAmp, a.g("signal").attr("square")(phi));
    if (vx::eq(mtype, py::int_(2))) data = mul(mAmp, a.g("signal").attr("sawtooth")(phi, py::float_(0.5)));
    if (vx::eq(mtype, py::int_(3))) data = mul(mul(py::float_(0.3333), mAmp), np.attr("random").attr("randn")(N));
    if (!data) unbound("data");
    return py::make_tuple(t, data);
}

py::object ADSREnvelop(vx::Args& a) {
    py::object np = a.g("np");
    py::handle N = a[0];
    py::float_ hundred(100.0);
    py::object sA = div(a[1], hundred), sD = div(a[2], hundred), sS = div(a[3], hundred);
    py::object N1 = vx::pyInt(mul(N, sA)), N2 = vx::pyInt(mul(N, sD)), N3 = vx::pyInt(mul(N, sS));
    py::object N4 = sub(sub(sub(N, N1), N2), N3);
    py::object arange = np.attr("arange");
    py::object A1 = div(mul(py::float_(0.9), arange(N1)), N1);
    py::object A2 = sub(py::float_(0.9), div(mul(py::float_(0.1), arange(N2)), N2));
    py::object A3 = mul(py::float_(0.8), np.attr("ones")(N3));
    py::object A4 = sub(py::float_(0.8), div(mul(py::float_(0.8), arange(N4)), N4));
    py::object cat = np.attr("concatenate");
    py::object A12 = cat(py::make_tuple(A1, A2));
    py::object A34 = cat(py::make_tuple(A3, A4));
    return cat(py::make_tuple(A12, A34));
}

py::object lorenzAttractor(vx::Args& a) {
    py::object np = a.g("np");
    const long steps = 10000;
    py::object xs = np.attr("empty")(steps + 1), ys = np.attr("empty")(steps + 1), zs = np.attr("empty")(steps + 1);
    {
        vx::DoubleArray x(xs), y(ys), z(zs);
        x.data()[0] = 0.0;
        y.data()[0] = 1.0;
        z.data()[0] = 1.05;
        vx::kern::lorenz(x.data(), y.data(), z.data(), steps);
    }
    return py::make_tuple(xs, ys, zs);
}

}  // namespace

VX_DEFINE(vexaDSP, ADSREnvelop) {
    m.def("ADSREnvelop", ADSREnvelop, {"N", {"A", 20}, {"D", 5}, {"S", 40}, {"R", 35}});
}
VX_DEFINE(vexaDSP, chirpGenerator) { m.def("chirpGenerator", chirpGenerator, {"Fs", "N", "A", "f1", "f2", "k"}); }
VX_DEFINE(vexaDSP, noiseGenerator) { m.def("noiseGenerator", noiseGenerator, {"Fs", "N", "A"}); }
VX_DEFINE(vexaDSP, sawtoothGenerator) {
    m.def("sawtoothGenerator", sawtoothGenerator, {"Fs", "N", "A", "F", "P", "d"});
}
VX_DEFINE(vexaDSP, squareGenerator) { m.def("squareGenerator", squareGenerator, {"Fs", "N", "A", "F", "P", "duty"}); }
VX_DEFINE(vexaDSP, sinGenerator) { m.def("sinGenerator", sinGenerator, {"Fs", "N", "A", "F", "P"}); }
VX_DEFINE(vexaDSP, lorenzAttractor) { m.def("lorenzAttractor", lorenzAttractor, {}); }
VX_DEFINE(vexaDSP, sinWave) { m.def("sinWave", sinWave, {"N", "Fs", "F", "A", "P"}); }
VX_DEFINE(vexaDSP, signalGenerator) {
    m.def("signalGenerator", signalGenerator, {"mtype", "Fs", "N", "mAmp", "mFre", "mPha"});
}
