// playSound: a sample array scaled to 16 bits and played through sd.
#include "../core/shared.h"

using namespace pybind11::literals;

namespace {

py::object playSound(vx::Args& a) {
    py::object np = a.g("np");
    py::handle fs = a[1], x = a[2];
    py::object peak = np.attr("max")(np.attr("abs")(x));
    py::object mByte;
    if (vx::eq(peak, py::int_(0))) {
        // All samples zero: silence of the same shape.
        mByte = np.attr("zeros")(np.attr("shape")(x), "dtype"_a = np.attr("int16"));
    } else {
        py::object audio = vx::div(vx::mul(x, py::int_(32767)), peak);
        mByte = audio.attr("astype")(np.attr("int16"));
    }
    py::object sd = a.g("sd");
    sd.attr("play")(mByte, fs);
    if (vx::eq(a[3], py::int_(1))) sd.attr("wait")();
    return py::int_(0);
}

}  // namespace

VX_DEFINE(vexaDSP, playSound) { m.def("playSound", playSound, {"ch", "fs", "x", "v"}); }
