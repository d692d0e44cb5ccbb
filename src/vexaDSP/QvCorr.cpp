// QvCorr: correlation block, pushes (lags, scaled correlation) and
// (lags, correlation per overlapping sample count).
#include "blocks.h"

namespace {

using namespace vx;
using namespace pybind11::literals;
using namespace vx::dsp;

py::object working(Args& a) {
    py::handle self = a[0];
    py::object np = a.g("np");
    py::object dataX = self.attr("dataX"), N = self.attr("N");
    py::object L = eq(N, py::int_(0)) ? py::object(py::int_(py::len(dataX))) : N;
    py::slice first(py::none(), L, py::none());
    py::object raw = np.attr("correlate")(dataX[first], self.attr("dataY")[first], "full");
    py::object y = div(raw, builtin("max")(raw));
    self.attr("y") = y;
    // zero lag at lag 0; lag k overlaps L-|k| samples
    py::object L1 = sub(L, py::int_(1));
    py::object n = np.attr("append")(add(py::int_(1), np.attr("arange")(L)), sub(L1, np.attr("arange")(L1)));
    py::object y1 = div(y, n);
    py::object t = mul(self.attr("dt"), np.attr("arange")(sub(py::int_(1), L), L));
    self.attr("y1") = y1;
    self.attr("t") = t;
    vx::fireArgs(self, "callBack", py::make_tuple(t, y));
    vx::fireArgs(self, "callBack1", py::make_tuple(t, y1));
    return none();
}

// Stores one channel (first column of a 2-D array) with the step.
void store(py::handle self, const char* name, py::handle dx, py::handle x) {
    self.attr("dt") = dx;
    self.attr(name) = firstColumn(x);
}

py::object oneChannel(Args& a, const char* flag, const char* name, const char* other) {
    py::handle self = a[0];
    self.attr(flag) = py::int_(1);
    store(self, name, a[1], a[2]);
    if (eq(self.attr(other), py::int_(1))) return runWorking(self);
    return none();
}

}  // namespace

VX_DEFINE(vexaDSP, QvCorr) {
    m.cls("QvCorr")
        .def("__init__",
             [](Args& a) {
                 py::handle self = a[0];
                 self.attr("callBack") = py::list();
                 self.attr("callBack1") = py::list();
                 self.attr("N") = a[1];
                 self.attr("stX") = py::int_(0);
                 self.attr("stY") = py::int_(0);
                 return none();
             },
             {"self", {"N", 0}})
        .def("setValue2DX_XX",
             [](Args& a) {
                 py::handle self = a[0];
                 builtin("print")(1);
                 store(self, "dataX", a[1], a[2]);
                 self.attr("dataY") = self.attr("dataX");
                 return runWorking(self);
             },
             {"self", "dx", "x"})
        .def("setValue3D_XY",
             [](Args& a) {
                 py::handle self = a[0];
                 self.attr("dt") = a[1];
                 py::object x = firstColumn(a[2]), y = firstColumn(a[3]);
                 self.attr("dataX") = x;
                 self.attr("dataY") = y;
                 return runWorking(self);
             },
             {"self", "dx", "x", "y"})
        .def("setValue2DX_X", [](Args& a) { return oneChannel(a, "stX", "dataX", "stY"); }, {"self", "dx", "x"})
        .def("setValue2DX_Y", [](Args& a) { return oneChannel(a, "stY", "dataY", "stX"); }, {"self", "dx", "x"})
        .def("addCallBack2D",
             [](Args& a) { return appendTo(a, "callBack"); },
             {"self", "fun"})
        .def("addCallBack2DCorrect",
             [](Args& a) { return appendTo(a, "callBack1"); },
             {"self", "fun"})
        .def("getArrayTwo", [](Args& a) -> py::object { return py::make_tuple(a[0].attr("t"), a[0].attr("y")); },
             {"self"})
        .def("getArrayTwoCorrect",
             [](Args& a) -> py::object { return py::make_tuple(a[0].attr("t"), a[0].attr("y1")); }, {"self"})
        .def("working", working, {"self"})
        .make();
}
