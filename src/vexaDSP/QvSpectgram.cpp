// QvSpectgram: spectrogram block, pushes (times, frequencies, map).
#include "blocks.h"

namespace {

using namespace vx;
using namespace pybind11::literals;
using namespace vx::dsp;

py::object working(Args& a) {
    py::handle self = a[0];
    py::object np = a.g("np");
    py::object x = self.attr("data");
    if (eq(self.attr("pre"), py::int_(1))) {
        py::object tail = x[py::slice(1, PY_SSIZE_T_MAX, 1)];
        py::object lead = x[py::slice(py::none(), py::int_(-1), py::none())];
        x = sub(tail, mul(py::float_(0.97), lead));
    }
    py::tuple r = a.g("signal").attr("spectrogram")(x, self.attr("Fs"), "nperseg"_a = self.attr("nfft"),
                                                     "noverlap"_a = self.attr("olap"), "scaling"_a = "spectrum");
    py::object Sxx = mul(r[2], py::float_(1.2061));
    py::object mt = self.attr("mt");
    if (eq(mt, py::int_(1))) Sxx = np.attr("sqrt")(Sxx);
    if (eq(mt, py::int_(2))) {
        Sxx = mul(py::int_(20), np.attr("log10")(Sxx));
        py::object top = np.attr("max")(Sxx);
        Sxx = np.attr("clip")(Sxx, sub(top, self.attr("mclip")), top);
    }
    self.attr("ff") = r[0];
    self.attr("tt") = r[1];
    self.attr("Sxx") = Sxx;
    vx::fireArgs(self, "callBack", py::make_tuple(r[1], r[0], Sxx));
    return none();
}

}  // namespace

VX_DEFINE(vexaDSP, QvSpectgram) {
    m.cls("QvSpectgram")
        .def("__init__",
             [](Args& a) {
                 a[0].attr("callBack") = py::list();
                 return storeArgs(a, {"nfft", "olap", "mt", "mclip", "pre"});
             },
             {"self", {"nfft", 1024}, {"overlap", 128}, {"mt", 0}, {"mclip", 140}, {"pre", 0}})
        .def("setPar",
             [](Args& a) { return storeArgs(a, {"nfft", "olap"}); },
             {"self", "nfft", "overlap"})
        .def("setVSType",
             [](Args& a) {
                 a[0].attr("mt") = a[1];
                 return runWorking(a[0]);
             },
             {"self", "mt"})
        .def("setVSPre",
             [](Args& a) {
                 a[0].attr("pre") = a[1];
                 return runWorking(a[0]);
             },
             {"self", "v"})
        .def("setValue2DX",
             [](Args& a) {
                 py::handle self = a[0];
                 py::object x = firstColumn(a[2]);
                 self.attr("N") = py::int_(py::len(x));
                 self.attr("Fs") = div(py::int_(1), a[1]);
                 self.attr("data") = x;
                 return runWorking(self);
             },
             {"self", "dx", "x"})
        .def("addCallBack3D",
             [](Args& a) { return appendTo(a, "callBack"); },
             {"self", "fun"})
        .def("getArray3D", [](Args& a) -> py::object {
            return py::make_tuple(a[0].attr("tt"), a[0].attr("ff"), a[0].attr("Sxx"));
        }, {"self"})
        .def("working", working, {"self"})
        .make();
}
