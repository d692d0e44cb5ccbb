// QvWavePar: frequency, period, peak-to-peak, RMS, standard deviation, mean and
// kurtosis of each input block, each pushed to its own list.
#include "analysisinput.h"
#include "wavestats.h"

namespace {

using namespace vx;
using namespace vx::dsp;
using py::handle;

constexpr char kFre[] = "callBackFre", kT[] = "callBackT", kPP[] = "callBackPP", kRMS[] = "callBackRMS",
               kStd[] = "callBackStd", kMean[] = "callBackMean", kKurtosis[] = "callBackKurtosis";
const char* const kLists[] = {kFre, kT, kPP, kRMS, kStd, kMean, kKurtosis};

void init(handle self, handle N) {
    for (const char* l : kLists) self.attr(l) = py::list();
    self.attr("len") = N;
    py::list zeros;
    for (int i = 0; i < 8; ++i) zeros.append(py::int_(0));
    self.attr("wavepar") = zeros;
}

void working(Call& c, handle self) {
    WavePar w = wavePar(c, self.attr("Fs"), self.attr("N"), self.attr("data"));
    py::object vals[] = {w.F, w.T, w.PP, w.R, w.std, w.M, w.kk};
    for (int i = 0; i < 7; ++i) fire(self, kLists[i], vals[i]);
    py::object wp = self.attr("wavepar");
    for (int i = 0; i < 7; ++i) wp[py::int_(i)] = vals[i];
}

}  // namespace

VX_DEFINE(vexaDSP, QvWavePar) {
    m.cls("QvWavePar")
        .def("__init__", init, {"self", vx::P("N", 0).number()})
        .def("setValue2D", [](handle self, handle t, handle x) { analysisInput(self, t, x, true, true); },
             {"self", vx::P("t").array(), vx::P("x").array()})
        .def("setValue2DX", [](handle self, handle dx, handle x) { analysisInput(self, dx, x, false, true); },
             {"self", vx::P("dx").number(), vx::P("x").array()})
        .def("working", working, {"self"}, vx::nogil(vx::kNoGilSize))
        .def("getArrayWavePar", [](handle self) -> py::object { return self.attr("wavepar"); }, {"self"})
        .def("addCallBackVSFre", addTo<kFre>, {"self", "fun"})
        .def("addCallBackVST", addTo<kT>, {"self", "fun"})
        .def("addCallBackVSPP", addTo<kPP>, {"self", "fun"})
        .def("addCallBackVSRMS", addTo<kRMS>, {"self", "fun"})
        .def("addCallBackVSStd", addTo<kStd>, {"self", "fun"})
        .def("addCallBackVSMean", addTo<kMean>, {"self", "fun"})
        .def("addCallBackVSKurtosis", addTo<kKurtosis>, {"self", "fun"})
        .make();
}
