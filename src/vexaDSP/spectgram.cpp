// Spectrogram and waterfall plot: spectgram, plotWaterfall.
#include "numbers.h"

// This file's own names, apart from those of the files built with it.
namespace unit_spectgram {

namespace {

using namespace vx;
using namespace pybind11::literals;
using py::handle;

// Runs scipy.signal's spectrogram on the checked samples and returns its frequencies, its times
// and the rescaled matrix. ovl is not compared with nft here; scipy itself raises ValueError when
// the overlap is not less than the segment length.
py::object spectgram(Call& c, handle y, handle Fs, handle nft, handle ovl, handle m) {
    py::object np = c.g("np");
    py::tuple r = c.g("signal").attr("spectrogram")(dsp::sampleArray(c, y, "y"), Fs, "nperseg"_a = nft,
                                                    "noverlap"_a = ovl, "scaling"_a = "spectrum");
    // The factor goes in before m picks the scale, so a bin of 100 comes back as 120.61 for m = 0,
    // about 10.98 for m = 1 and about 4.16 for m = 2.
    py::object Sxx = mul(r[2], py::float_(1.2061));
    if (eq(m, py::int_(1))) Sxx = np.attr("sqrt")(Sxx);
    // A bin that is exactly zero becomes -inf here, as numpy's log10 gives it.
    if (eq(m, py::int_(2))) Sxx = mul(py::int_(2), np.attr("log10")(Sxx));
    return py::make_tuple(r[0], r[1], Sxx);
}

py::str rounded(handle v) { return pyStr(builtin("round")(v, 6)); }

// Draws one filled curve per time slice, each moved right and up in proportion to its index, so
// the order of drawing decides which curve hides which. Amp is indexed [frequency, time]: its rows
// must match f and it needs a column for each entry of t.
py::object plotWaterfall(Call& c, handle f, handle t, handle Amp, handle ax, handle flow, handle fhigh, handle xDist,
                         handle yDist, handle zDist, handle bg, handle fg) {
    py::object np = c.g("np");
    size_t N = py::len(t);
    py::object fmax = np.attr("max")(f);
    ax.attr("xlim")(0, fmax);
    // Equal limits, such as the defaults 0 and 0, keep the full range 0 to fmax set just before.
    if (!eq(flow, fhigh)) ax.attr("xlim")(flow, fhigh);
    py::object tmax = np.attr("max")(t);
    ax.attr("ylim")(0, tmax);
    py::object Amin = np.attr("min")(Amp), Amax = np.attr("max")(Amp);
    py::object range = sub(Amax, Amin);
    // a constant matrix draws flat curves at their offsets
    py::object k = eq(range, py::int_(0)) ? py::object(py::int_(0)) : div(tmax, range);
    ax.attr("yticks")(py::list());
    py::object spines = c.g("plt").attr("gca")().attr("spines");
    for (const char* side : {"bottom", "left", "top", "right"}) spines[side].attr("set_visible")(false);
    py::object xShift = mul(fmax, xDist);
    // yDist is the share of the time axis left free above the last baseline: with 0.2 the offsets
    // spread over 0.8 * tmax.
    py::object yShift = mul(tmax, sub(py::int_(1), yDist));
    for (size_t i = 0; i < N; ++i) {
        // Counts down from the last slice, so earlier slices are painted later and their bg fill
        // covers the ones behind.
        size_t j = N - 1 - i;
        // For N = 4 this runs 0.75, 0.5, 0.25, 0: slice 0 is not shifted at all and the full shift
        // is never reached.
        py::object frac = py::float_(static_cast<double>(j) / static_cast<double>(N));
        py::object x = add(f, mul(xShift, frac));
        py::object col = Amp[py::make_tuple(py::slice(py::none(), py::none(), py::none()), py::int_(j))];
        // With tmax = 10, Amin = 0, Amax = 5 and zDist = 0.1, k is 2 and the highest peak stands 1
        // above its offset.
        py::object y = add(mul(mul(k, sub(col, Amin)), zDist), mul(yShift, frac));
        ax.attr("stackplot")(x, y, "color"_a = bg, "edgecolor"_a = fg);
    }
    py::str label =
        py::str("T: 0, ") + rounded(tmax) + py::str("     A: ") + rounded(Amin) + py::str(", ") + rounded(Amax);
    ax.attr("xlabel")(label);
    return none();
}

}  // namespace

VX_DEFINE(vexaDSP, spectgram) {
    m.def("spectgram", spectgram,
          {vx::P("y").array(), vx::P("Fs").rate(), vx::P("nft", 1024).count(1, 1 << 24),
           vx::P("ovl", 128).count(0, 1 << 24), vx::P("m", 0).oneOf({0, 1, 2})});
}
VX_DEFINE(vexaDSP, plotWaterfall) {
    // The default drawing target is the pyplot module bound at this point.
    m.def("plotWaterfall", plotWaterfall,
          {vx::P("f").array(), vx::P("t").array(), vx::P("Amp").array(), vx::P("ax", py::object(m.dict["plt"])).any(),
           vx::P("flow", 0).number(), vx::P("fhigh", 0).number(), vx::P("xDist", 0.1).number(),
           vx::P("yDist", 0.2).number(), vx::P("zDist", 0.1).number(), vx::P("bg", "#ffffff").any(),
           vx::P("fg", "#0077dd").any()});
}

}  // namespace unit_spectgram
