// QvSpectrum: amplitude, peak-corrected amplitude and power spectra of each input block.
#include "../core/shared.h"
#include "analysisinput.h"

namespace {

py::object init(vx::Args& a) {
    py::handle self = a[0];
    self.attr("callBackAmpA") = py::list();
    self.attr("callBackAmp") = py::list();
    self.attr("callBackPower") = py::list();
    self.attr("len") = a[1];
    return vx::none();
}

py::object input(vx::Args& a, bool fromTime) {
    py::handle self = a[0];
    vxdsp::BlockInput in = vxdsp::analysisInput(self, a[1], a[2], fromTime);
    self.attr("N") = in.N;
    self.attr("Fs") = in.Fs;
    self.attr("data") = in.x;
    self.attr("working")();
    return vx::none();
}

py::object setValue2D(vx::Args& a) { return input(a, true); }
py::object setValue2DX(vx::Args& a) { return input(a, false); }

template <const char* list>
py::object addTo(vx::Args& a) {
    a[0].attr(list).attr("append")(a[1]);
    return vx::none();
}
constexpr char kAmpA[] = "callBackAmpA", kAmp[] = "callBackAmp", kPower[] = "callBackPower";

py::object spectrum(vx::Args& a, const char* fn) {
    py::handle self = a[0];
    return a.g(fn)(self.attr("N"), self.attr("Fs"), self.attr("data"));
}

py::object getArrayTwoAmp(vx::Args& a) { return spectrum(a, "AmpSpetrum"); }

py::object getArrayTwoPower(vx::Args& a) {
    py::object fa = spectrum(a, "AmpSpetrum");
    return py::make_tuple(fa[py::int_(0)], a.g("np").attr("square")(fa[py::int_(1)]));
}

py::object getArrayTwoAmpA(vx::Args& a) { return spectrum(a, "AmpSpetrumX"); }

py::object working(vx::Args& a) {
    py::handle self = a[0];
    if (py::len(self.attr("callBackAmpA")) > 0) {
        py::object fa = spectrum(a, "AmpSpetrumX");
        py::object f = fa[py::int_(0)], A = fa[py::int_(1)];
        vx::fireArgs(self, "callBackAmpA", [&] { return py::make_tuple(f, A); });
    }
    Py_ssize_t n2 = py::len(self.attr("callBackAmp"));
    Py_ssize_t n3 = py::len(self.attr("callBackPower"));
    if (n2 + n3 < 1) return vx::none();
    py::object fa = spectrum(a, "AmpSpetrum");
    py::object f = fa[py::int_(0)], A = fa[py::int_(1)];
    for (Py_ssize_t i = 0; i < n2; ++i) self.attr("callBackAmp")[py::int_(i)](f, A);
    for (Py_ssize_t i = 0; i < n3; ++i) self.attr("callBackPower")[py::int_(i)](f, a.g("np").attr("square")(A));
    return vx::none();
}

}  // namespace

VX_DEFINE(vexaDSP, QvSpectrum) {
    m.cls("QvSpectrum")
        .def("__init__", init, {"self", {"N", 0}})
        .def("setValue2D", setValue2D, {"self", "t", "x"})
        .def("setValue2DX", setValue2DX, {"self", "dx", "x"})
        .def("addCallBack2DAmpA", addTo<kAmpA>, {"self", "fun"})
        .def("addCallBack2DAmp", addTo<kAmp>, {"self", "fun"})
        .def("addCallBack2DPower", addTo<kPower>, {"self", "fun"})
        .def("getArrayTwoAmp", getArrayTwoAmp, {"self"})
        .def("getArrayTwoPower", getArrayTwoPower, {"self"})
        .def("getArrayTwoAmpA", getArrayTwoAmpA, {"self"})
        .def("working", working, {"self"})
        .make();
}
