// integral, differential, getWavPar and Kurtosis.
#include "wavestats.h"

#include "../core/ndbuf.h"
#include "../core/shared.h"
#include "../kernels/wavestats.h"

#include <cmath>
#include <vector>

using namespace pybind11::literals;

namespace vxdsp {

WavePar wavePar(vx::Args& a, py::handle Fs, py::handle N, py::handle data) {
    WavePar w;
    w.T = a.g("findPeriod")(Fs, N, data);
    w.F = py::int_(0);
    py::int_ zero(0);
    if (PyObject_RichCompareBool(w.T.ptr(), zero.ptr(), Py_GT) == 1) w.F = vx::div(py::int_(1), w.T);
    if (PyErr_Occurred()) throw py::error_already_set();
    py::object np = a.g("np");
    if (!py::isinstance(data, np.attr("ndarray")))
        vx::raise(PyExc_TypeError, "unsupported operand type(s) for ** or pow(): '" +
                                       std::string(py::str(data.get_type().attr("__name__"))) + "' and 'int'");
    // B = data[:N]
    py::object B = data[py::slice(py::none(), N, py::none())];
    vx::F64In v(B);
    const long n = static_cast<long>(v.n);
    if (n == 0) vx::raise(PyExc_ValueError, "zero-size array to reduction operation maximum which has no identity");
    const double nDiv = py::cast<double>(vx::pyFloat(N));
    vx::kern::WaveStats s;
    const double* p = v.p;
    // One pass, well under a millisecond for instrument blocks: the GIL stays
    // held (these run on daemon worker threads, see threads.cpp).
    s = vx::kern::waveStats(p, n);
    py::object f64 = np.attr("float64");
    const double R = std::sqrt(s.sum2 / nDiv);
    const double r4 = R * R * R * R;  // R ** 4
    const double kk = (s.sum4 / nDiv) / r4;
    if (std::isnan(kk) && !std::isnan(s.sum4) && !std::isnan(r4)) {
        if (PyErr_WarnEx(PyExc_RuntimeWarning, "invalid value encountered in scalar divide", 1) < 0)
            throw py::error_already_set();
    }
    w.PP = f64(s.mx - s.mn);
    w.R = f64(R);
    w.std = f64(std::sqrt(s.m2 / static_cast<double>(n)));
    w.M = f64(s.sum / static_cast<double>(n));
    w.kk = f64(kk);
    return w;
}

}  // namespace vxdsp

namespace {

py::object integral(vx::Args& a) {
    py::object np = a.g("np");
    py::object dt = vx::div(py::float_(1.0), a[1]);
    py::object y = vx::mul(dt, np.attr("cumsum")(a[2]));
    if (PyObject_RichCompareBool(a[0].ptr(), py::int_(1).ptr(), Py_LT) == 1) y = vx::sub(y, np.attr("mean")(y));
    if (PyErr_Occurred()) throw py::error_already_set();
    return y;
}

py::object differential(vx::Args& a) {
    py::object np = a.g("np");
    py::object N = py::int_(py::len(a[1]));
    py::object dt = vx::div(py::float_(1.0), a[0]);
    py::object y = vx::div(np.attr("diff")(a[1]), dt);
    return np.attr("append")(y, y[vx::sub(N, py::int_(2))]);
}

py::object getWavPar(vx::Args& a) {
    vxdsp::WavePar w = vxdsp::wavePar(a, a[0], a[1], a[2]);
    return py::make_tuple(w.T, w.F, w.PP, w.R, w.std, w.M, w.kk);
}

py::object Kurtosis(vx::Args& a) { return a.g("kurtosis")(a[0]); }

}  // namespace

VX_DEFINE(vexaDSP, integral) { m.def("integral", integral, {"st", "Fs", "x"}); }
VX_DEFINE(vexaDSP, differential) { m.def("differential", differential, {"Fs", "x"}); }
VX_DEFINE(vexaDSP, getWavPar) { m.def("getWavPar", getWavPar, {"Fs", "N", "data"}); }
VX_DEFINE(vexaDSP, Kurtosis) { m.def("Kurtosis", Kurtosis, {"x"}); }
