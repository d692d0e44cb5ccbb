// QvArduino: the acquisition driver.  Opens a port, sends the board its text
// commands and runs the poll on a timeIntervalThread.
#include "arduino.h"

#include "../core/convert.h"
#include "../core/push.h"
#include "../shared/membudget.h"

using namespace pybind11::literals;
using py::handle;

namespace {

bool connected(handle self) { return !vx::eq(self.attr("mST"), py::int_(0)); }

py::object item(handle seq, Py_ssize_t i) { return vx::check(PySequence_GetItem(seq.ptr(), i)); }

void send(handle self, handle bytes) {
    py::object dev = self.attr("mDevice");
    dev.attr("write")(bytes);
    dev.attr("flush")();
}

// Measured: eight buffers of 8 388 608 samples are made in about a second.
constexpr double kMostSamples = 8388608;

void init(vx::Call& c, handle self, handle msec, handle mLen) {
    double n = vx::numpyCount(mLen, "QvArduino: mLen");  // the eight channel buffers, bounded before anything is set
    vx::checkBound("QvArduino: channel buffers of " + vx::sizeText(n) + " samples", n, kMostSamples, 8 * 16 * n);
    self.attr("mDevice") = 0;
    self.attr("callBack") = py::list();
    self.attr("msec") = msec;
    self.attr("mST") = 0;
    self.attr("mOrder") = 0;
    self.attr("CH") = 0;
    self.attr("Fs") = 0;
    self.attr("CHLen") = 1;
    self.attr("mLen") = mLen;
    self.attr("kk") = 0;
    self.attr("k0") = 0;
    self.attr("BackStr") = py::str("");
    self.attr("mDropped") = 0;
    for (const char* name : vx::serial::kChannelNames)
        self.attr(name) = vx::mul(c.g("np").attr("arange")(mLen), py::int_(0));
}

// Closes a port that is being given up; a port already lost may fail to close.
void dropPort(handle dev) {
    try {
        dev.attr("close")();
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_Exception)) throw;
    }
}

py::object openCOM(vx::Call& c, handle self, handle mCOM, handle mBaud) {
    bool open = vx::eq(self.attr("mST"), py::int_(1));
    // A poll thread that ended on an error leaves a dead connection: open again.
    bool ended = open && vx::hasattr(self, "Rec") && !vx::truthy(self.attr("Rec").attr("is_alive")());
    if (open && !ended) return py::str("Connected");
    // A port name is a text: anything else (None too, which the serial library
    // takes as "open nothing") is refused before the old port or mDevice changes.
    vx::checkKind(c.qualname(), "mCOM", vx::Kind::text, false, mCOM);
    if (ended) {
        dropPort(self.attr("mDevice"));
        self.attr("mST") = 0;
    }
    py::object serial = c.g("serial");
    py::object dev;
    try {
        dev = serial.attr("Serial")(mCOM, mBaud, "timeout"_a = 1);
        self.attr("mDevice") = dev;
    } catch (py::error_already_set& e) {
        if (e.matches(serial.attr("SerialException"))) return py::str("Error");
        throw;
    }
    try {
        dev.attr("flushInput")();
        vx::serial::dropPartialLine(self);
        dev.attr("flushOutput")();
        py::object rec = c.g("timeIntervalThread")(self.attr("msec"), self.attr("timeIntervalEvent"));
        self.attr("Rec") = rec;
        rec.attr("start")();
    } catch (py::error_already_set&) {
        dropPort(dev);
        throw;
    }
    self.attr("mST") = 1;
    return py::str("Conn...");
}

py::object closeCOM(vx::Call& c, handle self) {
    if (vx::eq(self.attr("mST"), py::int_(0))) return py::str("NoCon...");
    py::object rec = self.attr("Rec");
    rec.attr("st") = 1;
    // Let the poll in progress end before its port goes (not when called from the poll itself).
    if (rec.ptr() != c.g("threading").attr("current_thread")().ptr())
        rec.attr("join")(vx::add(vx::div(self.attr("msec"), py::int_(1000)), py::int_(1)));
    self.attr("mDevice").attr("close")();
    self.attr("mST") = 0;
    return py::str("Colsed");
}

py::object writeRead(vx::Call& c, handle self, handle v) {
    if (!connected(self)) return vx::none();
    self.attr("clearBuffer")();
    self.attr("mOrder") = 1;
    if (vx::eq(item(v, 0), py::str("h"))) self.attr("mOrder") = 4;
    self.attr("mDevice").attr("write")(v.attr("encode")());
    c.g("time").attr("sleep")(vx::div(vx::add(self.attr("msec"), py::int_(5)), py::int_(1000)));
    self.attr("clearBuffer")();
    return self.attr("BackStr");
}

// CH and Fs from fields 1 and 2, and CHLen from field 3 when withLen.
void storeFields(handle self, handle f, bool withLen) {
    self.attr("CH") = vx::pyInt(item(f, 1));
    self.attr("Fs") = vx::pyInt(item(f, 2));
    if (withLen) self.attr("CHLen") = vx::pyInt(item(f, 3));
}

// The stream keywords: receive mode, and whether a block length follows.
struct Keyword {
    const char* word;
    long mode;
    bool withLen;
};
const Keyword kStreams[] = {{"adc", 0, false}, {"adcb", 2, false}, {"adca", 0, true}, {"adcab", 2, true}};

// The receive mode and its fields from the command text.
void command(handle self, handle v) {
    self.attr("mOrder") = 0;
    py::object f = v.attr("split")(",");
    self.attr("k0") = 0;
    py::object key = item(f, 0);
    for (const Keyword& k : kStreams) {
        if (!vx::eq(key, py::str(k.word))) continue;
        self.attr("mOrder") = k.mode;
        storeFields(self, f, k.withLen);
    }
    if (vx::eq(key, py::str("ada"))) {
        self.attr("mOrder") = 3;
        self.attr("kk") = 0;
        storeFields(self, f, true);
        if (vx::gt(self.attr("CHLen"), self.attr("mLen"))) self.attr("CHLen") = self.attr("mLen");
        for (const char* name : vx::serial::kChannelNames) self.attr(name) = vx::mul(self.attr(name), py::int_(0));
    }
}

// The receive state changes in the driver's turn: a poll in progress never
// mixes it into a push.
py::object ADCMD(handle self, handle v) {
    if (!connected(self)) return py::int_(-1);
    vx::inTurn(self, [&] { command(self, v); });
    send(self, v.attr("encode")());
    return vx::none();
}

py::object ADStop(handle self, handle v) {
    if (!connected(self)) return py::int_(-1);
    send(self, py::bytes("  \n"));
    send(self, v.attr("encode")());
    self.attr("clearBuffer")();
    return vx::none();
}

}  // namespace

VX_DEFINE(vexaSerial, QvArduino) {
    m.cls("QvArduino")
        .def("__init__", init, {"self", vx::P("msec").number(), "mLen"})
        .def("openCOM", openCOM, {"self", "mCOM", "mBaud"})
        .def("closeCOM", closeCOM, {"self"})
        .def("writeRead", writeRead, {"self", "v"})
        .def("ADCMD", ADCMD, {"self", "v"})
        .def("ADStop", ADStop, {"self", "v"})
        .def("addCallBack", [](handle self, handle fun) { vx::appendTo(self, "callBack", fun); }, {"self", "fun"})
        .def("timeIntervalEvent", vx::serial::timeIntervalEvent, {"self"}, vx::nogil(vx::serial::kPollNoGil))
        .def("clearBuffer",
             [](handle self) {
                 self.attr("mDevice").attr("flushInput")();
                 vx::serial::dropPartialLine(self);
             },
             {"self"})
        .def("resize", [](handle, handle, handle) {}, {"self", "rx", "ry"})
        .make();
}
