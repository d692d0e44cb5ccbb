// Input of the analysis blocks (QvSpectrum, QvWavePar): first column of a 2-D
// array, N = its length capped by len, Fs from the time array or the step.
// Everything is computed before anything is stored, so a failed input leaves
// the block as it was.
#pragma once
#include "../core/ndbuf.h"

namespace vxdsp {

struct BlockInput {
    py::object N, Fs, x;
};

// rate: the time array t (Fs = 1 / (t[2] - t[1])) when fromTime, else the step dx (Fs = 1 / dx).
inline BlockInput analysisInput(py::handle self, py::handle rate, py::handle x, bool fromTime) {
    BlockInput in;
    in.x = vx::firstColumn(x);
    in.N = py::int_(py::len(in.x));
    if (fromTime)
        in.Fs = vx::div(py::int_(1), vx::sub(rate[py::int_(2)], rate[py::int_(1)]));
    else
        in.Fs = vx::div(py::int_(1), rate);
    py::object cap = self.attr("len");
    py::int_ zero(0);
    int gt = PyObject_RichCompareBool(cap.ptr(), zero.ptr(), Py_GT);
    int lt = gt == 1 ? PyObject_RichCompareBool(cap.ptr(), in.N.ptr(), Py_LT) : 0;
    if (gt < 0 || lt < 0) throw py::error_already_set();
    if (gt == 1 && lt == 1) in.N = cap;
    return in;
}

}  // namespace vxdsp
