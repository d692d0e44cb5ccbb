// QvSpectgram: spectrogram block, pushes (times, frequencies, map).
#include "blocks.h"

namespace {

using namespace vx;
using namespace vx::dsp;
using namespace pybind11::literals;
using py::handle;

void working(Call& c, handle self) {
    py::object np = c.g("np");
    py::object x = self.attr("data");
    if (eq(self.attr("pre"), py::int_(1))) {
        py::object tail = x[py::slice(1, PY_SSIZE_T_MAX, 1)];
        py::object lead = x[py::slice(py::none(), py::int_(-1), py::none())];
        x = sub(tail, mul(py::float_(0.97), lead));
    }
    py::tuple r = c.g("signal").attr("spectrogram")(x, self.attr("Fs"), "nperseg"_a = self.attr("nfft"),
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
    fireArgs(self, "callBack", py::make_tuple(r[1], r[0], Sxx));
}

void init(handle self, handle nfft, handle overlap, handle mt, handle mclip, handle pre) {
    self.attr("callBack") = py::list();
    store(self, {{"nfft", nfft}, {"olap", overlap}, {"mt", mt}, {"mclip", mclip}, {"pre", pre}});
}

}  // namespace

VX_DEFINE(vexaDSP, QvSpectgram) {
    m.cls("QvSpectgram")
        .def("__init__", init,
             {"self", vx::P("nfft", 1024).number(), vx::P("overlap", 128).number(), vx::P("mt", 0).any(),
              vx::P("mclip", 140).number(), vx::P("pre", 0).any()})
        .def("setPar",
             [](handle self, handle nfft, handle overlap) {
                 store(self, {{"nfft", nfft}, {"olap", overlap}});
             },
             {"self", vx::P("nfft").number(), vx::P("overlap").number()})
        .def("setVSType",
             [](handle self, handle mt) {
                 self.attr("mt") = mt;
                 runWorking(self);
             },
             {"self", vx::P("mt").any()})
        .def("setVSPre",
             [](handle self, handle v) {
                 self.attr("pre") = v;
                 runWorking(self);
             },
             {"self", vx::P("v").any()})
        .def("setValue2DX", [](handle self, handle dx, handle x) { takeBlock(self, dx, x, true); },
             {"self", vx::P("dx").number(), vx::P("x").array()})
        .def("addCallBack3D", addTo<kCallBack>, {"self", "fun"})
        .def("getArray3D",
             [](handle self) -> py::object {
                 return py::make_tuple(self.attr("tt"), self.attr("ff"), self.attr("Sxx"));
             },
             {"self"})
        .def("working", working, {"self"})
        .make();
}
