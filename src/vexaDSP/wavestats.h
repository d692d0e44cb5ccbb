// The seven waveform parameters, shared by getWavPar and QvWavePar.
#pragma once
#include "../core/vexa.h"

namespace vx::dsp {

struct WavePar {
    py::object T, F, PP, R, std, M, kk;
};

// Statistics of data[:N] (every sum divided by N, the given block length) and
// the period from the module's findPeriod(Fs, N, data), looked up when called.
// No sample to measure is refused with ValueError naming the call and arg.
WavePar wavePar(const Call& c, py::handle Fs, py::handle N, py::handle data, const char* arg);

}  // namespace vx::dsp
