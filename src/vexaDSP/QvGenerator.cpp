// QvGenerator: sine, square, triangle or noise blocks, pushed on every setter
// call and, while its timer runs, on every tick with the phase advanced 10
// degrees.  Setters and ticks change the state and make the block in the
// block's turn: every push is one whole (t, data) pair, whichever thread made it.
#include "../core/convert.h"
#include "../core/push.h"
#include "../core/threads.h"
#include "blocks.h"
#include "numbers.h"
#include "timerstate.h"
#include "waveform.h"

#include <cmath>
#include <cstring>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace unit_QvGenerator {

namespace {

using namespace vx;
using namespace vx::dsp;
using namespace pybind11::literals;
using py::handle;

// The block's state with one attribute given a new value (none: as it stands).
struct Change {
    const char* name = nullptr;
    py::object value;
    py::object get(handle self, const char* attr) const {
        return name && std::strcmp(name, attr) == 0 ? value : py::object(self.attr(attr));
    }
};

// A block with a value that is not finite (a phase 2*pi*F*t beyond the
// floats, a rate so small the time axis overflows) is refused: what names
// the change that made it.
void needFinite(const Call& c, const std::string& what, handle data) {
    F64In v = readF64(c, data);
    for (size_t i = 0; i < v.n; ++i)
        if (!std::isfinite(v.p[i]))
            raise(PyExc_ValueError, c.where() + ": " + what +
                                        " makes a block that is not finite: its samples would be " +
                                        std::string(pyStr(py::float_(v.p[i]))) + " (the phase 2*pi*F*t or the " +
                                        "time axis t = n/Fs overflows)");
}

// f() with numpy's overflow and invalid-value warnings quiet: a block they
// would warn of is refused after.
template <class F>
py::object quietly(const Call& c, F f) {
    py::object quiet = c.g("np").attr("errstate")("over"_a = "ignore", "invalid"_a = "ignore");
    quiet.attr("__enter__")();
    py::object r;
    try {
        r = f();
    } catch (...) {
        quiet.attr("__exit__")(py::none(), py::none(), py::none());
        throw;
    }
    quiet.attr("__exit__")(py::none(), py::none(), py::none());
    return r;
}

// The new block from the state with the change (and a new time axis when
// retime), made before anything is stored; then the change, the axis and the
// block stored, and its pushes.  A refused change leaves the block as it was.
// arg names the change in a refusal.
void makeData(Call& c, handle self, const Change& change, bool retime, Pushes& out, const char* arg = "v") {
    auto get = [&](const char* attr) { return change.get(self, attr); };
    py::object t = retime ? quietly(c, [&] { return div(c.g("np").attr("arange")(get("N")), get("Fs")); })
                          : py::object(self.attr("t"));
    WaveInputs in{[&] { return get("A"); }, [&] { return get("N"); },
                  [&] {
                      py::object x = mul(mul(self.attr("p2"), get("F")), t);
                      py::object y = mul(add(get("P"), get("dP")), self.attr("angle"));
                      return add(x, y);
                  }};
    py::object data = quietly(c, [&] { return waveform(c, get("mtype"), in); });
    if (data)
        needFinite(c, change.name ? std::string(arg) + " (" + std::string(pyStr(change.value)) + ")" : "the settings",
                   data);
    py::object x = data ? data : py::object(self.attr("data"));
    py::object step = div(py::int_(1), get("Fs"));
    if (change.name) self.attr(change.name) = change.value;
    if (retime) self.attr("t") = t;
    self.attr("data") = x;
    out.add(kCallBack, py::make_tuple(t, x));
    out.add(kCallBack1, py::make_tuple(step, x));
}

void genData(Call& c, handle self) {
    pushWhole(self, [&](Pushes& out) { makeData(c, self, {}, false, out); });
}

// A block length N above 0 within the bound, checked before it is stored
// (arg names it).
void checkLength(const Call& c, const char* arg, handle N) {
    if (!gt(N, py::int_(0)))
        raise(PyExc_ValueError,
              c.where() + ": " + arg + " (the block length) must be above 0, not " + std::string(pyStr(N)));
    boundSamples(N, "QvGenerator: N", 32);
}

void init(Call& c, handle self, handle stype, handle Fs, handle N, handle A, handle F, handle P, handle T) {
    checkLength(c, "N", N);
    store(self, {{"mtype", stype}, {"Fs", Fs}, {"N", N}, {"A", A}, {"F", F}, {"P", P}});
    self.attr("dP") = 0;
    self.attr("data") = 0;
    self.attr("callBack") = py::list();
    self.attr("callBack1") = py::list();
    py::object np = c.g("np");
    self.attr("p2") = mul(py::int_(2), np.attr("pi"));
    self.attr("angle") = div(np.attr("pi"), py::int_(180));
    pushWhole(self, [&](Pushes& out) { makeData(c, self, {}, true, out); });
    self.attr("st") = 0;
    self.attr("msec") = T;
}

// setVSType, setVSAmp, setVSFre, setVSPha: a new block with the value (the
// declared kinds refused a value of the wrong kind before); setVSFs,
// setVSLen: with a new time axis too.
template <const char* attr, bool retime>
void blockSetter(Call& c, handle self, handle v) {
    if (std::strcmp(attr, "N") == 0) checkLength(c, "v", v);
    pushWhole(self, [&](Pushes& out) {
        makeData(c, self, {attr, py::reinterpret_borrow<py::object>(v)}, retime, out);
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
        makeData(c, self, {"dP", add(self.attr("dP"), py::int_(10))}, false, out, "the phase advance dP");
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
             {"self", P("stype", 0).number(), P("Fs", 44100).rate(), P("N", 4096).number(), P("A", 0.6).number(),
              P("F", 100).number(), P("P", 0).number(), P("T", 250).atLeast(1, kLongestPeriod)})
        .def("addCallBack2D", addTo<kCallBack>, {"self", "fun"})
        .def("addCallBack2DX", addTo<kCallBack1>, {"self", "fun"})
        .def("getValue2D", [](handle self) { return inTurnPair(self, "t"); }, {"self"})
        .def("genData", genData, {"self"})
        .def("setVSType", blockSetter<kType, false>, {"self", P("v").number()})
        .def("setVSFs", blockSetter<kFs, true>, {"self", P("v").rate()})
        .def("setVSLen", blockSetter<kLen, true>, {"self", P("v").number()})
        .def("setVSAmp", blockSetter<kAmp, false>, {"self", P("v").number()})
        .def("setVSFre", blockSetter<kFre, false>, {"self", P("v").number()})
        .def("setVSPha", blockSetter<kPha, false>, {"self", P("v").number()})
        .def("setVSOnOff", [](handle self, handle v) { self.attr("setValueSingle")(v); }, {"self", P("v").any()})
        .def("setValueSingle", setValueSingle, {"self", P("v").any()})
        .def("getArrayTwoX", [](handle self) { return inTurnPair(self, nullptr); }, {"self"})
        .def("timeIntervalEvent", timeIntervalEvent, {"self"})
        .make();
}

}  // namespace unit_QvGenerator
