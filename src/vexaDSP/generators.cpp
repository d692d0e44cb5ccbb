// Signal generators: sine, square, sawtooth, noise, chirp, the four-way
// generator, the ADSR envelope and the Lorenz trajectory.
#include "../kernels/lorenz.h"
#include "numbers.h"
#include "waveform.h"

namespace vx::dsp {

// Returns a null object when kind matches none of the four, so the caller must test the result
// before using it. The inputs are callables, called only in the chosen branch: noise never asks
// for the phase, nor the other kinds for the count. The phase is in radians.
py::object waveform(const Call& c, py::handle kind, const WaveInputs& in) {
    py::object data;
    if (eq(kind, py::int_(0))) data = mul(in.amp(), c.g("np").attr("sin")(in.phase()));
    if (eq(kind, py::int_(1))) data = mul(in.amp(), c.g("signal").attr("square")(in.phase()));
    // A width of 0.5 makes the sawtooth rise and fall for equal times, which is a triangle.
    if (eq(kind, py::int_(2))) data = mul(in.amp(), c.g("signal").attr("sawtooth")(in.phase(), py::float_(0.5)));
    if (eq(kind, py::int_(3)))
        data = mul(mul(py::float_(0.3333), in.amp()), c.g("np").attr("random").attr("randn")(in.count()));
    return data;
}

}  // namespace vx::dsp

namespace {

using namespace vx;
using namespace vx::dsp;
using namespace pybind11::literals;
using py::handle;

// A kind number that selects nothing: the UnboundLocalError the unset local
// would give, in words.
[[noreturn]] void noKind(const char* where, const char* arg, const char* kinds, handle got) {
    // repr keeps the quotes of a text, so '1' can be told from 1 in the message.
    raise(PyExc_UnboundLocalError,
          std::string(where) + ": " + arg + " must be " + kinds + ", not " + std::string(py::repr(got)));
}

// The bound of a generated signal of N samples (the time axis, the phase and
// the signal, float64 each).
void boundSignal(handle N, const char* what) { boundSamples(N, std::string(what) + ": N", 24); }

// t = arange(N) * (1.0 / Fs)
py::object timeAxis(const py::object& np, handle N, handle Fs, const char* what) {
    // Has to come before arange, so that too large an N is refused before its memory is taken.
    boundSignal(N, what);
    py::object dt = div(py::float_(1.0), Fs);
    return mul(np.attr("arange")(N), dt);
}

// ((2 * pi) * F) * t + (P * pi) / 180
py::object phase(const py::object& np, handle F, handle t, handle P) {
    py::object pi = np.attr("pi");
    // P is in degrees: 90 adds pi/2. F is in cycles per unit of t.
    return add(mul(mul(mul(py::int_(2), pi), F), t), div(mul(P, pi), py::int_(180)));
}

// sinWave(N, Fs, F, A, P) and sinGenerator(Fs, N, A, F, P)
py::object sine(const Call& c, const char* what, handle N, handle Fs, handle F, handle A, handle P) {
    // Shared body of the two sine functions; what is the name shown in error messages. A is
    // multiplied in by numpy's rules, so a scalar scales the whole signal and an array of N values
    // shapes it sample by sample.
    py::object np = c.g("np");
    py::object t = timeAxis(np, N, Fs, what);
    py::object y = mul(A, np.attr("sin")(phase(np, F, t, P)));
    return py::make_tuple(t, y);
}

py::object sinWave(Call& c, handle N, handle Fs, handle F, handle A, handle P) {
    return sine(c, "sinWave", N, Fs, F, A, P);
}
// Takes its arguments in another order than sinWave and sine. They are all handles, so the
// compiler would not notice a swap.
py::object sinGenerator(Call& c, handle Fs, handle N, handle A, handle F, handle P) {
    return sine(c, "sinGenerator", N, Fs, F, A, P);
}

// squareGenerator and sawtoothGenerator: A * signal.<shape>(phase, shape parameter)
py::object shaped(const Call& c, const char* shape, const char* what, handle Fs, handle N, handle A, handle F, handle P,
                  handle k) {
    // shape names the scipy.signal function, and k is its second argument: the duty cycle for
    // square, the width of the rising part for sawtooth.
    py::object np = c.g("np");
    py::object t = timeAxis(np, N, Fs, what);
    py::object y = mul(A, c.g("signal").attr(shape)(phase(np, F, t, P), k));
    return py::make_tuple(t, y);
}

// duty is the fraction of a period spent at +A: 0.25 gives a quarter at +A and the rest at -A.
py::object squareGenerator(Call& c, handle Fs, handle N, handle A, handle F, handle P, handle duty) {
    return shaped(c, "square", "squareGenerator", Fs, N, A, F, P, duty);
}

// d is the fraction of a period spent rising: 1 gives a rising ramp, 0.5 a triangle, 0 a falling
// ramp.
py::object sawtoothGenerator(Call& c, handle Fs, handle N, handle A, handle F, handle P, handle d) {
    return shaped(c, "sawtooth", "sawtoothGenerator", Fs, N, A, F, P, d);
}

// Normally distributed noise whose standard deviation is about a third of A, so single samples can
// exceed A. It draws from numpy's global random state, and np.random.seed makes it repeatable.
py::object noiseGenerator(Call& c, handle Fs, handle N, handle A) {
    py::object np = c.g("np");
    py::object t = timeAxis(np, N, Fs, "noiseGenerator");
    py::object y = mul(mul(A, py::float_(0.333333)), np.attr("random").attr("randn")(N));
    return py::make_tuple(t, y);
}

py::object chirpGenerator(Call& c, handle Fs, handle N, handle A, handle f1, handle f2, handle k) {
    py::object np = c.g("np");
    py::object dt = div(py::float_(1.0), Fs);
    // The time at which the sweep reaches f2, one step after the last sample: N = 1000 at Fs =
    // 1000 gives 1.0, while t ends at 0.999.
    py::object TT = mul(N, dt);
    boundSignal(N, "chirpGenerator");
    py::object t = mul(np.attr("arange")(N), dt);
    const char* s = nullptr;
    if (eq(k, py::int_(0))) s = "linear";
    if (eq(k, py::int_(1))) s = "quadratic";
    if (eq(k, py::int_(2))) s = "logarithmic";
    if (eq(k, py::int_(3))) s = "hyperbolic";
    if (!s) noKind("chirpGenerator", "k", "0 (linear), 1 (quadratic), 2 (logarithmic) or 3 (hyperbolic)", k);
    // scipy's chirp is a cosine, so the signal starts at A and not at 0. The logarithmic sweep
    // needs f1 and f2 nonzero and of the same sign, the hyperbolic one needs both nonzero; scipy
    // raises ValueError otherwise.
    py::object y = c.g("signal").attr("chirp")(t, f1, TT, f2, "method"_a = s);
    return py::make_tuple(t, mul(y, A));
}

// One entry for four signal kinds: builds the time axis and the phase, then lets waveform choose
// by mtype. Returns (t, samples).
py::object signalGenerator(Call& c, handle mtype, handle Fs, handle N, handle mAmp, handle mFre, handle mPha) {
    py::object np = c.g("np");
    py::object dt = div(py::float_(1.0), Fs);
    boundSignal(N, "signalGenerator");
    py::object t = mul(np.attr("arange")(N), dt);
    py::object pi = np.attr("pi");
    py::object p2 = mul(py::int_(2), pi);
    // pi/180 is formed first and then multiplied by mPha, whereas phase() multiplies before it
    // divides. The last bits can differ, so sharing that helper could change results slightly.
    py::object angle = div(pi, py::int_(180));
    py::object phi = add(mul(mul(p2, mFre), t), mul(mPha, angle));
    // The phase callable refers to the local phi, so these inputs must not outlive this call.
    py::object data = waveform(c, mtype,
                               {[&] { return py::reinterpret_borrow<py::object>(mAmp); },
                                [&] { return py::reinterpret_borrow<py::object>(N); }, [&] { return phi; }});
    if (!data) noKind("signalGenerator", "mtype", "0 (sine), 1 (square), 2 (triangle) or 3 (noise)", mtype);
    return py::make_tuple(t, data);
}

// Envelope of N values in four parts: a rise from 0 towards 0.9, a fall to 0.8, a level stretch at
// 0.8 and a fall towards 0. A, D and S are percentages of N; R has no effect, since the last part
// takes the samples left over.
py::object ADSREnvelop(Call& c, handle N, handle A, handle D, handle S, [[maybe_unused]] handle R) {
    py::object np = c.g("np");
    py::float_ hundred(100.0);
    py::object sA = div(A, hundred), sD = div(D, hundred), sS = div(S, hundred);
    // Fractions are cut off and end up in the last part, which keeps the total at N: N = 10 with
    // the defaults gives 2, 0 and 4, leaving 4.
    py::object N1 = pyInt(mul(N, sA)), N2 = pyInt(mul(N, sD)), N3 = pyInt(mul(N, sS));
    py::object N4 = sub(sub(sub(N, N1), N2), N3);
    boundSignal(N, "ADSREnvelop");
    // Shares of 50, 30 and 40 of N = 10 make 5 + 3 + 4 = 12 and leave -2. arange would turn that
    // into an empty part, and the envelope would come out with 12 values.
    if (lt(N4, py::int_(0)))  // the release takes what is left: the others must fit into N
        raise(PyExc_ValueError, "ADSREnvelop: A, D and S must share at most N (" + std::string(pyStr(N)) +
                                    ") samples, not " + std::string(pyStr(N1)) + " + " + std::string(pyStr(N2)) +
                                    " + " + std::string(pyStr(N3)));
    py::object arange = np.attr("arange");
    // Each ramp stops one step short of its goal, where the next part begins, so no value is
    // doubled: N1 = 20 ends at 0.855 and the fall starts at 0.9. A part of length 0 is an empty
    // array divided by 0, which stays empty.
    py::object A1 = div(mul(py::float_(0.9), arange(N1)), N1);
    // N2 = 5 gives 0.9, 0.88, 0.86, 0.84, 0.82.
    py::object A2 = sub(py::float_(0.9), div(mul(py::float_(0.1), arange(N2)), N2));
    py::object A3 = mul(py::float_(0.8), np.attr("ones")(N3));
    py::object A4 = sub(py::float_(0.8), div(mul(py::float_(0.8), arange(N4)), N4));
    py::object cat = np.attr("concatenate");
    py::object A12 = cat(py::make_tuple(A1, A2));
    py::object A34 = cat(py::make_tuple(A3, A4));
    return cat(py::make_tuple(A12, A34));
}

// Takes no arguments and returns x, y and z of one fixed trajectory as three float64 arrays of
// 10001 points.
py::object lorenzAttractor(Call& c) {
    const long steps = 10000;
    F64Out x = newF64(c, steps + 1, "empty");
    F64Out y = newF64(c, steps + 1, "empty");
    F64Out z = newF64(c, steps + 1, "empty");
    // np.empty leaves the memory unset, so the starting point has to be written at index 0 before
    // the kernel runs.
    x.p[0] = 0.0;
    y.p[0] = 1.0;
    z.p[0] = 1.05;
    c.kernel(steps, [&] { kern::lorenz(x.p, y.p, z.p, steps); });
    return py::make_tuple(x.array(), y.array(), z.array());
}

}  // namespace

// The defaults add up to 100, so R = 35 agrees with what A, D and S leave over; another R is
// accepted but changes nothing.
VX_DEFINE(vexaDSP, ADSREnvelop) {
    m.def("ADSREnvelop", ADSREnvelop,
          {vx::P("N").atLeast(1), vx::P("A", 20).atLeast(0), vx::P("D", 5).atLeast(0), vx::P("S", 40).atLeast(0),
           vx::P("R", 35).atLeast(0)});
}
VX_DEFINE(vexaDSP, chirpGenerator) {
    m.def("chirpGenerator", chirpGenerator,
          {vx::P("Fs").rate(), vx::P("N").atLeast(1), vx::P("A").array(), vx::P("f1").number(), vx::P("f2").number(),
           vx::P("k").oneOf({0, 1, 2, 3})});
}
VX_DEFINE(vexaDSP, noiseGenerator) {
    m.def("noiseGenerator", noiseGenerator, {vx::P("Fs").rate(), vx::P("N").size(0, 1 << 24), vx::P("A").array()});
}
VX_DEFINE(vexaDSP, sawtoothGenerator) {
    m.def("sawtoothGenerator", sawtoothGenerator,
          {vx::P("Fs").rate(), vx::P("N").atLeast(0), vx::P("A").array(), vx::P("F").number(), vx::P("P").number(),
           vx::P("d").number()});
}
VX_DEFINE(vexaDSP, squareGenerator) {
    m.def("squareGenerator", squareGenerator,
          {vx::P("Fs").rate(), vx::P("N").atLeast(0), vx::P("A").array(), vx::P("F").number(), vx::P("P").number(),
           vx::P("duty").number()});
}
VX_DEFINE(vexaDSP, sinGenerator) {
    m.def("sinGenerator", sinGenerator,
          {vx::P("Fs").rate(), vx::P("N").atLeast(0), vx::P("A").array(), vx::P("F").number(), vx::P("P").number()});
}
VX_DEFINE(vexaDSP, lorenzAttractor) { m.def("lorenzAttractor", lorenzAttractor, {}, vx::nogil(vx::kNoGilSize)); }
VX_DEFINE(vexaDSP, sinWave) {
    m.def("sinWave", sinWave,
          {vx::P("N").atLeast(0), vx::P("Fs").rate(), vx::P("F").number(), vx::P("A").array(), vx::P("P").number()});
}
// The numbers allowed for mtype repeat the ones waveform tests. A new kind has to be added in both
// places and in the text given to noKind.
VX_DEFINE(vexaDSP, signalGenerator) {
    m.def("signalGenerator", signalGenerator,
          {vx::P("mtype").oneOf({0, 1, 2, 3}), vx::P("Fs").rate(), vx::P("N").atLeast(0), vx::P("mAmp").array(),
           vx::P("mFre").number(), vx::P("mPha").number()});
}
