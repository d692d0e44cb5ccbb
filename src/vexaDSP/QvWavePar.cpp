// QvWavePar: frequency, period, peak-to-peak, RMS, standard deviation, mean and
// kurtosis of each input block, each pushed to its own list.
#include "../core/shared.h"
#include "analysisinput.h"
#include "wavestats.h"

namespace {

const char* kLists[] = {"callBackFre", "callBackT", "callBackPP", "callBackRMS",
                        "callBackStd", "callBackMean", "callBackKurtosis"};

py::object init(vx::Args& a) {
    py::handle self = a[0];
    for (const char* l : kLists) self.attr(l) = py::list();
    self.attr("len") = a[1];
    py::list zeros;
    for (int i = 0; i < 8; ++i) zeros.append(py::int_(0));
    self.attr("wavepar") = zeros;
    return vx::none();
}

py::object input(vx::Args& a, bool fromTime) {
    py::handle self = a[0];
    vxdsp::BlockInput in = vxdsp::analysisInput(self, a[1], a[2], fromTime);
    py::object data = in.x[py::slice(py::int_(0), in.N, py::none())];
    self.attr("N") = in.N;
    self.attr("Fs") = in.Fs;
    self.attr("data") = data;
    self.attr("working")();
    return vx::none();
}

py::object setValue2D(vx::Args& a) { return input(a, true); }
py::object setValue2DX(vx::Args& a) { return input(a, false); }

py::object working(vx::Args& a) {
    py::handle self = a[0];
    vxdsp::WavePar w = vxdsp::wavePar(a, self.attr("Fs"), self.attr("N"), self.attr("data"));
    py::object vals[] = {w.F, w.T, w.PP, w.R, w.std, w.M, w.kk};
    for (int i = 0; i < 7; ++i) vx::fire(self, kLists[i], vals[i]);
    py::object wp = self.attr("wavepar");
    for (int i = 0; i < 7; ++i) wp[py::int_(i)] = vals[i];
    return vx::none();
}

py::object getArrayWavePar(vx::Args& a) { return a[0].attr("wavepar"); }

template <int i>
py::object addTo(vx::Args& a) {
    a[0].attr(kLists[i]).attr("append")(a[1]);
    return vx::none();
}

}  // namespace

VX_DEFINE(vexaDSP, QvWavePar) {
    m.cls("QvWavePar")
        .def("__init__", init, {"self", {"N", 0}})
        .def("setValue2D", setValue2D, {"self", "t", "x"})
        .def("setValue2DX", setValue2DX, {"self", "dx", "x"})
        .def("working", working, {"self"})
        .def("getArrayWavePar", getArrayWavePar, {"self"})
        .def("addCallBackVSFre", addTo<0>, {"self", "fun"})
        .def("addCallBackVST", addTo<1>, {"self", "fun"})
        .def("addCallBackVSPP", addTo<2>, {"self", "fun"})
        .def("addCallBackVSRMS", addTo<3>, {"self", "fun"})
        .def("addCallBackVSStd", addTo<4>, {"self", "fun"})
        .def("addCallBackVSMean", addTo<5>, {"self", "fun"})
        .def("addCallBackVSKurtosis", addTo<6>, {"self", "fun"})
        .make();
}
