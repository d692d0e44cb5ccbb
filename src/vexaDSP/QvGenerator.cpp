// QvGenerator: sine, square, triangle or noise blocks, pushed on every setter
// call and, while its timer runs, on every tick with the phase advanced 10 degrees.
#include "../core/shared.h"
#include "timerstate.h"

namespace {

using vx::add;
using vx::div;
using vx::mul;

void rebuildTime(vx::Args& a, py::handle self) {
    self.attr("t") = div(a.g("np").attr("arange")(self.attr("N")), self.attr("Fs"));
}

void genData(vx::Args& a, py::handle self) {
    py::object mtype = self.attr("mtype");
    auto phase = [&] {
        py::object x = mul(mul(self.attr("p2"), self.attr("F")), self.attr("t"));
        py::object y = mul(add(self.attr("P"), self.attr("dP")), self.attr("angle"));
        return add(x, y);
    };
    py::int_ zero(0), one(1), two(2), three(3);
    if (vx::eq(mtype, zero)) self.attr("data") = mul(self.attr("A"), a.g("np").attr("sin")(phase()));
    if (vx::eq(mtype, one)) self.attr("data") = mul(self.attr("A"), a.g("signal").attr("square")(phase()));
    if (vx::eq(mtype, two))
        self.attr("data") = mul(self.attr("A"), a.g("signal").attr("sawtooth")(phase(), py::float_(0.5)));
    if (vx::eq(mtype, three))
        self.attr("data") = mul(mul(py::float_(0.3333), self.attr("A")),
                                a.g("np").attr("random").attr("randn")(self.attr("N")));
    vx::fireArgs(self, "callBack", [&] { return py::make_tuple(self.attr("t"), self.attr("data")); });
    vx::fireArgs(self, "callBack1",
                    [&] { return py::make_tuple(div(py::int_(1), self.attr("Fs")), self.attr("data")); });
}

py::object init(vx::Args& a) {
    py::handle self = a[0];
    self.attr("mtype") = a[1];
    self.attr("Fs") = a[2];
    self.attr("N") = a[3];
    self.attr("A") = a[4];
    self.attr("F") = a[5];
    self.attr("P") = a[6];
    self.attr("dP") = 0;
    self.attr("data") = 0;
    self.attr("callBack") = py::list();
    self.attr("callBack1") = py::list();
    py::object np = a.g("np");
    self.attr("p2") = mul(py::int_(2), np.attr("pi"));
    self.attr("angle") = div(np.attr("pi"), py::int_(180));
    rebuildTime(a, self);
    genData(a, self);
    self.attr("st") = 0;
    self.attr("msec") = a[7];
    return vx::none();
}

py::object addCallBack2D(vx::Args& a) {
    a[0].attr("callBack").attr("append")(a[1]);
    return vx::none();
}

py::object addCallBack2DX(vx::Args& a) {
    a[0].attr("callBack1").attr("append")(a[1]);
    return vx::none();
}

py::object getValue2D(vx::Args& a) { return py::make_tuple(a[0].attr("t"), a[0].attr("data")); }

py::object genDataM(vx::Args& a) {
    genData(a, a[0]);
    return vx::none();
}

// setVSType, setVSAmp, setVSFre, setVSPha: store, then a new block.
template <const char* attr>
py::object valueSetter(vx::Args& a) {
    a[0].attr(attr) = a[1];
    genData(a, a[0]);
    return vx::none();
}

// setVSFs, setVSLen: store, rebuild the time axis, then a new block.
template <const char* attr>
py::object timeSetter(vx::Args& a) {
    a[0].attr(attr) = a[1];
    rebuildTime(a, a[0]);
    genData(a, a[0]);
    return vx::none();
}

constexpr char kType[] = "mtype", kFs[] = "Fs", kLen[] = "N", kAmp[] = "A", kFre[] = "F", kPha[] = "P";

// Toggles the timer; the value is not looked at.  A worker that died counts as stopped.
py::object setValueSingle(vx::Args& a) {
    py::handle self = a[0];
    if (vxdsp::ticking(self)) {
        vxdsp::stopWorker(self);
    } else {
        if (!vx::eq(self.attr("st"), py::int_(0))) vxdsp::stopWorker(self);
        vxdsp::startWorker(a, self);
    }
    return vx::none();
}

py::object setVSOnOff(vx::Args& a) {
    a[0].attr("setValueSingle")(a[1]);
    return vx::none();
}

py::object getArrayTwoX(vx::Args& a) {
    return py::make_tuple(div(py::int_(1), a[0].attr("Fs")), a[0].attr("data"));
}

py::object timeIntervalEvent(vx::Args& a) {
    a[0].attr("dP") = add(a[0].attr("dP"), py::int_(10));
    genData(a, a[0]);
    return vx::none();
}

}  // namespace

VX_DEFINE(vexaDSP, QvGenerator) {
    m.cls("QvGenerator")
        .def("__init__", init,
             {"self", {"stype", 0}, {"Fs", 44100}, {"N", 4096}, {"A", 0.6}, {"F", 100}, {"P", 0}, {"T", 250}})
        .def("addCallBack2D", addCallBack2D, {"self", "fun"})
        .def("addCallBack2DX", addCallBack2DX, {"self", "fun"})
        .def("getValue2D", getValue2D, {"self"})
        .def("genData", genDataM, {"self"})
        .def("setVSType", valueSetter<kType>, {"self", "v"})
        .def("setVSFs", timeSetter<kFs>, {"self", "v"})
        .def("setVSLen", timeSetter<kLen>, {"self", "v"})
        .def("setVSAmp", valueSetter<kAmp>, {"self", "v"})
        .def("setVSFre", valueSetter<kFre>, {"self", "v"})
        .def("setVSPha", valueSetter<kPha>, {"self", "v"})
        .def("setVSOnOff", setVSOnOff, {"self", "v"})
        .def("setValueSingle", setValueSingle, {"self", "v"})
        .def("getArrayTwoX", getArrayTwoX, {"self"})
        .def("timeIntervalEvent", timeIntervalEvent, {"self"})
        .make();
}
