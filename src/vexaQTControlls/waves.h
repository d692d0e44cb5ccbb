// Audio blocks joined into waves: raw bytes decoded to float32 blocks, blocks
// appended to waveData, and each complete wave handed to the callback lists.
#pragma once
#include "controlOps.h"

namespace vx::qtcontrols {

// The counters a stop resets, the partial wave among them.
void resetWave(py::handle self);
// The samples of raw bytes as a new float32 array in [-1, 1], after the bytes
// kept from the last call; a trailing partial frame is kept for the next.
// sampleType as QAudioFormat (1 signed, 2 unsigned, 3 float); None for a
// format that cannot be read.
py::object audioBlock(const vx::Call& c, py::handle self, py::handle data, long sampleType, long bits, bool bigEndian,
                      long channels);
// waveData = block, or waveData followed by block.
void joinBlock(const vx::Call& c, py::handle self, py::handle block);
// kChunk + 1; a complete wave (two channels in two columns) goes to
// self.<stepList> with (step, wave) and to self.<timeList> with (time, wave).
void advanceWave(const vx::Call& c, py::handle self, const char* stepList, const char* timeList, py::handle step,
                 py::handle dt, long channels);
// len(self.<list>)
size_t entries(py::handle self, const char* list);

}  // namespace vx::qtcontrols
