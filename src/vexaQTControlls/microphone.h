// The default microphone of the Qt audio input and recorder: its format,
// opening in push mode, closing, and each read joined into the wave.
#pragma once
#include "controlOps.h"

namespace vx::qtcontrols {

// nChunk, a whole number of at least 1, bounded before anything is made:
// ValueError beyond 512 reads (each read is joined to the wave so far).
void boundReads(py::handle nChunk);
// The microphone's state from nChunk on: nChunk, kChunk, waveData, info,
// input_device, audio_format (rate Fs, 16-bit signed mono PCM in host order),
// st, first, sum, vlaueF32, dt.
void micState(const vx::Call& c, py::handle self, py::handle nChunk);
// Opens the default input in push mode and connects read_audio; a missing
// device, a refused format or a failed open raises RuntimeError and opens nothing.
void openMic(const vx::Call& c, py::handle self);
// Stops and disconnects the input when this object opened it.
void closeMic(py::handle self);
bool micOpen(py::handle self);
// read_audio: five dropped reads, then one block per read; counting also
// advances num and the label.
void readAudio(const vx::Call& c, py::handle self, bool counting);

}  // namespace vx::qtcontrols
