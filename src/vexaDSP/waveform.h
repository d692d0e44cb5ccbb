// The four-way waveform of signalGenerator and QvGenerator.genData.
#pragma once
#include <functional>

#include "../core/vexa.h"

namespace vx::dsp {

// What a waveform is made from; each is asked for inside a branch that needs
// it, so a kind that needs no phase never computes one.
struct WaveInputs {
    std::function<py::object()> amp;    // the amplitude
    std::function<py::object()> count;  // the sample count (noise)
    std::function<py::object()> phase;  // the phase argument in radians
};

// Four separate == tests on kind, in order, the last that matches giving the
// block: 0 amp * np.sin(phase), 1 amp * signal.square(phase), 2 amp *
// signal.sawtooth(phase, 0.5), 3 (0.3333 * amp) * np.random.randn(count).
// Null when no test matches.
py::object waveform(const Call& c, py::handle kind, const WaveInputs& in);

}  // namespace vx::dsp
