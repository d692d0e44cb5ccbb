// One sifting step of empirical mode decomposition: findIMF.
#include "numbers.h"

// This file's own names, apart from those of the files built with it.
namespace unit_imf {

namespace {

using namespace vx;
using namespace pybind11::literals;
using py::handle;

// The cubic spline through the samples at the given positions, at every position t.
py::object envelope(const Call& c, handle x, handle pos, handle t) {
    py::object rep = c.g("splrep")(pos, x[pos], "k"_a = 3);
    return c.g("splev")(t, rep);
}

py::object findIMF(Call& c, handle given) {
    py::object np = c.g("np");
    py::object x = dsp::sampleArray(c, given, "x");
    py::object t = np.attr("arange")(py::len(x));
    py::object upP = c.g("argrelextrema")(x, np.attr("greater"))[py::int_(0)];
    py::object downP = c.g("argrelextrema")(x, np.attr("less"))[py::int_(0)];
    py::object upL = envelope(c, x, upP, t);
    py::object downL = envelope(c, x, downP, t);
    py::object aveL = div(add(upL, downL), py::int_(2));
    return py::make_tuple(aveL, upL, downL, upP, downP);
}

}  // namespace

VX_DEFINE(vexaDSP, findIMF) { m.def("findIMF", findIMF, {vx::P("x").array()}); }

}  // namespace unit_imf
