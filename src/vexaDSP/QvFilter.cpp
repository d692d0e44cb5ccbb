// QvFilter: filter block over the band filters of the module, pushes
// (step, filtered samples).
#include "blocks.h"

namespace {

using namespace vx;
using namespace vx::dsp;
using py::handle;

void working(Call& c, handle self) {
    py::object mt = self.attr("mt");
    py::object Fs = self.attr("Fs"), f1 = self.attr("f1"), f2 = self.attr("f2"), x = self.attr("x");
    py::object x1;
    if (eq(mt, py::int_(0))) x1 = c.g("rfftBandFilter")(Fs, f1, f2, x);
    if (eq(mt, py::int_(1))) x1 = c.g("firBandFilter")(Fs, f1, f2, x, self.attr("firM"), self.attr("firWin"));
    if (eq(mt, py::int_(2)))
        x1 = c.g("iirBandFilter")(Fs, f1, f2, x, self.attr("iirMT"), self.attr("iirP"), self.attr("iirrp"),
                                  self.attr("iirrs"));
    if (!x1) return;  // an unknown kind filters and pushes nothing
    self.attr("x1") = x1;
    fireArgs(self, "callBack", py::make_tuple(div(py::int_(1), Fs), x1));
}

void setFIR(handle self, handle firM, handle firWin) { store(self, {{"firM", firM}, {"firWin", firWin}}); }

void setIIR(handle self, handle iirMT, handle iirP, handle iirrp, handle iirrs) {
    store(self, {{"iirMT", iirMT}, {"iirP", iirP}, {"iirrp", iirrp}, {"iirrs", iirrs}});
}

void init(handle self, handle mt, handle Fs, handle f1, handle f2, handle firM, handle firWin, handle iirMT,
          handle iirP, handle iirrp, handle iirrs) {
    store(self, {{"mt", mt}, {"Fs", Fs}, {"f1", f1}, {"f2", f2}});
    setFIR(self, firM, firWin);
    setIIR(self, iirMT, iirP, iirrp, iirrs);
    self.attr("x") = py::int_(0);
    self.attr("x1") = py::int_(0);
    self.attr("callBack") = py::list();
}

void setValue2DX(handle self, handle dt, handle x) {
    py::object Fs = div(py::int_(1), dt);
    self.attr("Fs") = Fs;
    self.attr("x") = x;
    runWorking(self);
}

}  // namespace

VX_DEFINE(vexaDSP, QvFilter) {
    m.cls("QvFilter")
        .def("__init__", init,
             {"self",
              {"mt", 0},
              {"Fs", 44100},
              {"f1", 0},
              {"f2", 8000},
              {"firM", 201},
              {"firWin", "hamming"},
              {"iirMT", 0},
              {"iirP", 8},
              {"iirrp", 1},
              {"iirrs", 40}})
        .def("setType", [](handle self, handle mt) { self.attr("mt") = mt; }, {"self", "mt"})
        .def("setBand",
             [](handle self, handle v1, handle v2) {
                 store(self, {{"f1", v1}, {"f2", v2}});
             },
             {"self", "v1", "v2"})
        .def("setValue2DX", setValue2DX, {"self", "dt", "x"})
        .def("setFIR", setFIR, {"self", "firM", "firWin"})
        .def("setIIR", setIIR, {"self", "iirMT", "iirP", "iirrp", "iirrs"})
        .def("addCallBack2DX", addTo<kCallBack>, {"self", "fun"})
        .def("getValue2DX",
             [](handle self) -> py::object {
                 return py::make_tuple(div(py::int_(1), self.attr("Fs")), self.attr("x1"));
             },
             {"self"})
        .def("working", working, {"self"})
        .make();
}
