// QvPdfCdf: histogram block, pushes (left bin edges, fractions) and
// (left bin edges, running sums).
#include "blocks.h"

#include "../core/convert.h"
#include "../shared/membudget.h"

#include <utility>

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

void working(Call& c, handle self) {
    py::object np = c.g("np");
    py::object data = self.attr("data");
    py::object M = edgeCount(self.attr("M")), lo = self.attr("ylow"), hi = self.attr("yhigh");
    py::object edges = cmp(lo, hi, Py_NE)
                           ? np.attr("linspace")(lo, hi, "num"_a = M)
                           : np.attr("linspace")(np.attr("min")(data), np.attr("max")(data), "num"_a = M);
    py::object counts = np.attr("histogram")(data, "bins"_a = edges)[py::int_(0)];
    py::object mPdf = div(counts, self.attr("N"));
    py::object mCdf = np.attr("cumsum")(mPdf);
    py::object abin = edges[py::slice(py::int_(0), sub(M, py::int_(1)), py::none())];
    self.attr("mPdf") = mPdf;
    self.attr("mCdf") = mCdf;
    self.attr("abin") = abin;
    fireArgs(self, "callBackpdf", py::make_tuple(abin, mPdf));
    fireArgs(self, "callBackcdf", py::make_tuple(abin, mCdf));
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
             {"self", vx::P("M", 100).number(), vx::P("ylow", 0).number(), vx::P("yhigh", 0).number()})
        .def("setPar", setPar, {"self", vx::P("M").number(), vx::P("ylow").number(), vx::P("yhigh").number()})
        .def("setValue2DX", [](handle self, handle dx, handle x) { takeBlock(self, dx, x, false); },
             {"self", vx::P("dx").number(), vx::P("x").array()})
        .def("addCallBack2Dpdf", addTo<kPdf>, {"self", "fun"})
        .def("addCallBack2Dcdf", addTo<kCdf>, {"self", "fun"})
        .def("getPdfCdf",
             [](handle self) -> py::object {
                 return py::make_tuple(self.attr("abin"), self.attr("mPdf"), self.attr("mCdf"));
             },
             {"self"})
        .def("working", working, {"self"})
        .make();
}
