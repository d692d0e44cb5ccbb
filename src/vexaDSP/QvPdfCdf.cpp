// QvPdfCdf: histogram block, pushes (left bin edges, fractions) and
// (left bin edges, running sums).  The distribution is computed before
// anything is stored: a refused input keeps the last input and result.
#include "blocks.h"
#include "numbers.h"

#include "../core/convert.h"
#include "../shared/membudget.h"

#include <cmath>
#include <utility>

// This file's own names, apart from those of the files built with it.
namespace unit_QvPdfCdf {

namespace {

using namespace vx;
using namespace vx::dsp;
using namespace pybind11::literals;
using py::handle;

// Measured: 10 000 000 edges over 4096 samples take about a second (edges,
// counts and three curves of 8 bytes each).
constexpr double kMostEdges = 1e7;

// An integer M as a Python int (numpy integers too, so M - 1 stays an
// integer), bounded before any array is made; anything else is left to
// numpy's own error.
py::object edgeCount(handle M) {
    if (!PyIndex_Check(M.ptr())) return py::reinterpret_borrow<py::object>(M);
    py::int_ n = toSize(M, "QvPdfCdf: M");
    double m = sizeValue(n);
    checkBound("QvPdfCdf: " + sizeText(m) + " bin edges", m, kMostEdges, 40 * m);
    return std::move(n);
}

struct Result {
    py::object abin, mPdf, mCdf;
};

// The distribution of data over N samples with the block's settings, made
// before anything is stored.  An automatic range takes only finite samples:
// NaN or an infinity among them is refused (arg names them).
Result distribution(const Call& c, handle self, handle data, handle N, const char* arg) {
    py::object np = c.g("np");
    py::object M = edgeCount(self.attr("M")), lo = self.attr("ylow"), hi = self.attr("yhigh");
    py::object edges;
    if (cmp(lo, hi, Py_NE)) {
        edges = np.attr("linspace")(lo, hi, "num"_a = M);
    } else {
        if (py::len(data) == 0)
            raise(PyExc_ValueError,
                  c.qualname() + ": " + arg + " holds no sample: an automatic range (ylow equal to yhigh) needs one");
        py::object least = np.attr("min")(data), most = np.attr("max")(data);
        for (const py::object& end : {least, most})
            if (!std::isfinite(toDouble(end)))
                raise(PyExc_ValueError, c.qualname() + ": " + arg + " holds " + std::string(pyStr(end)) +
                                            ": an automatic range (ylow equal to yhigh) takes only finite samples");
        edges = np.attr("linspace")(least, most, "num"_a = M);
    }
    py::object counts = np.attr("histogram")(data, "bins"_a = edges)[py::int_(0)];
    Result r;
    r.mPdf = div(counts, N);
    r.mCdf = np.attr("cumsum")(r.mPdf);
    r.abin = edges[py::slice(py::int_(0), sub(M, py::int_(1)), py::none())];
    return r;
}

void storeAndPush(handle self, const Result& r) {
    store(self, {{"mPdf", r.mPdf}, {"mCdf", r.mCdf}, {"abin", r.abin}});
    fireArgs(self, "callBackpdf", py::make_tuple(r.abin, r.mPdf));
    fireArgs(self, "callBackcdf", py::make_tuple(r.abin, r.mCdf));
}

void working(Call& c, handle self) {
    storeAndPush(self, distribution(c, self, self.attr("data"), self.attr("N"), "data"));
}

// The input, its distribution computed first: a refusal keeps the last input
// and result.
void setValue2DX(Call& c, handle self, handle, handle x) {
    py::object data = sampleColumn(c, "x", x);
    py::int_ N(py::len(data));
    Result r = distribution(c, self, data, N, "x");
    store(self, {{"N", N}, {"data", data}});
    storeAndPush(self, r);
}

void setPar(handle self, handle M, handle ylow, handle yhigh) {
    store(self, {{"M", M}, {"ylow", ylow}, {"yhigh", yhigh}});
}

void init(handle self, handle M, handle ylow, handle yhigh) {
    self.attr("callBackpdf") = py::list();
    self.attr("callBackcdf") = py::list();
    setPar(self, M, ylow, yhigh);
}

constexpr char kPdf[] = "callBackpdf", kCdf[] = "callBackcdf";

}  // namespace

VX_DEFINE(vexaDSP, QvPdfCdf) {
    m.cls("QvPdfCdf")
        .def("__init__", init,
             {"self", vx::P("M", 100).count(1, 1 << 24), vx::P("ylow", 0).number(), vx::P("yhigh", 0).number()})
        .def("setPar", setPar, {"self", vx::P("M").count(1, 1 << 24), vx::P("ylow").number(), vx::P("yhigh").number()})
        .def("setValue2DX", setValue2DX, {"self", vx::P("dx").number(), vx::P("x").array()})
        .def("addCallBack2Dpdf", addTo<kPdf>, {"self", "fun"})
        .def("addCallBack2Dcdf", addTo<kCdf>, {"self", "fun"})
        .def("getPdfCdf",
             [](Call& c, handle self) -> py::object {
                 if (!vx::hasattr(self, "abin"))
                     raise(PyExc_AttributeError, c.qualname() +
                                                     ": no distribution yet (no attribute 'abin'): give the "
                                                     "block samples with setValue2DX first");
                 return py::make_tuple(self.attr("abin"), self.attr("mPdf"), self.attr("mCdf"));
             },
             {"self"})
        .def("working", working, {"self"})
        .make();
}

}  // namespace unit_QvPdfCdf
