// readWavFile: a WAV file as a scaled sample array.  play: a sample array
// normalised to 16-bit full scale and played through sd.
#include "../audio/soundout.h"
#include "../core/ndbuf.h"
#include "../shared/wavfile.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_functions {

namespace {

py::object readWavFile(vx::Call& c, handle name) {
    py::tuple r = vx::readWav(c, name);
    py::object data = r[1];
    py::object np = c.g("np");
    py::object CH = data.attr("ndim");
    py::object N = py::int_(py::len(data));
    // taken once, before any scaling; big-endian (RIFX) integers as little-endian ones
    py::object kind = data.attr("dtype").attr("newbyteorder")("=");
    py::object scaled = data;
    if (vx::eq(kind, np.attr("int16"))) scaled = vx::div(data, py::int_(32768));
    if (vx::eq(kind, np.attr("int32"))) scaled = vx::div(data, py::int_(2147483647));
    return py::make_tuple(r[0], N, CH, scaled);
}

py::object play(vx::Call& c, handle, handle fs, handle x, handle v) {
    py::object pcm = vx::pcm16(c, x);
    py::object sd = c.g("sd");
    sd.attr("play")(pcm, fs);
    if (vx::eq(v, py::int_(1))) sd.attr("wait")();
    return sd;
}

}  // namespace

VX_DEFINE(vexaSimpleAudio, readWavFile) { m.def("readWavFile", readWavFile, {vx::P("name").any()}); }
VX_DEFINE(vexaSimpleAudio, play) {
    // ch is taken and not used; x is checked by pcm16 (a numpy array)
    m.def("play", play, {vx::P("ch").number(), vx::P("fs").rate(), vx::P("x").any(), vx::P("v").number()},
          vx::nogil(vx::kNoGilSize));
}

}  // namespace unit_functions
