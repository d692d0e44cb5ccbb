// QvSpectgram: spectrogram block, pushes (times, frequencies, map).  An
// input is computed first and stored only when its map was made.
#include "../core/convert.h"

#include <string>
#include "blocks.h"
#include "numbers.h"

// This file's own names, apart from those of the files built with it.
namespace unit_QvSpectgram {

namespace {

using namespace vx;
using namespace vx::dsp;
using namespace pybind11::literals;
using py::handle;

struct Result {
    py::object tt, ff, Sxx;
};

// The map of the samples data at the rate Fs with the block's settings, made
// before anything is stored (arg names the samples in a message).
Result spectrogram(const Call& c, handle self, handle data, handle Fs, const char* arg) {
    py::object np = c.g("np");
    py::object x = py::reinterpret_borrow<py::object>(data), olap = self.attr("olap");
    if (eq(self.attr("pre"), py::int_(1))) {
        py::object tail = x[py::slice(1, PY_SSIZE_T_MAX, 1)];
        py::object lead = x[py::slice(py::none(), py::int_(-1), py::none())];
        x = sub(tail, mul(py::float_(0.97), lead));
    }
    // A segment shortened to the samples must still be longer than the overlap.
    py::int_ n(py::len(x));
    if (!gt(n, olap) && lt(n, self.attr("nfft")))
        raise(PyExc_ValueError, c.qualname() + ": " + arg + " must hold more samples than the overlap (" +
                                    std::string(pyStr(olap)) + "), not " + std::to_string(py::len(data)));
    py::tuple r = c.g("signal").attr("spectrogram")(x, Fs, "nperseg"_a = self.attr("nfft"), "noverlap"_a = olap,
                                                    "scaling"_a = "spectrum");
    py::object Sxx = mul(r[2], py::float_(1.2061));
    py::object mt = self.attr("mt");
    if (eq(mt, py::int_(1))) Sxx = np.attr("sqrt")(Sxx);
    if (eq(mt, py::int_(2))) {
        Sxx = mul(py::int_(20), np.attr("log10")(Sxx));
        // the top of the finite cells: a NaN or infinite cell leaves the clipping on
        py::object finite = np.attr("isfinite")(Sxx);
        if (truthy(np.attr("any")(finite))) {
            py::object top = np.attr("max")(Sxx[finite]);
            Sxx = np.attr("clip")(Sxx, sub(top, self.attr("mclip")), top);
        }
    }
    return {r[1], r[0], Sxx};
}

// Segments a map can be made from: nfft at least 1, overlap from 0 to below
// nfft (both whole numbers, the declared kinds).
void checkSegments(const Call& c, handle nfft, handle overlap) {
    std::string where = c.where() + ": ";
    if (lt(nfft, py::int_(1)))
        raise(PyExc_ValueError,
              where + "nfft (the segment length) must be at least 1, not " + std::string(pyStr(nfft)));
    if (lt(overlap, py::int_(0)) || !lt(overlap, nfft))
        raise(PyExc_ValueError, where + "overlap must be from 0 to below nfft (" + std::string(pyStr(nfft)) +
                                    "), not " + std::string(pyStr(overlap)));
}

void storeAndPush(handle self, const Result& r) {
    store(self, {{"ff", r.ff}, {"tt", r.tt}, {"Sxx", r.Sxx}});
    fireArgs(self, "callBack", py::make_tuple(r.tt, r.ff, r.Sxx));
}

void working(Call& c, handle self) {
    storeAndPush(self, spectrogram(c, self, self.attr("data"), self.attr("Fs"), "data"));
}

// The input: x read along time at the rate 1 / dx (a step above 0, the
// declared kind), its map made first, then stored.
void setValue2DX(Call& c, handle self, handle dx, handle x) {
    py::object Fs = div(py::int_(1), dx);
    py::object data = sampleColumn(c, "x", x);
    Result r = spectrogram(c, self, data, Fs, "x");
    store(self, {{"N", py::int_(py::len(data))}, {"Fs", Fs}, {"data", data}});
    storeAndPush(self, r);
}

void setPar(Call& c, handle self, handle nfft, handle overlap) {
    checkSegments(c, nfft, overlap);
    store(self, {{"nfft", nfft}, {"olap", overlap}});
}

void init(Call& c, handle self, handle nfft, handle overlap, handle mt, handle mclip, handle pre) {
    checkSegments(c, nfft, overlap);
    self.attr("callBack") = py::list();
    store(self, {{"nfft", nfft}, {"olap", overlap}, {"mt", mt}, {"mclip", mclip}, {"pre", pre}});
}

}  // namespace

VX_DEFINE(vexaDSP, QvSpectgram) {
    m.cls("QvSpectgram")
        .def("__init__", init,
             {"self", vx::P("nfft", 1024).whole(), vx::P("overlap", 128).whole(), vx::P("mt", 0).number(),
              vx::P("mclip", 140).above(0), vx::P("pre", 0).number()})
        .def("setPar", setPar, {"self", vx::P("nfft").whole(), vx::P("overlap").whole()})
        .def("setVSType",
             [](handle self, handle mt) {
                 self.attr("mt") = mt;
                 runWorking(self);
             },
             {"self", vx::P("mt").number()})
        .def("setVSPre",
             [](handle self, handle v) {
                 self.attr("pre") = v;
                 runWorking(self);
             },
             {"self", vx::P("v").number()})
        .def("setValue2DX", setValue2DX, {"self", vx::P("dx").step(), vx::P("x").array()})
        .def("addCallBack3D", addTo<kCallBack>, {"self", "fun"})
        .def("getArray3D",
             [](handle self) -> py::object {
                 return py::make_tuple(self.attr("tt"), self.attr("ff"), self.attr("Sxx"));
             },
             {"self"})
        .def("working", working, {"self"})
        .make();
}

}  // namespace unit_QvSpectgram
