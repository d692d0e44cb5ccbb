// playSound: a sample array scaled to 16 bits and played through sd.
#include "numbers.h"

using namespace pybind11::literals;

// This file's own names, apart from those of the files built with it.
namespace unit_sound {

namespace {

py::object playSound(vx::Call& c, [[maybe_unused]] py::handle ch, py::handle fs, py::handle given, py::handle v) {
    py::object x = vx::dsp::sampleArray(c, given, "x", vx::dsp::Channels::each);
    py::object np = c.g("np");
    py::object peak = np.attr("max")(np.attr("abs")(x));
    py::object mByte;
    if (vx::eq(peak, py::int_(0))) {
        // All samples zero: silence of the same shape.
        mByte = np.attr("zeros")(np.attr("shape")(x), "dtype"_a = np.attr("int16"));
    } else {
        py::object audio = vx::div(vx::mul(x, py::int_(32767)), peak);
        mByte = audio.attr("astype")(np.attr("int16"));
    }
    py::object sd = c.g("sd");
    sd.attr("play")(mByte, fs);
    if (vx::eq(v, py::int_(1))) sd.attr("wait")();
    return py::int_(0);
}

}  // namespace

VX_DEFINE(vexaDSP, playSound) {
    m.def("playSound", playSound, {vx::P("ch").any(), vx::P("fs").rate(), vx::P("x").array(), vx::P("v").number()});
}

}  // namespace unit_sound
