// QvCorr: correlation block, pushes (lags, scaled correlation) and
// (lags, correlation per overlapping sample count).
#include "blocks.h"
#include "numbers.h"

namespace {

using namespace vx;
using namespace vx::dsp;
using namespace pybind11::literals;
using py::handle;

void working(Call& c, handle self) {
    py::object np = c.g("np");
    py::object dataX = self.attr("dataX"), N = self.attr("N");
    py::object L = eq(N, py::int_(0)) ? py::object(py::int_(py::len(dataX))) : N;
    boundSamples(L, "QvCorr: N", 48);  // the lags, the counts and the correlations
    py::slice first(py::none(), L, py::none());
    py::object raw = fullCorrelation(c, dataX[first], self.attr("dataY")[first]);
    py::object y = div(raw, largest(c, raw));
    self.attr("y") = y;
    // zero lag at lag 0; lag k overlaps L-|k| samples
    py::object L1 = sub(L, py::int_(1));
    py::object n = np.attr("append")(add(py::int_(1), np.attr("arange")(L)), sub(L1, np.attr("arange")(L1)));
    py::object y1 = div(y, n);
    py::object t = mul(self.attr("dt"), np.attr("arange")(sub(py::int_(1), L), L));
    self.attr("y1") = y1;
    self.attr("t") = t;
    fireArgs(self, "callBack", py::make_tuple(t, y));
    fireArgs(self, "callBack1", py::make_tuple(t, y1));
}

// Stores one channel (first column of a 2-D array) with the step.
void storeChannel(handle self, const char* name, handle dx, handle x) {
    self.attr("dt") = dx;
    self.attr(name) = firstColumn(x);
}

// setValue2DX_X / _Y: one channel; computes once the other has come too.
template <const char* flag, const char* name, const char* other>
void oneChannel(handle self, handle dx, handle x) {
    self.attr(flag) = py::int_(1);
    storeChannel(self, name, dx, x);
    if (eq(self.attr(other), py::int_(1))) runWorking(self);
}
constexpr char kStX[] = "stX", kStY[] = "stY", kDataX[] = "dataX", kDataY[] = "dataY";

void init(handle self, handle N) {
    boundSamples(N, "QvCorr: N", 48);
    self.attr("callBack") = py::list();
    self.attr("callBack1") = py::list();
    self.attr("N") = N;
    self.attr("stX") = py::int_(0);
    self.attr("stY") = py::int_(0);
}

void setValue2DX_XX(handle self, handle dx, handle x) {
    builtin("print")(1);
    storeChannel(self, "dataX", dx, x);
    self.attr("dataY") = self.attr("dataX");
    runWorking(self);
}

void setValue3D_XY(handle self, handle dx, handle x, handle y) {
    self.attr("dt") = dx;
    py::object cx = firstColumn(x), cy = firstColumn(y);
    self.attr("dataX") = cx;
    self.attr("dataY") = cy;
    runWorking(self);
}

}  // namespace

VX_DEFINE(vexaDSP, QvCorr) {
    m.cls("QvCorr")
        .def("__init__", init, {"self", vx::P("N", 0).number()})
        .def("setValue2DX_XX", setValue2DX_XX, {"self", vx::P("dx").number(), vx::P("x").array()})
        .def("setValue3D_XY", setValue3D_XY, {"self", vx::P("dx").number(), vx::P("x").array(), vx::P("y").array()})
        .def("setValue2DX_X", oneChannel<kStX, kDataX, kStY>, {"self", vx::P("dx").number(), vx::P("x").array()})
        .def("setValue2DX_Y", oneChannel<kStY, kDataY, kStX>, {"self", vx::P("dx").number(), vx::P("x").array()})
        .def("addCallBack2D", addTo<kCallBack>, {"self", "fun"})
        .def("addCallBack2DCorrect", addTo<kCallBack1>, {"self", "fun"})
        .def("getArrayTwo", [](handle self) -> py::object { return py::make_tuple(self.attr("t"), self.attr("y")); },
             {"self"})
        .def("getArrayTwoCorrect",
             [](handle self) -> py::object { return py::make_tuple(self.attr("t"), self.attr("y1")); }, {"self"})
        .def("working", working, {"self"})
        .make();
}
