// QvPdfCdf: histogram block, pushes (left bin edges, fractions) and
// (left bin edges, running sums).
#include "blocks.h"

namespace {

using namespace vx;
using namespace pybind11::literals;
using namespace vx::dsp;

py::object working(Args& a) {
    py::handle self = a[0];
    py::object np = a.g("np");
    py::object data = self.attr("data");
    py::object M = self.attr("M"), lo = self.attr("ylow"), hi = self.attr("yhigh");
    int ne = PyObject_RichCompareBool(lo.ptr(), hi.ptr(), Py_NE);
    if (ne < 0) throw py::error_already_set();
    py::object edges = ne ? np.attr("linspace")(lo, hi, "num"_a = M)
                          : np.attr("linspace")(np.attr("min")(data), np.attr("max")(data), "num"_a = M);
    py::object counts = np.attr("histogram")(data, "bins"_a = edges)[py::int_(0)];
    py::object mPdf = div(counts, self.attr("N"));
    py::object mCdf = np.attr("cumsum")(mPdf);
    py::object abin = edges[py::slice(py::int_(0), sub(M, py::int_(1)), py::none())];
    self.attr("mPdf") = mPdf;
    self.attr("mCdf") = mCdf;
    self.attr("abin") = abin;
    vx::fireArgs(self, "callBackpdf", py::make_tuple(abin, mPdf));
    vx::fireArgs(self, "callBackcdf", py::make_tuple(abin, mCdf));
    return none();
}

}  // namespace

VX_DEFINE(vexaDSP, QvPdfCdf) {
    m.cls("QvPdfCdf")
        .def("__init__",
             [](Args& a) {
                 a[0].attr("callBackpdf") = py::list();
                 a[0].attr("callBackcdf") = py::list();
                 return storeArgs(a, {"M", "ylow", "yhigh"});
             },
             {"self", {"M", 100}, {"ylow", 0}, {"yhigh", 0}})
        .def("setPar",
             [](Args& a) { return storeArgs(a, {"M", "ylow", "yhigh"}); },
             {"self", "M", "ylow", "yhigh"})
        .def("setValue2DX",
             [](Args& a) {
                 py::handle self = a[0];
                 py::object x = firstColumn(a[2]);
                 self.attr("N") = py::int_(py::len(x));
                 self.attr("data") = x;
                 return runWorking(self);
             },
             {"self", "dx", "x"})
        .def("addCallBack2Dpdf",
             [](Args& a) { return appendTo(a, "callBackpdf"); },
             {"self", "fun"})
        .def("addCallBack2Dcdf",
             [](Args& a) { return appendTo(a, "callBackcdf"); },
             {"self", "fun"})
        .def("getPdfCdf", [](Args& a) -> py::object {
            return py::make_tuple(a[0].attr("abin"), a[0].attr("mPdf"), a[0].attr("mCdf"));
        }, {"self"})
        .def("working", working, {"self"})
        .make();
}
