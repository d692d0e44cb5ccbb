// Sound output for the modules that play through sounddevice.
#pragma once
#include "../../core/vexa.h"

namespace vx {

// Binds `alias` to the sounddevice package when it imports, otherwise to the
// package's own stand-in (play/wait/stop on PyAudio, one playback per process).
void bindSoundDevice(Module& m, const char* alias);

// The sample array x (a numpy array of any shape) as int16 of the same shape,
// normalised so that the loudest sample is +-32767 (kernels/pcm16.h: x * 32767
// / peak truncated, NaN 0); all zeros stay silence.  An empty array raises
// ValueError, anything but an array TypeError.  Reads the caller's np.
py::object pcm16(const Call& c, py::handle x);

}  // namespace vx
