// QvWavePar: frequency, period, peak-to-peak, RMS, standard deviation, mean and
// kurtosis of each input block, each pushed to its own list.
#include "analysisinput.h"
#include "wavestats.h"

// This file's own names, apart from those of the files built with it.
namespace unit_QvWavePar {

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

// The parameters of an input, computed first; the push stores them and calls the lists.
std::function<void()> parameters(const Call& c, handle self, handle N, handle Fs, handle data, const char* arg) {
    WavePar w = wavePar(c, Fs, N, data, arg);
    py::object me = py::reinterpret_borrow<py::object>(self);
    return [me, w] {
        py::object vals[] = {w.F, w.T, w.PP, w.R, w.std, w.M, w.kk};
        for (int i = 0; i < 7; ++i) fire(me, kLists[i], vals[i]);
        py::object wp = me.attr("wavepar");
        for (int i = 0; i < 7; ++i) wp[py::int_(i)] = vals[i];
    };
}

void working(Call& c, handle self) {
    parameters(c, self, self.attr("N"), self.attr("Fs"), self.attr("data"), "data")();
}

// setValue2D (fromTime) and setValue2DX.
template <bool fromTime>
void input(Call& c, handle self, handle rate, handle x) {
    analysisInput(c, self, rate, x, fromTime, true,
                  [&](handle N, handle Fs, handle data) { return parameters(c, self, N, Fs, data, "x"); });
}

}  // namespace

VX_DEFINE(vexaDSP, QvWavePar) {
    m.cls("QvWavePar")
        .def("__init__", init, {"self", vx::P("N", 0).count(0, 1 << 24)})
        .def("setValue2D", input<true>, {"self", vx::P("t").array(), vx::P("x").array()}, vx::nogil(vx::kNoGilSize))
        .def("setValue2DX", input<false>, {"self", vx::P("dx").step(), vx::P("x").array()}, vx::nogil(vx::kNoGilSize))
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

}  // namespace unit_QvWavePar
