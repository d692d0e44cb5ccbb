// What the timer, the microphone, the recorder and the player share: the
// counter label, whole-number checks, the microphone, audio blocks joined into
// waves, and delivered frames.
#pragma once
#include "controlOps.h"

namespace vxq {

// v unchanged when it is a whole number (at least `least` when given), else ValueError.
void wholeNumber(py::handle v, const char* name, const long* least = nullptr);

// ax = a QLabel on win showing "0", placed, coloured cb on cf, font fsize, centred.
void counterLabel(vx::qt::Control& k, py::handle cb, py::handle cf, py::handle fsize);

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
// The counters a stop resets, the partial wave among them.
void resetWave(py::handle self);
// read_audio: five dropped reads, then one block per read; counting also
// advances num and the label.
void readAudio(const vx::Call& c, py::handle self, bool counting);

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

// self.num + 1, shown on the label.
void countUp(py::handle self, const char* counter);
// kFrame + 1; true (kFrame back at 0) when it reaches nFrame.
bool frameDue(py::handle self);
// Every callBack4 entry gets an image of its own made from the frame: an
// array (sVideo 0) or the QImage (sVideo 1).
void deliverFrame(const vx::Call& c, py::handle self, py::handle frame);

// len(self.<list>)
size_t entries(py::handle self, const char* list);

}  // namespace vxq
