// QvTester: the virtual device under test.  It holds a transfer function in s
// (deg 0) or a chain of masses (a VibeSystem, deg > 0), finds its resonances,
// builds its own excitation (impulse, step, chirp, noise) and pushes every
// simulated excitation and response to its two callback lists.  A new system,
// its resonances and the simulation of its own excitation are computed first
// and stored together; a simulation is computed first and stored only when it
// succeeded.
#include "../core/convert.h"
#include "blocks.h"
#include "numbers.h"
#include "tfexpr.h"
#include "vibration.h"

#include <algorithm>
#include <string>

using namespace pybind11::literals;
using py::handle;
using vx::Call;
using vx::dsp::store;

// This file's own names, apart from those of the files built with it.
namespace unit_QvTester {

namespace {

py::object neg(handle x) { return vx::check(PyNumber_Negative(x.ptr())); }

py::object matrix(Call& c, std::initializer_list<std::initializer_list<py::object>> rows) {
    py::list m;
    for (const auto& r : rows) {
        py::list row;
        for (const py::object& v : r) row.append(v);
        m.append(row);
    }
    return c.g("np").attr("array")(m);
}

// The simulation (lsim) steps through the samples in Python: about 5 us a
// sample plus about 1 ns per square of the system's order, measured
// (bench/bench_bounds.py).  Setting a chain up (its eigenvalues, the
// resonance search, the simulation's discretisation) takes about 100 ns per
// cube of its order (a chain of 100 masses, order 200: about 0.5 s).  The
// work, samples x (kStepCost + order^2), plus kSetupCost x order^3 for a
// chain, is bounded so that the largest system and simulation accepted take
// about a second (200 000 samples at order 1, 22 000 at order 200; a chain of
// at most 107 masses).
constexpr double kStepCost = 5000;
constexpr double kSetupCost = 100;
constexpr double kMaxWork = 1e9;

// The order of the state a simulation steps: twice the degrees of freedom of
// a chain, the degree of a transfer function.  -1 without a system.
double order(Call& c, handle deg, handle sys) {
    if (vx::gt(deg, py::int_(0))) return 2 * py::cast<double>(sys.attr("n"));
    if (!vx::hasattr(sys, "den")) return -1;
    py::object size = c.g("np").attr("size");
    return std::max(py::cast<double>(size(sys.attr("num"))), py::cast<double>(size(sys.attr("den")))) - 1;
}

// Refuses (ValueError) a system of order k (a chain: with its set-up),
// simulated over n samples, beyond the work bound.  A count that is no number
// is left to the simulation.
void checkOrder(const std::string& where, double k, handle n, bool chain) {
    PyObject* f = PyNumber_Float(n.ptr());
    if (!f) {
        vx::dropException();
        return;
    }
    double samples = std::max(0.0, PyFloat_AS_DOUBLE(f));
    Py_DECREF(f);
    double setup = chain ? kSetupCost * k * k * k : 0;
    if (!(samples * (kStepCost + k * k) + setup > kMaxWork)) return;
    std::string system = "a system of order " + std::to_string(static_cast<long long>(k));
    if (setup > kMaxWork) vx::raise(PyExc_ValueError, where + ": " + system + " is more than about a second to set up");
    long most = static_cast<long>((kMaxWork - setup) / (kStepCost + k * k));
    vx::raise(PyExc_ValueError, where + ": " + std::string(vx::pyStr(n)) + " samples of " + system +
                                    " are more than about a second of simulation (at most " + std::to_string(most) +
                                    ")");
}

void checkWork(Call& c, handle deg, handle sys, handle n) {
    double k = order(c, deg, sys);
    if (k >= 0) checkOrder(c.where(), k, n, vx::gt(deg, py::int_(0)));
}

// The number of samples of t, or None when it has no length.
py::object lengthOf(handle t) {
    Py_ssize_t n = PyObject_Length(t.ptr());
    if (n < 0) {
        vx::dropException();
        return py::none();
    }
    return py::int_(n);
}

// The system a constructor with msys 0, and setHS without a text, build.
constexpr const char* kDefaultText = "1/(20*s+1)";

struct Resonances {
    py::object maxF, minF, Fs;
};
struct Simulation {
    py::object Fs, F, tout, yout;
};

// The peaks that rise above their surroundings (scipy's prominence, on the
// linear magnitude mag) by more than kRisen of their height, and the infinite
// ones (an undamped resonance on the grid): a smaller rise is the rounding of
// a flat response, no resonance.
constexpr double kRisen = 1e-9;
py::object risen(Call& c, const py::object& peaks, const py::object& mag) {
    if (py::len(peaks) == 0) return peaks;
    py::object np = c.g("np");
    py::object prom = vx::dsp::unpack(c.g("signal").attr("peak_prominences")(mag, peaks), 3)[0];
    py::object level = np.attr("absolute")(np.attr("asarray")(mag)[peaks]);
    py::object keep = np.attr("greater")(prom, vx::mul(py::float_(kRisen), level));
    return peaks[np.attr("logical_or")(keep, np.attr("isinf")(level))];
}

// Resonances: the peaks of |H| of degree of freedom 0 (chain) or of the
// transfer function on 2048 points from 1e-3 to 1e4 rad/s.
Resonances resonances(Call& c, handle deg, handle sys) {
    py::object np = c.g("np"), f, curve;
    bool chain = vx::gt(deg, py::int_(0));
    if (chain) {
        std::vector<py::object> r = vx::dsp::unpack(sys.attr("getFreqResponse")(0, 0), 3);
        f = vx::div(r[0], py::int_(2));  // omega / pi, halved: Hz
        curve = r[1];
    } else {
        py::object omega = np.attr("logspace")(-3, 4, 2048);
        std::vector<py::object> r = vx::dsp::unpack(c.g("ct").attr("frequency_response")(sys, omega), 3);
        curve = r[0];
        f = vx::div(r[2], vx::mul(py::int_(2), np.attr("pi")));
    }
    py::object peaks = vx::dsp::unpack(c.g("signal").attr("find_peaks")(curve), 2)[0];
    peaks = risen(c, peaks, chain ? np.attr("power")(10.0, vx::div(curve, py::int_(20))) : curve);
    py::object maxF = py::int_(1), minF = py::int_(0);
    if (py::len(peaks) > 0) {
        py::object fp = f[peaks];
        maxF = np.attr("max")(fp);
        minF = np.attr("min")(fp);
        if (vx::eq(maxF, minF)) minF = py::int_(0);
    }
    return {maxF, minF, vx::mul(py::int_(10), maxF)};
}

// Refuses (ValueError naming where) an excitation type other than 0 to 3.
void excitationType(const std::string& where, handle mt) {
    for (long k = 0; k <= 3; ++k)
        if (vx::eq(mt, py::int_(k))) return;
    vx::raise(PyExc_ValueError,
              where + ": the excitation type mt must be 0, 1, 2 or 3, not " + std::string(vx::pyStr(mt)));
}

// The own excitation of type mt at N samples, with the rate and band of r.
std::pair<py::object, py::object> excitation(Call& c, handle N, const Resonances& r, handle mt) {
    py::object np = c.g("np");
    py::object t = vx::mul(np.attr("arange")(N), vx::div(py::float_(1.0), r.Fs)), F;
    if (vx::eq(mt, py::int_(0))) {
        F = np.attr("zeros")(N);
        F[py::int_(0)] = 1;
    } else if (vx::eq(mt, py::int_(1))) {
        F = np.attr("ones")(N);
    } else if (vx::eq(mt, py::int_(2))) {
        std::vector<py::object> g = vx::dsp::unpack(
            c.g("chirpGenerator")(r.Fs, N, 0.6, vx::mul(py::float_(0.1), r.minF), vx::mul(py::float_(1.5), r.maxF), 0),
            2);
        t = g[0];
        F = g[1];
    } else if (vx::eq(mt, py::int_(3))) {
        std::vector<py::object> g = vx::dsp::unpack(c.g("noiseGenerator")(r.Fs, N, 0.6), 2);
        t = g[0];
        F = g[1];
    } else {
        excitationType(c.where(), mt);
    }
    return {t, F};
}

// A simulation takes its rate from the second time value: fewer than two
// samples are refused (IndexError, as t[1] would) before anything changes.
void twoSamples(const std::string& where, const char* arg, handle v) {
    py::object n = lengthOf(v);
    if (!n.is_none() && vx::lt(n, py::int_(2)))
        vx::raise(PyExc_IndexError, where + ": " + arg + " must hold at least two samples (the rate is 1/t[1]), not " +
                                        std::string(vx::pyStr(n)));
}

// A force index that is no degree of freedom of the chain (0 to deg-1) is
// refused naming where.
void checkForce(const std::string& where, handle deg, handle P) {
    if (!vx::gt(deg, py::int_(0))) return;
    PyObject* k = PyNumber_Index(P.ptr());
    if (!k) {
        vx::dropException();
        vx::raise(PyExc_IndexError, where + ": the force index P must be an integer");
    }
    py::object idx = vx::check(k);
    if (vx::lt(idx, py::int_(0)) || vx::ge(idx, deg))
        vx::raise(PyExc_IndexError, where + ": the force index P must be a degree of freedom from 0 to " +
                                        std::string(py::str(vx::sub(deg, py::int_(1)))) + ", not " +
                                        std::string(py::str(idx)));
}

// The simulation of the excitation F on the time axis t, acting on degree of
// freedom P of a chain, made before anything is stored.
Simulation simulate(Call& c, const std::string& where, handle deg, handle sys, handle t, handle F, handle P) {
    twoSamples(where, "t", t);
    checkWork(c, deg, sys, lengthOf(t));
    checkForce(where, deg, P);
    Simulation s{vx::div(py::int_(1), t[py::int_(1)]), py::reinterpret_borrow<py::object>(F), {}, {}};
    if (vx::gt(deg, py::int_(0))) {
        s.yout = vx::dsp::unpack(sys.attr("getTimeResponse")(deg, P, t, F), 2)[1];
        s.tout = py::reinterpret_borrow<py::object>(t);
    } else {
        std::vector<py::object> r = vx::dsp::unpack(c.g("ct").attr("forced_response")(sys, t, F), 2);
        s.tout = r[0];
        s.yout = r[1];
    }
    return s;
}

void storeRun(handle self, const Simulation& s) {
    store(self, {{"Fs", s.Fs}, {"F", s.F}, {"tout", s.tout}, {"yout", s.yout}});
    self.attr("sendData")();
}

// The own excitation's length: a whole number (any integer kind, as every
// excitation type makes N samples), at least two (its rate is 1/t[1]).
void samplesN(Call& c, handle N) {
    vx::toSize(N, c.where() + ": N");
    if (vx::lt(N, py::int_(2)))
        vx::raise(PyExc_ValueError, c.where() + ": N (the samples of the own excitation) must be at least 2, not " +
                                        std::string(vx::pyStr(N)));
}

// The own excitation of type mt for the system (deg, sys) with resonances r, simulated.
Simulation ownRun(Call& c, handle self, handle deg, handle sys, const Resonances& r, handle mt) {
    py::object N = self.attr("N");
    samplesN(c, N);
    checkWork(c, deg, sys, N);
    auto [t, F] = excitation(c, N, r, mt);
    return simulate(c, c.where(), deg, sys, t, F, self.attr("forceP"));
}

// The resonances as stored by the last resonance search.
Resonances storedResonances(handle self) { return {self.attr("maxF"), self.attr("minF"), self.attr("Fs")}; }

// A built system with its deg: the resonance search and the own excitation's
// simulation are made first (one whose simulation of N samples is beyond the
// bound is refused before), then everything is stored and pushed.
void install(Call& c, handle self, py::object deg, py::object sys) {
    checkWork(c, deg, sys, self.attr("N"));
    Resonances r = resonances(c, deg, sys);
    Simulation s = ownRun(c, self, deg, sys, r, self.attr("mt"));
    store(self, {{"deg", deg}, {"sys", sys}, {"maxF", r.maxF}, {"minF", r.minF}, {"Fs", r.Fs}});
    storeRun(self, s);
}

// The systems msys chooses at construction: 0, 1 or 2 (any number kind that
// equals one); anything else is refused before anything is stored.
void systemChoice(Call& c, handle msys) {
    for (long k = 0; k <= 2; ++k)
        if (vx::eq(msys, py::int_(k))) return;
    vx::raise(PyExc_ValueError, c.where() +
                                    ": msys must be 0 (the transfer function 1/(20s+1)), 1 (a two-mass chain) "
                                    "or 2 (a three-mass chain), not " +
                                    std::string(vx::pyStr(msys)));
}

void init(Call& c, handle self, handle msys, handle N, handle mt, handle P) {
    systemChoice(c, msys);
    samplesN(c, N);
    excitationType(c.where(), mt);
    // the chosen system's work, refused in the constructor's name
    checkOrder(c.where(),
               vx::eq(msys, py::int_(0))   ? 1.0
               : vx::eq(msys, py::int_(1)) ? 4.0
                                           : 6.0,
               N, !vx::eq(msys, py::int_(0)));
    self.attr("s") = c.g("ct").attr("tf")("s");
    self.attr("msys") = msys;
    self.attr("mt") = mt;
    self.attr("N") = N;
    self.attr("forceP") = P;
    self.attr("deg") = 0;
    self.attr("sys") = 0;
    self.attr("F") = 0;
    self.attr("tout") = 0;
    self.attr("yout") = 0;
    self.attr("callBack") = py::list();
    self.attr("callBack1") = py::list();
    if (vx::eq(msys, py::int_(0)))
        self.attr("setHS")(kDefaultText);
    else if (vx::eq(msys, py::int_(1)))
        self.attr("setVIB2")();
    else
        self.attr("setVIB3")();
}

// Mass 0 tied to the ground by k0/c0, k1/c1 between masses 0 and 1, k2/c2
// between masses 1 and 2.
void setVIB3(Call& c, handle self, handle m0, handle m1, handle m2, handle c0, handle c1, handle c2, handle k0,
             handle k1, handle k2) {
    auto band = [&](handle a0, handle a1, handle a2) {
        return matrix(c, {{vx::add(a0, a1), neg(a1), py::int_(0)},
                          {neg(a1), vx::add(a1, a2), neg(a2)},
                          {py::int_(0), neg(a2), py::reinterpret_borrow<py::object>(a2)}});
    };
    auto o = [](handle h) { return py::reinterpret_borrow<py::object>(h); };
    py::object M = matrix(
        c, {{o(m0), py::int_(0), py::int_(0)}, {py::int_(0), o(m1), py::int_(0)}, {py::int_(0), py::int_(0), o(m2)}});
    install(c, self, py::int_(3), c.g("VibeSystem")(M, band(c0, c1, c2), band(k0, k1, k2)));
}

// Both masses tied to the ground: k0/c0 at mass 0, k2/c2 at mass 1, k1/c1 between them.
void setVIB2(Call& c, handle self, handle m0, handle m1, handle c0, handle c1, handle c2, handle k0, handle k1,
             handle k2) {
    auto band = [&](handle a0, handle a1, handle a2) {
        return matrix(c, {{vx::add(a0, a1), neg(a1)}, {neg(a1), vx::add(a1, a2)}});
    };
    auto o = [](handle h) { return py::reinterpret_borrow<py::object>(h); };
    py::object M = matrix(c, {{o(m0), py::int_(0)}, {py::int_(0), o(m1)}});
    install(c, self, py::int_(2), c.g("VibeSystem")(M, band(c0, c1, c2), band(k0, k1, k2)));
}

void setMCK(Call& c, handle self, handle deg_, handle M, handle C, handle K) {
    py::int_ deg = vx::toSize(deg_, "QvTester.setMCK: deg");
    Py_ssize_t n = PyObject_Length(M.ptr());  // the chain's size, checked before it is built
    if (n < 0)
        vx::dropException();
    else
        checkOrder(c.where(), 2.0 * double(n), self.attr("N"), true);
    py::object sys = c.g("VibeSystem")(M, C, K);
    if (!vx::eq(deg, sys.attr("n")))
        vx::raise(PyExc_ValueError, c.where() + ": deg must equal the size of the matrices (" +
                                        std::string(py::str(sys.attr("n"))) + "), not " + std::string(vx::pyStr(deg)));
    install(c, self, deg, sys);
}

// None (the default) is the default system, the constructor's for msys 0.
void setHS(Call& c, handle self, handle txt) {
    py::object ct = c.g("ct");
    py::object text = txt.is_none() ? py::str(kDefaultText) : py::reinterpret_borrow<py::object>(txt);
    py::object sys = vx::dsp::evalSystemText(text, self.attr("s"));
    if (PyLong_Check(sys.ptr()) || PyFloat_Check(sys.ptr())) {
        py::list n, d;
        n.append(sys);
        d.append(1);
        sys = ct.attr("tf")(n, d);
    }
    // A system that cannot be simulated (more zeros than poles) is refused here,
    // and so is one whose coefficients overflowed (1e300*1e300): every response NaN.
    py::object np = c.g("np");
    for (const char* part : {"num", "den"})
        if (!py::cast<bool>(np.attr("all")(np.attr("isfinite")(sys.attr(part)))))
            vx::raise(PyExc_ValueError, "system text: a coefficient of the system is beyond a float");
    auto degree = [&](const char* part) {
        py::object x = np.attr("ravel")(np.attr("asarray")(sys.attr(part), "dtype"_a = np.attr("float64")));
        return long(py::len(np.attr("trim_zeros")(x, "f"))) - 1;
    };
    const long zeros = degree("num"), poles = degree("den");
    if (zeros > poles)
        vx::raise(PyExc_ValueError, "system text: more zeros than poles (a numerator of degree " +
                                        std::to_string(zeros) + " over a denominator of degree " +
                                        std::to_string(poles) + "), which no simulation takes");
    ct.attr("forced_response")(sys, np.attr("array")(py::make_tuple(0.0, 1.0)), np.attr("zeros")(2));
    install(c, self, py::int_(0), sys);
}

void getH(Call& c, handle self) {
    Resonances r = resonances(c, self.attr("deg"), self.attr("sys"));
    store(self, {{"maxF", r.maxF}, {"minF", r.minF}, {"Fs", r.Fs}});
}

py::object getMaxF(handle self) { return self.attr("maxF"); }
py::object getMinF(handle self) { return self.attr("minF"); }
py::object getFs(handle self) { return self.attr("Fs"); }
py::object getSYS(handle self) { return self.attr("sys"); }

// Only the types 0 to 3 are taken, anything else refused before anything
// changes; the excitation is built and pushed again.
void setVSType(Call& c, handle self, handle v) {
    bool type = false;
    for (long k = 0; k <= 3; ++k) type = type || vx::eq(v, py::int_(k));
    if (!type)
        vx::raise(PyExc_ValueError,
                  c.qualname() + ": v must be an excitation type 0, 1, 2 or 3, not " + std::string(vx::pyStr(v)));
    samplesN(c, self.attr("N"));  // an N assigned that no excitation has: refused before the type changes
    checkWork(c, self.attr("deg"), self.attr("sys"), self.attr("N"));
    self.attr("mt") = v;
    self.attr("defaultData")();
}

void defaultData(Call& c, handle self) {
    storeRun(self, ownRun(c, self, self.attr("deg"), self.attr("sys"), storedResonances(self), self.attr("mt")));
}

void setValue2D(Call& c, handle self, handle t, handle F, handle P) {
    py::object force = vx::dsp::sampleArray(c, F, "F");
    storeRun(self, simulate(c, c.qualname(), self.attr("deg"), self.attr("sys"), t, force, P));
}

void setValue2DX(Call& c, handle self, handle dt, handle given, handle P) {
    py::object F = vx::dsp::sampleArray(c, given, "F");
    twoSamples(c.qualname(), "F", F);
    checkWork(c, self.attr("deg"), self.attr("sys"), lengthOf(F));
    checkForce(c.qualname(), self.attr("deg"), P);
    py::object N = py::int_(py::len(F));
    py::object t = vx::mul(c.g("np").attr("arange")(N), dt);
    Simulation s = simulate(c, "QvTester.setValue2D", self.attr("deg"), self.attr("sys"), t, F, P);
    self.attr("N") = N;
    storeRun(self, s);
}

// The response of column col (a 1-D chain response is one column); the whole
// response of a transfer function.
py::object response(Call& c, handle self, handle col) {
    py::object yout = self.attr("yout");
    if (!vx::gt(self.attr("deg"), py::int_(0))) return yout;
    if (vx::eq(c.g("np").attr("ndim")(yout), py::int_(1))) return yout;
    return vx::dsp::column(yout, col);
}

// Channels count from 1; 0 and below are used as the index itself (0 the
// first column, -1 the last).  A chain's channel outside its columns is
// refused naming the call; a transfer function has one response, whatever ch.
py::object channel(Call& c, handle self, handle ch) {
    py::object yout = self.attr("yout");
    if (vx::gt(self.attr("deg"), py::int_(0))) {
        py::object np = c.g("np");
        long cols =
            vx::eq(np.attr("ndim")(yout), py::int_(1)) ? 1 : py::cast<long>(np.attr("shape")(yout)[py::int_(1)]);
        if (vx::gt(ch, py::int_(cols)) || vx::lt(ch, py::int_(-cols)))
            vx::raise(PyExc_IndexError, c.where() + ": ch must be a channel of the response from 1 to " +
                                            std::to_string(cols) +
                                            " (0 and below count as indices: 0 the first, -1 "
                                            "the last, down to " +
                                            std::to_string(-cols) + "), not " + std::string(vx::pyStr(ch)));
    }
    return response(c, self,
                    vx::gt(ch, py::int_(0)) ? vx::sub(ch, py::int_(1)) : py::reinterpret_borrow<py::object>(ch));
}

py::object step(handle self) { return vx::div(py::int_(1), self.attr("Fs")); }

py::object getValue2DXF(handle self) { return py::make_tuple(step(self), self.attr("F")); }
py::object getValue2DF(handle self) { return py::make_tuple(self.attr("tout"), self.attr("F")); }
py::object getValue2DXR(Call& c, handle self, handle ch) { return py::make_tuple(step(self), channel(c, self, ch)); }
py::object getValue2DR(Call& c, handle self, handle ch) {
    return py::make_tuple(self.attr("tout"), channel(c, self, ch));
}

void sendData(Call& c, handle self) {
    vx::fireArgs(self, "callBack", [&] { return py::make_tuple(step(self), self.attr("F")); });
    vx::fireArgs(self, "callBack1", [&] { return py::make_tuple(step(self), response(c, self, py::int_(0))); });
}

}  // namespace

VX_DEFINE(vexaDSP, QvTester) {
    m.cls("QvTester")
        .def(
            "__init__", init,
            {"self", vx::P("msys", 2).number(), vx::P("N", 4096).whole(), vx::P("mt", 2).number(), vx::P("P", 0).any()})
        .def("setVIB3", setVIB3,
             {"self", vx::P("m0", 1).number(), vx::P("m1", 1).number(), vx::P("m2", 1).number(),
              vx::P("c0", 15).number(), vx::P("c1", 15).number(), vx::P("c2", 15).number(), vx::P("k0", 1600).number(),
              vx::P("k1", 1600).number(), vx::P("k2", 1600).number()})
        .def("setVIB2", setVIB2,
             {"self", vx::P("m0", 1).number(), vx::P("m1", 1).number(), vx::P("c0", 5).number(),
              vx::P("c1", 5).number(), vx::P("c2", 5).number(), vx::P("k0", 1000.0).number(),
              vx::P("k1", 1000.0).number(), vx::P("k2", 1000.0).number()})
        .def("setMCK", setMCK, {"self", vx::P("deg").whole(), vx::P("M").any(), vx::P("C").any(), vx::P("K").any()})
        .def("setHS", setHS, {"self", vx::P("txt", nullptr).text().orNone()})
        .def("getH", getH, {"self"})
        .def("getMaxF", getMaxF, {"self"})
        .def("getMinF", getMinF, {"self"})
        .def("getFs", getFs, {"self"})
        .def("getSYS", getSYS, {"self"})
        .def("setVSType", setVSType, {"self", vx::P("v").number()})
        .def("defaultData", defaultData, {"self"})
        .def("setValue2D", setValue2D, {"self", vx::P("t").array(), vx::P("F").array(), vx::P("P", 0).any()})
        .def("setValue2DX", setValue2DX, {"self", vx::P("dt").step(), vx::P("F").array(), vx::P("P", 0).any()})
        .def("getValue2DXF", getValue2DXF, {"self"})
        .def("getValue2DF", getValue2DF, {"self"})
        .def("getValue2DXR", getValue2DXR, {"self", vx::P("ch", 1).whole()})
        .def("getValue2DR", getValue2DR, {"self", vx::P("ch", 1).whole()})
        .def("addCallBack2DXR", [](handle self, handle fun) { vx::appendTo(self, "callBack1", fun); }, {"self", "fun"})
        .def("addCallBack2DXF", [](handle self, handle fun) { vx::appendTo(self, "callBack", fun); }, {"self", "fun"})
        .def("sendData", sendData, {"self"})
        .make();
}

}  // namespace unit_QvTester
