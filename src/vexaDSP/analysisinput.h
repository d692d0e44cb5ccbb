// Input of the analysis blocks (QvSpectrum, QvWavePar): first column of a 2-D
// array, N = its length capped by len, Fs from the time array or the step.
// Everything is computed before anything is stored, so a failed input leaves
// the block as it was.
#pragma once
#include "blocks.h"

namespace vx::dsp {

// rate: the time array t (Fs = 1 / (t[2] - t[1])) when fromTime, else the
// step dx (Fs = 1 / dx).  Stores N, Fs and the samples (cut to N when cut is
// set) as data, then runs working.
inline void analysisInput(py::handle self, py::handle rate, py::handle x, bool fromTime, bool cut) {
    py::object data = firstColumn(x);
    py::object N = py::int_(py::len(data));
    py::object Fs = fromTime ? div(py::int_(1), sub(rate[py::int_(2)], rate[py::int_(1)])) : div(py::int_(1), rate);
    py::object cap = self.attr("len");
    if (gt(cap, py::int_(0)) && lt(cap, N)) N = cap;
    if (cut) data = data[py::slice(py::int_(0), N, py::none())];
    store(self, {{"N", N}, {"Fs", Fs}, {"data", data}});
    runWorking(self);
}

}  // namespace vx::dsp
