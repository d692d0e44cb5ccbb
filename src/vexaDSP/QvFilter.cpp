// QvFilter: filter block over the band filters of the module, pushes
// (step, filtered samples).
#include "blocks.h"
#include "numbers.h"

// This file's own names, apart from those of the files built with it.
namespace unit_QvFilter {

namespace {

using namespace vx;
using namespace vx::dsp;
using py::handle;

constexpr long long kMostFIRTaps = static_cast<long long>(kMostTaps);
constexpr long long kMostIIROrder = static_cast<long long>(kMostOrder);

// The samples x filtered at Fs by the block's kind and band; null for an
// unknown kind (it filters nothing).
py::object filtered(Call& c, handle self, handle Fs, handle x) {
    py::object mt = self.attr("mt");
    py::object f1 = self.attr("f1"), f2 = self.attr("f2");
    if (eq(mt, py::int_(0))) return c.g("rfftBandFilter")(Fs, f1, f2, x);
    if (eq(mt, py::int_(1))) return c.g("firBandFilter")(Fs, f1, f2, x, self.attr("firM"), self.attr("firWin"));
    if (eq(mt, py::int_(2)))
        return c.g("iirBandFilter")(Fs, f1, f2, x, self.attr("iirMT"), self.attr("iirP"), self.attr("iirrp"),
                                    self.attr("iirrs"));
    return py::object();
}

// Stores Fs, x and what the filter made of them (an unknown kind: the last
// result goes out with the new step), then pushes: every input is filtered
// before anything is stored, so a refused one leaves the block as it was.
void keepAndPush(handle self, handle Fs, handle x, py::object x1) {
    store(self, {{"Fs", Fs}, {"x", x}});
    if (x1)
        self.attr("x1") = x1;
    else
        x1 = self.attr("x1");
    fireArgs(self, "callBack", py::make_tuple(div(py::int_(1), Fs), x1));
}

void working(Call& c, handle self) {
    py::object Fs = self.attr("Fs"), x = self.attr("x");
    if (isInt(x))  // the constructor's 0: no input yet
        raise(PyExc_TypeError, c.qualname() + ": no samples yet (x is the integer " + std::string(pyStr(x)) +
                                   "): give the block samples with setValue2DX first");
    keepAndPush(self, Fs, x, filtered(c, self, Fs, x));
}

void setFIR(handle self, handle firM, handle firWin) { store(self, {{"firM", firM}, {"firWin", firWin}}); }

// The IIR settings make a design: the design of kind iirMT is tried once, a
// low-pass at a quarter of the rate, before anything is stored.  Ripples and
// attenuations no design takes (an elliptic design whose attenuation is not
// above its ripple, 1e300 dB) are refused naming the call and the arguments.
void checkDesign(const Call& c, handle iirMT, handle iirP, handle iirrp, handle iirrs) {
    static const char* const kinds[] = {"butter", "cheby1", "cheby2", "ellip"};
    static const char* const args[] = {"iirP", "iirrp", "iirrs", "iirrp and iirrs"};
    int k = 0;
    while (k < 3 && !eq(iirMT, py::int_(k))) ++k;  // iirMT is one of 0 .. 3 (its declared kind)
    py::object design = c.g("signal").attr(kinds[k]);
    py::tuple a = k == 0   ? py::make_tuple(iirP, 0.25)
                  : k == 1 ? py::make_tuple(iirP, iirrp, 0.25)
                  : k == 2 ? py::make_tuple(iirP, iirrs, 0.25)
                           : py::make_tuple(iirP, iirrp, iirrs, 0.25);
    std::string why;
    try {
        py::dict kw;
        kw["output"] = "sos";
        py::object np = c.g("np");
        py::object sos = design(*a, **kw);
        if (truthy(np.attr("all")(np.attr("isfinite")(sos)))) return;
        why = "the design's coefficients are not finite";
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_Exception)) throw;
        why = py::str(e.value());
    }
    raise(PyExc_ValueError, c.qualname() + ": " + args[k] + " must make a " + kinds[k] + " design of order " +
                                std::string(pyStr(iirP)) + " (ripple " + std::string(pyStr(iirrp)) +
                                " dB, attenuation " + std::string(pyStr(iirrs)) + " dB): " + why);
}

void setIIR(Call& c, handle self, handle iirMT, handle iirP, handle iirrp, handle iirrs) {
    checkDesign(c, iirMT, iirP, iirrp, iirrs);
    store(self, {{"iirMT", iirMT}, {"iirP", iirP}, {"iirrp", iirrp}, {"iirrs", iirrs}});
}

void init(Call& c, handle self, handle mt, handle Fs, handle f1, handle f2, handle firM, handle firWin, handle iirMT,
          handle iirP, handle iirrp, handle iirrs) {
    setIIR(c, self, iirMT, iirP, iirrp, iirrs);  // a design no filter makes is refused first
    store(self, {{"mt", mt}, {"Fs", Fs}, {"f1", f1}, {"f2", f2}});
    setFIR(self, firM, firWin);
    self.attr("x") = py::int_(0);
    self.attr("x1") = py::int_(0);
    self.attr("callBack") = py::list();
}

void setValue2DX(Call& c, handle self, handle dt, handle x) {
    py::object samples = sampleArray(c, x, "x");
    py::object Fs = div(py::int_(1), dt);
    keepAndPush(self, Fs, samples, filtered(c, self, Fs, samples));
}

}  // namespace

VX_DEFINE(vexaDSP, QvFilter) {
    m.cls("QvFilter")
        .def("__init__", init,
             {"self", vx::P("mt", 0).number(), vx::P("Fs", 44100).rate(), vx::P("f1", 0).number(),
              vx::P("f2", 8000).number(), vx::P("firM", 201).count(1, kMostFIRTaps), vx::P("firWin", "hamming").any(),
              vx::P("iirMT", 0).oneOf({0, 1, 2, 3}), vx::P("iirP", 8).count(1, kMostIIROrder),
              vx::P("iirrp", 1).above(0), vx::P("iirrs", 40).above(0)})
        .def("setType", [](handle self, handle mt) { self.attr("mt") = mt; }, {"self", vx::P("mt").number()})
        .def("setBand",
             [](handle self, handle v1, handle v2) {
                 store(self, {{"f1", v1}, {"f2", v2}});
             },
             {"self", vx::P("v1").number(), vx::P("v2").number()})
        .def("setValue2DX", setValue2DX, {"self", vx::P("dt").step(), vx::P("x").array()})
        .def("setFIR", setFIR, {"self", vx::P("firM").count(1, kMostFIRTaps), vx::P("firWin").any()})
        .def("setIIR", setIIR,
             {"self", vx::P("iirMT").oneOf({0, 1, 2, 3}), vx::P("iirP").count(1, kMostIIROrder),
              vx::P("iirrp").above(0), vx::P("iirrs").above(0)})
        .def("addCallBack2DX", addTo<kCallBack>, {"self", "fun"})
        .def("getValue2DX",
             [](handle self) -> py::object {
                 return py::make_tuple(div(py::int_(1), self.attr("Fs")), self.attr("x1"));
             },
             {"self"})
        .def("working", working, {"self"})
        .make();
}

}  // namespace unit_QvFilter
