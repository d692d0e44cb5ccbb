// Input of the analysis blocks (QvSpectrum, QvWavePar): first column of a 2-D
// array, N = its length capped by len, Fs from the time array or the step.
// The input and what the block makes of it are computed before anything is
// stored, so a refused input leaves the block as it was.
#pragma once
#include <functional>

#include "../core/convert.h"
#include "blocks.h"
#include "numbers.h"

namespace vx::dsp {

// What the block makes of an input (N, Fs, samples) before anything is
// stored: the push that stores its results and calls its lists.
using Analysis = std::function<std::function<void()>(py::handle N, py::handle Fs, py::handle data)>;

// rate: the time array t (Fs = 1 / (t[2] - t[1])) when fromTime, else the
// step dx (Fs = 1 / dx).  The samples are cut to N when cut is set.  Stores
// N, Fs and the samples as data once analysis has made its push, then runs it.
inline void analysisInput(const Call& c, py::handle self, py::handle rate, py::handle x, bool fromTime, bool cut,
                          const Analysis& analysis) {
    py::object data = sampleColumn(c, "x", x);
    py::object N = py::int_(py::len(data));
    py::object step = fromTime ? sub(rate[py::int_(2)], rate[py::int_(1)]) : py::reinterpret_borrow<py::object>(rate);
    if (fromTime) checkStep(c.qualname(), "t[2] - t[1]", step);  // a time array that rises
    py::object Fs = div(py::int_(1), step);
    py::object cap = self.attr("len");
    if (gt(cap, py::int_(0)) && lt(cap, N)) N = cap;
    if (cut) data = data[py::slice(py::int_(0), N, py::none())];
    std::function<void()> push = analysis(N, Fs, data);
    store(self, {{"N", N}, {"Fs", Fs}, {"data", data}});
    push();
}

}  // namespace vx::dsp
