// Reading a WAV file for the modules that expose readWavFile.
#pragma once
#include "../core/vexa.h"

namespace vx {

// The module's wavfile.read(name) (rate, samples) for a file name (str,
// bytes, os.PathLike) or an open binary file (an object with read, left
// open).  Anything else, a file opened in text mode too, is refused with
// TypeError naming the call and name before anything is opened or read: an
// int would be read as a file descriptor of the process, and closed.
py::tuple readWav(const Call& c, py::handle name);

}  // namespace vx
