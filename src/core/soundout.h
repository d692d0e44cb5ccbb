// Sound output for the modules that play through sounddevice.
#pragma once
#include "vexa.h"

namespace vx {

// Binds `alias` to the sounddevice package when it imports, otherwise to the
// package's own stand-in (play/wait/stop on PyAudio, one playback per process).
void bindSoundDevice(Module& m, const char* alias);

}  // namespace vx
