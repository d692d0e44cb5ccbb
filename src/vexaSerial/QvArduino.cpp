// QvArduino: the acquisition driver.  Opens a port, sends the board its text
// commands and runs the poll on a timeIntervalThread.
#include "arduino.h"
#include "exchange.h"

#include "../core/convert.h"
#include "../core/push.h"
#include "../shared/membudget.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvArduino {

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

// The text of a number for a message: "0", "-3", "0.5".
std::string shown(handle x) { return py::str(py::repr(x)); }

void init(vx::Call& c, handle self, handle msec, handle mLen) {
    // A poll below 1 ms keeps a core busy while idle (0 never sleeps).
    double ms = vx::toDouble(msec);
    if (!(ms >= 1)) vx::raise(PyExc_ValueError, "QvArduino: msec must be at least 1 (ms), not " + shown(msec));
    // A whole number of samples (the poll indexes with mLen - 1), bounded before anything is set.
    double n = vx::sizeValue(vx::toSize(mLen, "QvArduino: mLen"));
    if (n < 1) vx::raise(PyExc_ValueError, "QvArduino: mLen must be at least 1 (samples), not " + shown(mLen));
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

// The most a port takes: the serial library sets a rate as a C int.
constexpr long long kMostBaud = 2147483647;

// A baud rate as the serial library reads it (int(x)), from 1 (0 hangs a
// line up) to kMostBaud; anything else refused naming the call.
void checkBaud(const std::string& where, handle mBaud) {
    long long b = 0;
    try {
        py::object v = vx::pyInt(mBaud);
        int overflow = 0;
        b = PyLong_AsLongLongAndOverflow(v.ptr(), &overflow);
        if (overflow) b = overflow > 0 ? kMostBaud + 1 : 0;
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_Exception)) throw;
        vx::wrongArgument(PyExc_ValueError, where, "mBaud", "a whole number of baud", mBaud);
    }
    if (b < 1 || b > kMostBaud)
        vx::raise(PyExc_ValueError,
                  where + ": mBaud must be from 1 to " + std::to_string(kMostBaud) + " baud, not " + shown(mBaud));
}

py::object openCOM(vx::Call& c, handle self, handle mCOM, handle mBaud) {
    bool open = vx::eq(self.attr("mST"), py::int_(1));
    // A poll thread that ended on an error leaves a dead connection: open again.
    bool ended = open && vx::hasattr(self, "Rec") && !vx::truthy(self.attr("Rec").attr("is_alive")());
    if (open && !ended) return py::str("Connected");
    // A port name is a text: anything else (None too, which the serial library
    // takes as "open nothing") is refused before the old port or mDevice changes.
    vx::checkKind(c.qualname(), "mCOM", vx::Kind::text, false, mCOM);
    checkBaud(c.qualname(), mBaud);
    if (ended) {
        dropPort(self.attr("mDevice"));
        self.attr("mST") = 0;
    }
    py::object serial = c.g("serial");
    py::object dev;
    try {
        // Exclusive: a port another driver holds is busy ("Error"), never shared.
        dev = serial.attr("Serial")(mCOM, mBaud, "timeout"_a = 1, "exclusive"_a = true);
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

// The bytes of a command text; anything else is refused naming the call.
py::object commandBytes(vx::Call& c, handle v) {
    vx::checkKind(c.qualname(), "v", vx::Kind::text, false, v);
    return v.attr("encode")();
}

// The reply that came after this query (exchange.cpp), "" when none came in time.
py::object writeRead(vx::Call& c, handle self, handle v) {
    if (!connected(self)) return vx::none();
    py::object out = commandBytes(c, v);
    if (py::len(v) == 0) vx::raise(PyExc_IndexError, c.qualname() + ": v is empty; a query is at least one character");
    return vx::serial::askBoard(c, self, v, out);
}

// The acquisition keywords: receive mode, and whether a block length follows.
struct Keyword {
    const char* word;
    long mode;
    bool withLen;
};
const Keyword kKeywords[] = {
    {"adc", 0, false}, {"adcb", 2, false}, {"adca", 0, true}, {"adcab", 2, true}, {"ada", 3, true}};
const char* const kFieldNames[] = {"CH", "Fs", "CHLen"};

// A command read whole before anything changes: its keyword (null for none)
// and the integers of its fields.
struct Command {
    const Keyword* key = nullptr;
    py::object field[3];
};

// int() of field k (1-based) of f, named; CH and CHLen (sizes) at least 1.
py::object commandField(const std::string& where, handle v, handle f, const Keyword& key, int k) {
    const char* name = kFieldNames[k - 1];
    if (py::len(f) <= static_cast<size_t>(k))
        vx::raise(PyExc_IndexError, where + ": " + shown(v) + " has no " + name + " field (\"" + key.word +
                                        (key.withLen ? ",CH,Fs,CHLen\")" : ",CH,Fs\")"));
    py::object text = item(f, k);
    py::object n;
    try {
        n = vx::pyInt(text);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ValueError)) throw;
        vx::raise(PyExc_ValueError,
                  where + ": " + name + " must be a whole number, not " + shown(text) + " (in " + shown(v) + ")");
    }
    if (k != 2 && vx::lt(n, py::int_(1)))
        vx::raise(PyExc_ValueError,
                  where + ": " + name + " must be at least 1, not " + shown(n) + " (in " + shown(v) + ")");
    return n;
}

Command readCommand(const std::string& where, handle v) {
    Command cmd;
    py::object f = v.attr("split")(",");
    py::object word = item(f, 0);
    for (const Keyword& k : kKeywords)
        if (vx::eq(word, py::str(k.word))) cmd.key = &k;
    if (cmd.key)
        for (int k = 1; k <= (cmd.key->withLen ? 3 : 2); ++k) cmd.field[k - 1] = commandField(where, v, f, *cmd.key, k);
    return cmd;
}

// The receive mode and the fields of a command read whole.
void apply(handle self, const Command& cmd) {
    self.attr("mOrder") = 0;
    self.attr("k0") = 0;
    if (!cmd.key) return;
    self.attr("mOrder") = cmd.key->mode;
    if (cmd.key->mode == 3) self.attr("kk") = 0;
    self.attr("CH") = cmd.field[0];
    self.attr("Fs") = cmd.field[1];
    if (!cmd.key->withLen) return;
    self.attr("CHLen") = cmd.field[2];
    if (cmd.key->mode != 3) return;
    if (vx::gt(self.attr("CHLen"), self.attr("mLen"))) self.attr("CHLen") = self.attr("mLen");
    for (const char* name : vx::serial::kChannelNames) self.attr(name) = vx::mul(self.attr(name), py::int_(0));
}

// The whole command is checked first: a malformed one changes nothing and
// sends nothing.  The receive state changes in the driver's turn: a poll in
// progress never mixes it into a push.
py::object ADCMD(vx::Call& c, handle self, handle v) {
    if (!connected(self)) return py::int_(-1);
    py::object out = commandBytes(c, v);
    Command cmd = readCommand(c.qualname(), v);
    vx::inTurn(self, [&] {
        vx::serial::startAfterStop(self);
        apply(self, cmd);
    });
    send(self, out);
    return vx::none();
}

py::object ADStop(vx::Call& c, handle self, handle v) {
    if (!connected(self)) return py::int_(-1);
    py::object out = commandBytes(c, v);
    send(self, py::bytes("  \n"));
    send(self, out);
    vx::serial::drainAfterStop(c, self);
    return vx::none();
}

}  // namespace

VX_DEFINE(vexaSerial, QvArduino) {
    m.cls("QvArduino")
        // msec from 1 and mLen from 1 to the memory bound: checked in the body
        .def("__init__", init, {"self", vx::P("msec").number(), vx::P("mLen").whole()})
        // the port name and the rate as the serial library reads them, checked in the body
        .def("openCOM", openCOM, {"self", vx::P("mCOM").any(), vx::P("mBaud").any()})
        .def("closeCOM", closeCOM, {"self"})
        .def("writeRead", writeRead, {"self", vx::P("v").any()})  // commands: text, checked in the body
        .def("ADCMD", ADCMD, {"self", vx::P("v").any()})
        .def("ADStop", ADStop, {"self", vx::P("v").any()})
        .def("addCallBack", [](handle self, handle fun) { vx::appendTo(self, "callBack", fun); },
             {"self", vx::P("fun").any()})
        .def("timeIntervalEvent", vx::serial::timeIntervalEvent, {"self"}, vx::nogil(vx::serial::kPollNoGil))
        .def("clearBuffer",
             [](handle self) -> py::object {
                 if (!connected(self)) return py::int_(-1);  // as ADCMD and ADStop: no port to empty
                 self.attr("mDevice").attr("flushInput")();
                 vx::serial::dropPartialLine(self);
                 return vx::none();
             },
             {"self"})
        .def("resize", [](handle, handle, handle) {}, {"self", vx::P("rx").number(), vx::P("ry").number()})
        .make();
}

}  // namespace unit_QvArduino
