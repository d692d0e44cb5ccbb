// One sifting step of empirical mode decomposition: findIMF.
#include "../core/ndbuf.h"

namespace {

using namespace vx;
using namespace pybind11::literals;

// The cubic spline through the samples at the given positions, at every position t.
py::object envelope(Args& a, py::handle x, py::handle pos, py::handle t) {
    py::object rep = a.g("splrep")(pos, x[pos], "k"_a = 3);
    return a.g("splev")(t, rep);
}

py::object findIMF(Args& a) {
    py::handle x = a[0];
    py::object np = a.g("np");
    py::object t = np.attr("arange")(py::len(x));
    py::object upP = a.g("argrelextrema")(x, np.attr("greater"))[py::int_(0)];
    py::object downP = a.g("argrelextrema")(x, np.attr("less"))[py::int_(0)];
    py::object upL = envelope(a, x, upP, t);
    py::object downL = envelope(a, x, downP, t);
    py::object aveL = div(add(upL, downL), py::int_(2));
    return py::make_tuple(aveL, upL, downL, upP, downP);
}

}  // namespace

VX_DEFINE(vexaDSP, findIMF) { m.def("findIMF", findIMF, {"x"}); }
