// The bound of the frames of one recorded block (N of QvRecorder and
// recordThread), checked before a stream is opened.
#pragma once
#include <string>

#include "../core/convert.h"
#include "../shared/membudget.h"

namespace vx::audio {

// An integer N (ints, bools, numpy integers, as operator.index takes them) is
// at most 2**24 frames (about six minutes at 44.1 kHz), its blocks (the bytes
// read, the int16 samples, the scaled floats) within the memory budget.
// Anything else goes to the audio library as it stands, as ever.
inline void boundFrames(py::handle N, const std::string& what) {
    if (!PyIndex_Check(N.ptr())) return;
    double n = sizeValue(toSize(N, what + ": N"));
    checkBound(what + ": blocks of " + sizeText(n) + " frames", n, 16777216, n * 20, "a few seconds");
}

}  // namespace vx::audio
