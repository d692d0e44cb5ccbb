// QvSpectrum: amplitude, peak-corrected amplitude and power spectra of each input block.
#include "analysisinput.h"

// This file's own names, apart from those of the files built with it.
namespace unit_QvSpectrum {

namespace {

using namespace vx;
using namespace vx::dsp;
using py::handle;

// The three lists start empty, and spectra skips the computation for a list that has no callback.
// N goes to the attribute len; the attributes N, Fs and data, which working and the getters read,
// are not set here.
void init(handle self, handle N) {
    self.attr("callBackAmpA") = py::list();
    self.attr("callBackAmp") = py::list();
    self.attr("callBackPower") = py::list();
    self.attr("len") = N;
}

// Named arrays because addTo takes the list's name as a template argument, which a string literal
// cannot be.
constexpr char kAmpA[] = "callBackAmpA", kAmp[] = "callBackAmp", kPower[] = "callBackPower";

py::object spectrum(const Call& c, handle N, handle Fs, handle data, const char* fn) { return c.g(fn)(N, Fs, data); }

// Computed again from the stored block at each call; no spectrum is kept.
py::object stored(const Call& c, handle self, const char* fn) {
    return spectrum(c, self.attr("N"), self.attr("Fs"), self.attr("data"), fn);
}

// Power is the amplitude squared value by value (3 becomes 9); the axis, item 0, passes unchanged.
py::object getArrayTwoPower(Call& c, handle self) {
    py::object fa = stored(c, self, "AmpSpetrum");
    return py::make_tuple(fa[py::int_(0)], c.g("np").attr("square")(fa[py::int_(1)]));
}

// The spectra the lists ask for, computed first; the push calls the lists.
std::function<void()> spectra(const Call& c, handle self, handle N, handle Fs, handle data) {
    // faA and fa stay null unless a list needs them, which the push tests. me holds a reference,
    // so the object outlives the returned function.
    py::object me = py::reinterpret_borrow<py::object>(self), faA, fa;
    if (py::len(self.attr("callBackAmpA")) > 0) faA = spectrum(c, N, Fs, data, "AmpSpetrumX");
    Py_ssize_t n2 = py::len(self.attr("callBackAmp"));
    Py_ssize_t n3 = py::len(self.attr("callBackPower"));
    // One spectrum serves both lists: with 1 and 2 callbacks it is computed once, not three times.
    if (n2 + n3 > 0) fa = spectrum(c, N, Fs, data, "AmpSpetrum");
    py::object np = c.g("np");
    // Captured by value, as these locals are gone when the push runs. n2 and n3 are the counts
    // from before the push, so a callback appended during it waits for the next one.
    return [me, faA, fa, n2, n3, np] {
        if (faA) {
            py::object f = faA[py::int_(0)], A = faA[py::int_(1)];
            fireArgs(me, "callBackAmpA", [&] { return py::make_tuple(f, A); });
        }
        if (!fa) return;
        py::object f = fa[py::int_(0)], A = fa[py::int_(1)];
        for (Py_ssize_t i = 0; i < n2; ++i) me.attr("callBackAmp")[py::int_(i)](f, A);
        // Squared anew for each callback, while f and A are shared by all of them.
        for (Py_ssize_t i = 0; i < n3; ++i) me.attr("callBackPower")[py::int_(i)](f, np.attr("square")(A));
    };
}

// The last pair of parentheses runs the push; without it the spectra would be computed and
// dropped.
void working(Call& c, handle self) { spectra(c, self, self.attr("N"), self.attr("Fs"), self.attr("data"))(); }

// setValue2D (fromTime) and setValue2DX.
template <bool fromTime>
void input(Call& c, handle self, handle rate, handle x) {
    // The new N, Fs and data come as arguments, so the spectra do not depend on what self holds at
    // that moment.
    analysisInput(c, self, rate, x, fromTime, false,
                  [&](handle N, handle Fs, handle data) { return spectra(c, self, N, Fs, data); });
}

}  // namespace

VX_DEFINE(vexaDSP, QvSpectrum) {
    m.cls("QvSpectrum")
        .def("__init__", init, {"self", vx::P("N", 0).count(0, 1 << 24)})
        .def("setValue2D", input<true>, {"self", vx::P("t").array(), vx::P("x").array()})
        .def("setValue2DX", input<false>, {"self", vx::P("dx").step(), vx::P("x").array()})
        .def("addCallBack2DAmpA", addTo<kAmpA>, {"self", "fun"})
        .def("addCallBack2DAmp", addTo<kAmp>, {"self", "fun"})
        .def("addCallBack2DPower", addTo<kPower>, {"self", "fun"})
        .def("getArrayTwoAmp", [](Call& c, handle self) { return stored(c, self, "AmpSpetrum"); }, {"self"})
        .def("getArrayTwoPower", getArrayTwoPower, {"self"})
        .def("getArrayTwoAmpA", [](Call& c, handle self) { return stored(c, self, "AmpSpetrumX"); }, {"self"})
        .def("working", working, {"self"})
        .make();
}

}  // namespace unit_QvSpectrum
