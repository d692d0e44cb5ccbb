// Sound output for the modules that play through sounddevice.
#pragma once
#include "../core/vexa.h"

namespace vx {

// Binds `alias` to the sounddevice package when it imports, otherwise to the
// package's own stand-in (play/wait/stop on PyAudio, one playback per process).
void bindSoundDevice(Module& m, const char* alias);

// Holds the process's audio lock (an RLock of the stand-in module, shared by
// every module) while it lives: PortAudio start-up, stream open and close and
// shut-down are not thread-safe.  Acquiring waits without the GIL.
struct AudioLock {
    py::object lock;
    AudioLock();
    ~AudioLock();
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;
};

// The sample array x (a numpy array of any shape) as int16 of the same shape,
// normalised so that the loudest sample is +-32767 (kernels/pcm16.h: x * 32767
// / peak truncated, NaN 0); all zeros stay silence.  An empty array raises
// ValueError, anything but an array TypeError.  Reads the caller's np.
py::object pcm16(const Call& c, py::handle x);

}  // namespace vx
