// The default microphone in push mode (microphone.h).
#include "microphone.h"

#include "../core/convert.h"
#include "../shared/membudget.h"
#include "counter.h"
#include "waves.h"

#include <cmath>
#include <string>

using py::handle;

namespace vx::qtcontrols {

// Each read of a wave is joined to the reads before it (a copy of the wave so
// far): 512 reads of 1024 samples take about a second of joining per wave.
constexpr double kMostReads = 512;

// An integer takes the size road (any size, numpy integers); a float keeps
// its reading, as the count of reads is compared with it.
void boundReads(handle nChunk) {
    double n = PyIndex_Check(nChunk.ptr()) ? vx::sizeValue(vx::toSize(nChunk, "nChunk"))
                                           : vx::toDouble(nChunk, vx::Text::refuse);
    vx::checkBound("nChunk: waves of " + (std::isinf(n) ? std::string("more than 1e308") : vx::sizeText(n)) + " reads",
                   n, kMostReads);
}

void micState(const vx::Call& c, handle self, handle nChunk) {
    self.attr("nChunk") = nChunk;
    self.attr("kChunk") = 0;
    self.attr("waveData") = 0;
    py::object info = c.g("QAudioDeviceInfo")();
    self.attr("info") = info;
    self.attr("input_device") = info.attr("defaultInputDevice")();
    py::object QAudioFormat = c.g("QAudioFormat");
    py::object f = QAudioFormat();
    py::object Fs = self.attr("Fs");
    f.attr("setSampleRate")(Fs);
    f.attr("setSampleSize")(16);
    f.attr("setChannelCount")(1);
    f.attr("setCodec")("audio/pcm");
    f.attr("setSampleType")(QAudioFormat.attr("SignedInt"));
    bool little = vx::eq(c.g("sys").attr("byteorder"), py::str("little"));
    f.attr("setByteOrder")(QAudioFormat.attr(little ? "LittleEndian" : "BigEndian"));
    self.attr("audio_format") = f;
    self.attr("st") = 0;
    self.attr("first") = 0;
    self.attr("sum") = 0;
    self.attr("vlaueF32") = 0;
    self.attr("dt") = vx::div(py::int_(1), Fs);
}

bool micOpen(handle self) { return vx::hasattr(self, "_mic") && vx::truthy(self.attr("_mic")); }

void openMic(const vx::Call& c, handle self) {
    py::object dev = self.attr("input_device");
    py::object fmt = self.attr("audio_format");
    if (vx::truthy(dev.attr("isNull")())) vx::raise(PyExc_RuntimeError, "no audio input device: nothing was opened");
    if (!vx::truthy(dev.attr("isFormatSupported")(fmt)))
        vx::raise(PyExc_RuntimeError, "the audio input device " + std::string(py::str(dev.attr("deviceName")())) +
                                          " refuses 16-bit mono PCM at " + std::string(py::str(self.attr("Fs"))) +
                                          " Hz: nothing was opened");
    py::object input = c.g("QAudioInput")(dev, fmt);
    py::object io = input.attr("start")();
    py::object error = input.attr("error")();
    if (io.is_none() || !vx::eq(error, c.g("QAudio").attr("NoError"))) {
        input.attr("stop")();
        vx::raise(PyExc_RuntimeError, "the audio input could not be opened (error " + std::string(py::str(error)) +
                                          "): nothing was opened");
    }
    self.attr("audioInput") = input;
    self.attr("ioDevice") = io;
    io.attr("readyRead").attr("connect")(self.attr("read_audio"));
    self.attr("_mic") = true;
}

void closeMic(handle self) {
    if (!micOpen(self)) return;
    self.attr("_mic") = false;
    // the input's stop deletes its device: disconnect first
    self.attr("ioDevice").attr("disconnect")();
    self.attr("audioInput").attr("stop")();
}

// A read that holds no sample (an empty one, or a lone byte kept for the
// next) is no read: not counted, joined or delivered.  The five dropped
// reads go through the same decoding, so a byte they leave over starts the
// next read's first sample.
void readAudio(const vx::Call& c, handle self, bool counting) {
    py::object data = self.attr("ioDevice").attr("readAll")();
    py::object first = vx::add(self.attr("first"), py::int_(1));
    bool big = !vx::eq(c.g("sys").attr("byteorder"), py::str("little"));
    py::object block = audioBlock(c, self, data, 1, 16, big, 1);
    if (py::len(block) == 0) return;
    self.attr("first") = first;
    if (vx::lt(first, py::int_(6))) return;  // dropped
    self.attr("vlaueF32") = block;
    joinBlock(c, self, block);
    if (counting) countUp(self, "num");
    py::object Fs = self.attr("Fs");
    self.attr("sum") = vx::add(self.attr("sum"), vx::div(py::int_(py::len(block)), Fs));
    vx::fire(self, "callBack1", py::object(self.attr("sum")));
    advanceWave(c, self, "callBack", "callBack2", vx::div(py::int_(1), Fs), self.attr("dt"), 1);
}

}  // namespace vx::qtcontrols
