// QvGenerator: sine, square, triangle or noise blocks, pushed on every setter
// call and, while its timer runs, on every tick with the phase advanced 10
// degrees.  Setters and ticks change the state and make the block in the
// block's turn: every push is one whole (t, data) pair, whichever thread made it.
#include "../core/convert.h"
#include "../core/push.h"
#include "blocks.h"
#include "numbers.h"
#include "timerstate.h"
#include "waveform.h"

namespace {

using namespace vx;
using namespace vx::dsp;
using py::handle;

void rebuildTime(const Call& c, handle self) {
    self.attr("t") = div(c.g("np").attr("arange")(self.attr("N")), self.attr("Fs"));
}

// The new block from the state as it stands, stored in data, and its pushes.
void makeData(Call& c, handle self, Pushes& out) {
    WaveInputs in{[&] { return py::object(self.attr("A")); }, [&] { return py::object(self.attr("N")); },
                  [&] {
                      py::object x = mul(mul(self.attr("p2"), self.attr("F")), self.attr("t"));
                      py::object y = mul(add(self.attr("P"), self.attr("dP")), self.attr("angle"));
                      return add(x, y);
                  }};
    py::object data = waveform(c, self.attr("mtype"), in);
    if (data) self.attr("data") = data;
    py::object x = self.attr("data");
    out.add(kCallBack, py::make_tuple(self.attr("t"), x));
    out.add(kCallBack1, py::make_tuple(div(py::int_(1), self.attr("Fs")), x));
}

void genData(Call& c, handle self) {
    pushWhole(self, [&](Pushes& out) { makeData(c, self, out); });
}

// The bound of N, checked before N is stored.
void boundLength(handle N) { boundSamples(N, "QvGenerator: N", 32); }

void init(Call& c, handle self, handle stype, handle Fs, handle N, handle A, handle F, handle P, handle T) {
    boundLength(N);
    store(self, {{"mtype", stype}, {"Fs", Fs}, {"N", N}, {"A", A}, {"F", F}, {"P", P}});
    self.attr("dP") = 0;
    self.attr("data") = 0;
    self.attr("callBack") = py::list();
    self.attr("callBack1") = py::list();
    py::object np = c.g("np");
    self.attr("p2") = mul(py::int_(2), np.attr("pi"));
    self.attr("angle") = div(np.attr("pi"), py::int_(180));
    rebuildTime(c, self);
    genData(c, self);
    self.attr("st") = 0;
    self.attr("msec") = T;
}

// setVSType, setVSAmp, setVSFre, setVSPha: store, then a new block (the
// declared kinds refused a value of the wrong kind before).
template <const char* attr>
void valueSetter(Call& c, handle self, handle v) {
    pushWhole(self, [&](Pushes& out) {
        self.attr(attr) = v;
        makeData(c, self, out);
    });
}

// setVSFs, setVSLen: store, rebuild the time axis, then a new block.
template <const char* attr>
void timeSetter(Call& c, handle self, handle v) {
    if (std::string(attr) == "N") boundLength(v);
    pushWhole(self, [&](Pushes& out) {
        self.attr(attr) = v;
        rebuildTime(c, self);
        makeData(c, self, out);
    });
}

constexpr char kType[] = "mtype", kFs[] = "Fs", kLen[] = "N", kAmp[] = "A", kFre[] = "F", kPha[] = "P";

// Toggles the timer; the value is not looked at.  After a tick raised, st is
// still 1: the next call only clears the state, the one after starts anew.
void setValueSingle(Call& c, handle self, [[maybe_unused]] handle v) {
    inTurn(self, [&] {
        if (eq(self.attr("st"), py::int_(0)))
            startWorker(c, self);
        else if (eq(self.attr("st"), py::int_(1)))
            stopWorker(self);
    });
}

void timeIntervalEvent(Call& c, handle self) {
    pushWhole(self, [&](Pushes& out) {
        self.attr("dP") = add(self.attr("dP"), py::int_(10));
        makeData(c, self, out);
    });
}

// (t, data), or (1 / Fs, data) without a name, read in the block's turn.
py::object inTurnPair(handle self, const char* axis) {
    py::object r;
    inTurn(self, [&] {
        py::object first = axis ? py::object(self.attr(axis)) : div(py::int_(1), self.attr("Fs"));
        r = py::make_tuple(first, self.attr("data"));
    });
    return r;
}

}  // namespace

VX_DEFINE(vexaDSP, QvGenerator) {
    m.cls("QvGenerator")
        .def("__init__", init,
             {"self", P("stype", 0).any(), P("Fs", 44100).number(), P("N", 4096).number(), P("A", 0.6).number(),
              P("F", 100).number(), P("P", 0).number(), P("T", 250).number()})
        .def("addCallBack2D", addTo<kCallBack>, {"self", "fun"})
        .def("addCallBack2DX", addTo<kCallBack1>, {"self", "fun"})
        .def("getValue2D", [](handle self) { return inTurnPair(self, "t"); }, {"self"})
        .def("genData", genData, {"self"})
        .def("setVSType", valueSetter<kType>, {"self", P("v").any()})
        .def("setVSFs", timeSetter<kFs>, {"self", P("v").number()})
        .def("setVSLen", timeSetter<kLen>, {"self", P("v").number()})
        .def("setVSAmp", valueSetter<kAmp>, {"self", P("v").number()})
        .def("setVSFre", valueSetter<kFre>, {"self", P("v").number()})
        .def("setVSPha", valueSetter<kPha>, {"self", P("v").number()})
        .def("setVSOnOff", [](handle self, handle v) { self.attr("setValueSingle")(v); }, {"self", P("v").any()})
        .def("setValueSingle", setValueSingle, {"self", P("v").any()})
        .def("getArrayTwoX", [](handle self) { return inTurnPair(self, nullptr); }, {"self"})
        .def("timeIntervalEvent", timeIntervalEvent, {"self"})
        .make();
}
