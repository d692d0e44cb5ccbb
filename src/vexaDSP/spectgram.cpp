// Spectrogram and waterfall plot: spectgram, plotWaterfall.
#include "../core/ndbuf.h"

namespace {

using namespace vx;
using namespace pybind11::literals;

py::object spectgram(Args& a) {
    py::object np = a.g("np");
    py::tuple r = a.g("signal").attr("spectrogram")(a[0], a[1], "nperseg"_a = a[2], "noverlap"_a = a[3],
                                                     "scaling"_a = "spectrum");
    py::object Sxx = mul(r[2], py::float_(1.2061));
    if (eq(a[4], py::int_(1))) Sxx = np.attr("sqrt")(Sxx);
    if (eq(a[4], py::int_(2))) Sxx = mul(py::int_(2), np.attr("log10")(Sxx));
    return py::make_tuple(r[0], r[1], Sxx);
}

py::str rounded(py::handle v) { return pyStr(builtin("round")(v, 6)); }

py::object plotWaterfall(Args& a) {
    py::handle f = a[0], t = a[1], Amp = a[2], ax = a[3], flow = a[4], fhigh = a[5];
    py::handle xDist = a[6], yDist = a[7], zDist = a[8], bg = a[9], fg = a[10];
    py::object np = a.g("np");
    size_t N = py::len(t);
    py::object fmax = np.attr("max")(f);
    ax.attr("xlim")(0, fmax);
    if (!eq(flow, fhigh)) ax.attr("xlim")(flow, fhigh);
    py::object tmax = np.attr("max")(t);
    ax.attr("ylim")(0, tmax);
    py::object Amin = np.attr("min")(Amp), Amax = np.attr("max")(Amp);
    py::object range = sub(Amax, Amin);
    // a constant matrix draws flat curves at their offsets
    py::object k = eq(range, py::int_(0)) ? py::object(py::int_(0)) : div(tmax, range);
    ax.attr("yticks")(py::list());
    py::object spines = a.g("plt").attr("gca")().attr("spines");
    for (const char* side : {"bottom", "left", "top", "right"}) spines[side].attr("set_visible")(false);
    py::object xShift = mul(fmax, xDist);
    py::object yShift = mul(tmax, sub(py::int_(1), yDist));
    for (size_t i = 0; i < N; ++i) {
        size_t j = N - 1 - i;
        py::object frac = py::float_(static_cast<double>(j) / static_cast<double>(N));
        py::object x = add(f, mul(xShift, frac));
        py::object col = Amp[py::make_tuple(py::slice(py::none(), py::none(), py::none()), py::int_(j))];
        py::object y = add(mul(mul(k, sub(col, Amin)), zDist), mul(yShift, frac));
        ax.attr("stackplot")(x, y, "color"_a = bg, "edgecolor"_a = fg);
    }
    py::str label = py::str("T: 0, ") + rounded(tmax) + py::str("     A: ") + rounded(Amin) + py::str(", ") +
                    rounded(Amax);
    ax.attr("xlabel")(label);
    return none();
}

}  // namespace

VX_DEFINE(vexaDSP, spectgram) {
    m.def("spectgram", spectgram, {"y", "Fs", {"nft", 1024}, {"ovl", 128}, {"m", 0}});
}
VX_DEFINE(vexaDSP, plotWaterfall) {
    // The default drawing target is the pyplot module bound at this point.
    m.def("plotWaterfall", plotWaterfall,
          {"f", "t", "Amp", {"ax", py::object(m.dict["plt"])}, {"flow", 0}, {"fhigh", 0}, {"xDist", 0.1},
           {"yDist", 0.2}, {"zDist", 0.1}, {"bg", "#ffffff"}, {"fg", "#0077dd"}});
}
