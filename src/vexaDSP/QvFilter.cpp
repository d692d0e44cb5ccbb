// QvFilter: filter block over the band filters of the module, pushes
// (step, filtered samples).
#include "blocks.h"

namespace {

using namespace vx;
using namespace pybind11::literals;
using namespace vx::dsp;

py::object working(Args& a) {
    py::handle self = a[0];
    py::object mt = self.attr("mt");
    py::object Fs = self.attr("Fs"), f1 = self.attr("f1"), f2 = self.attr("f2"), x = self.attr("x");
    py::object x1;
    if (eq(mt, py::int_(0))) x1 = a.g("rfftBandFilter")(Fs, f1, f2, x);
    if (eq(mt, py::int_(1))) x1 = a.g("firBandFilter")(Fs, f1, f2, x, self.attr("firM"), self.attr("firWin"));
    if (eq(mt, py::int_(2)))
        x1 = a.g("iirBandFilter")(Fs, f1, f2, x, self.attr("iirMT"), self.attr("iirP"), self.attr("iirrp"),
                                  self.attr("iirrs"));
    if (!x1) return none();  // an unknown kind filters and pushes nothing
    self.attr("x1") = x1;
    vx::fireArgs(self, "callBack", py::make_tuple(div(py::int_(1), Fs), x1));
    return none();
}

}  // namespace

VX_DEFINE(vexaDSP, QvFilter) {
    m.cls("QvFilter")
        .def("__init__",
             [](Args& a) {
                 py::handle self = a[0];
                 storeArgs(a, {"mt", "Fs", "f1", "f2", "firM", "firWin", "iirMT", "iirP", "iirrp", "iirrs"});
                 self.attr("x") = py::int_(0);
                 self.attr("x1") = py::int_(0);
                 self.attr("callBack") = py::list();
                 return none();
             },
             {"self", {"mt", 0}, {"Fs", 44100}, {"f1", 0}, {"f2", 8000}, {"firM", 201}, {"firWin", "hamming"},
              {"iirMT", 0}, {"iirP", 8}, {"iirrp", 1}, {"iirrs", 40}})
        .def("setType",
             [](Args& a) { return storeArgs(a, {"mt"}); },
             {"self", "mt"})
        .def("setBand",
             [](Args& a) { return storeArgs(a, {"f1", "f2"}); },
             {"self", "v1", "v2"})
        .def("setValue2DX",
             [](Args& a) {
                 py::handle self = a[0];
                 py::object Fs = div(py::int_(1), a[1]);
                 self.attr("Fs") = Fs;
                 self.attr("x") = a[2];
                 return runWorking(self);
             },
             {"self", "dt", "x"})
        .def("setFIR",
             [](Args& a) { return storeArgs(a, {"firM", "firWin"}); },
             {"self", "firM", "firWin"})
        .def("setIIR",
             [](Args& a) { return storeArgs(a, {"iirMT", "iirP", "iirrp", "iirrs"}); },
             {"self", "iirMT", "iirP", "iirrp", "iirrs"})
        .def("addCallBack2DX",
             [](Args& a) { return appendTo(a, "callBack"); },
             {"self", "fun"})
        .def("getValue2DX",
             [](Args& a) -> py::object { return py::make_tuple(div(py::int_(1), a[0].attr("Fs")), a[0].attr("x1")); },
             {"self"})
        .def("working", working, {"self"})
        .make();
}
