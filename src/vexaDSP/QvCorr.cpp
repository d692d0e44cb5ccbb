// QvCorr: correlation block, pushes (lags, scaled correlation) and
// (lags, correlation per overlapping sample count).  Every input computes
// first and stores only when the correlation succeeded: a refused input keeps
// the last input and result.
#include "../core/convert.h"
#include "blocks.h"
#include "numbers.h"

// This file's own names, apart from those of the files built with it.
namespace unit_QvCorr {

namespace {

using namespace vx;
using namespace vx::dsp;
using namespace pybind11::literals;
using py::handle;

// A channel as working takes it: its samples and what a message calls it.
struct Channel {
    py::object data;
    const char* name;
};

struct Result {
    py::object t, y, y1;
};

void storeAndPush(handle self, const Result& r) {
    store(self, {{"y", r.y}, {"y1", r.y1}, {"t", r.t}});
    fireArgs(self, "callBack", py::make_tuple(r.t, r.y));
    fireArgs(self, "callBack1", py::make_tuple(r.t, r.y1));
}

// A channel holds at least the L samples a record takes: refused (ValueError)
// before anything is computed.
void needRecord(const Call& c, const Channel& ch, handle L, const char* why) {
    if (!lt(py::int_(py::len(ch.data)), L)) return;
    raise(PyExc_ValueError, c.qualname() + ": " + ch.name + " must hold at least " + std::string(pyStr(L)) +
                                " samples (" + why + "), not " + std::to_string(py::len(ch.data)));
}

// The correlation of the first L samples of a and b (L = N, or the length of
// a when N is 0), its lags and its per-lag values, made before anything is
// stored.
Result correlate(const Call& c, handle N, const Channel& a, const Channel& b, handle dt) {
    py::object np = c.g("np");
    bool whole = eq(N, py::int_(0));
    py::object L = whole ? py::object(py::int_(py::len(a.data))) : py::reinterpret_borrow<py::object>(N);
    boundSamples(L, "QvCorr: N", 48);  // the lags, the counts and the correlations
    if (whole && py::len(a.data) == 0)
        raise(PyExc_ValueError, c.qualname() + ": " + a.name + " must hold at least one sample, not 0");
    const char* why = whole ? "the length of the first channel" : "N";
    needRecord(c, a, L, why);
    needRecord(c, b, L, why);
    py::slice first(py::none(), L, py::none());
    py::object raw = fullCorrelation(c, a.data[first], b.data[first]);
    Result r;
    r.y = div(raw, largest(c, raw));
    // zero lag at lag 0; lag k overlaps L-|k| samples
    py::object L1 = sub(L, py::int_(1));
    py::object n = np.attr("append")(add(py::int_(1), np.attr("arange")(L)), sub(L1, np.attr("arange")(L1)));
    r.y1 = div(r.y, n);
    r.t = mul(dt, np.attr("arange")(sub(py::int_(1), L), L));
    return r;
}

void working(Call& c, handle self) {
    Channel a{self.attr("dataX"), "dataX"}, b{self.attr("dataY"), "dataY"};
    storeAndPush(self, correlate(c, self.attr("N"), a, b, self.attr("dt")));
}

// The samples of a channel argument: the first column of a 2-D array.
Channel channel(const Call& c, const char* arg, handle x) { return {sampleColumn(c, arg, x), arg}; }

// An input of both channels: correlated first, then stored with the step
// (the line "1" of setValue2DX_XX written once the correlation is made).
void both(const Call& c, handle self, handle dx, const Channel& a, const Channel& b, bool say = false) {
    Result r = correlate(c, self.attr("N"), a, b, dx);
    if (say) builtin("print")(1);
    store(self, {{"dt", dx}, {"dataX", a.data}, {"dataY", b.data}});
    storeAndPush(self, r);
}

// setValue2DX_X / _Y: one channel; computes with the other's last data once
// both have come.
template <bool isX>
void oneChannel(Call& c, handle self, handle dx, handle x) {
    const char *flag = isX ? "stX" : "stY", *name = isX ? "dataX" : "dataY";
    const char *other = isX ? "stY" : "stX", *otherName = isX ? "dataY" : "dataX";
    Channel mine = channel(c, "x", x);
    bool ready = eq(self.attr(other), py::int_(1));
    Result r;
    if (!ready) {  // alone, a channel the other's input could not correlate is refused now
        py::object N = self.attr("N");
        if (py::len(mine.data) == 0) raise(PyExc_ValueError, c.qualname() + ": x must hold at least one sample, not 0");
        if (!eq(N, py::int_(0))) needRecord(c, mine, N, "N");
    } else {
        Channel theirs{self.attr(otherName), otherName};
        r = isX ? correlate(c, self.attr("N"), mine, theirs, dx) : correlate(c, self.attr("N"), theirs, mine, dx);
    }
    store(self, {{flag, py::int_(1)}, {"dt", dx}, {name, mine.data}});
    if (ready) storeAndPush(self, r);
}

void init(handle self, handle N) {
    if (lt(N, py::int_(0)))  // a negative count correlates nothing: refused before the first input
        wrongArgument(PyExc_ValueError, "QvCorr", "N", "the samples correlated, 0 or more (0: the whole first channel)",
                      N);
    boundSamples(N, "QvCorr: N", 48);
    self.attr("callBack") = py::list();
    self.attr("callBack1") = py::list();
    self.attr("N") = N;
    self.attr("stX") = py::int_(0);
    self.attr("stY") = py::int_(0);
}

void setValue2DX_XX(Call& c, handle self, handle dx, handle x) {
    Channel a = channel(c, "x", x);
    both(c, self, dx, a, a, true);
}

void setValue3D_XY(Call& c, handle self, handle dx, handle x, handle y) {
    both(c, self, dx, channel(c, "x", x), channel(c, "y", y));
}

}  // namespace

VX_DEFINE(vexaDSP, QvCorr) {
    m.cls("QvCorr")
        .def("__init__", init, {"self", vx::P("N", 0).number()})
        .def("setValue2DX_XX", setValue2DX_XX, {"self", vx::P("dx").step(), vx::P("x").array()})
        .def("setValue3D_XY", setValue3D_XY, {"self", vx::P("dx").step(), vx::P("x").array(), vx::P("y").array()})
        .def("setValue2DX_X", oneChannel<true>, {"self", vx::P("dx").step(), vx::P("x").array()})
        .def("setValue2DX_Y", oneChannel<false>, {"self", vx::P("dx").step(), vx::P("x").array()})
        .def("addCallBack2D", addTo<kCallBack>, {"self", "fun"})
        .def("addCallBack2DCorrect", addTo<kCallBack1>, {"self", "fun"})
        .def("getArrayTwo", [](handle self) -> py::object { return py::make_tuple(self.attr("t"), self.attr("y")); },
             {"self"})
        .def("getArrayTwoCorrect",
             [](handle self) -> py::object { return py::make_tuple(self.attr("t"), self.attr("y1")); }, {"self"})
        .def("working", working, {"self"})
        .make();
}

}  // namespace unit_QvCorr
