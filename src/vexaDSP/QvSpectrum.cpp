// QvSpectrum: amplitude, peak-corrected amplitude and power spectra of each input block.
#include "analysisinput.h"

namespace {

using namespace vx;
using namespace vx::dsp;
using py::handle;

void init(handle self, handle N) {
    self.attr("callBackAmpA") = py::list();
    self.attr("callBackAmp") = py::list();
    self.attr("callBackPower") = py::list();
    self.attr("len") = N;
}

constexpr char kAmpA[] = "callBackAmpA", kAmp[] = "callBackAmp", kPower[] = "callBackPower";

py::object spectrum(const Call& c, handle self, const char* fn) {
    return c.g(fn)(self.attr("N"), self.attr("Fs"), self.attr("data"));
}

py::object getArrayTwoPower(Call& c, handle self) {
    py::object fa = spectrum(c, self, "AmpSpetrum");
    return py::make_tuple(fa[py::int_(0)], c.g("np").attr("square")(fa[py::int_(1)]));
}

void working(Call& c, handle self) {
    if (py::len(self.attr("callBackAmpA")) > 0) {
        py::object fa = spectrum(c, self, "AmpSpetrumX");
        py::object f = fa[py::int_(0)], A = fa[py::int_(1)];
        fireArgs(self, "callBackAmpA", [&] { return py::make_tuple(f, A); });
    }
    Py_ssize_t n2 = py::len(self.attr("callBackAmp"));
    Py_ssize_t n3 = py::len(self.attr("callBackPower"));
    if (n2 + n3 < 1) return;
    py::object fa = spectrum(c, self, "AmpSpetrum");
    py::object f = fa[py::int_(0)], A = fa[py::int_(1)];
    for (Py_ssize_t i = 0; i < n2; ++i) self.attr("callBackAmp")[py::int_(i)](f, A);
    for (Py_ssize_t i = 0; i < n3; ++i) self.attr("callBackPower")[py::int_(i)](f, c.g("np").attr("square")(A));
}

}  // namespace

VX_DEFINE(vexaDSP, QvSpectrum) {
    m.cls("QvSpectrum")
        .def("__init__", init, {"self", vx::P("N", 0).number()})
        .def("setValue2D", [](handle self, handle t, handle x) { analysisInput(self, t, x, true, false); },
             {"self", vx::P("t").array(), vx::P("x").array()})
        .def("setValue2DX", [](handle self, handle dx, handle x) { analysisInput(self, dx, x, false, false); },
             {"self", vx::P("dx").number(), vx::P("x").array()})
        .def("addCallBack2DAmpA", addTo<kAmpA>, {"self", "fun"})
        .def("addCallBack2DAmp", addTo<kAmp>, {"self", "fun"})
        .def("addCallBack2DPower", addTo<kPower>, {"self", "fun"})
        .def("getArrayTwoAmp", [](Call& c, handle self) { return spectrum(c, self, "AmpSpetrum"); }, {"self"})
        .def("getArrayTwoPower", getArrayTwoPower, {"self"})
        .def("getArrayTwoAmpA", [](Call& c, handle self) { return spectrum(c, self, "AmpSpetrumX"); }, {"self"})
        .def("working", working, {"self"})
        .make();
}
