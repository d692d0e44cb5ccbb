// The waits of ADStop and writeRead on the poll (exchange.h).
//
// ADStop: the board may still be sending when the stop goes out (lines in
// its buffers and on the wire).  The stop waits until nothing has arrived for
// kQuiet (or the time of 64 bytes at a slow baud rate) and a poll has ended
// its reading after the last read, so every sample the board sent is stored
// by the poll thread, as a plain reader would read it.  Then, in the
// driver's turn with nothing waiting, the kept start of a line or frame is
// dropped and counted in mDropped: the rest of a cut line or frame, should
// it come, is dropped too (never read as a line or frame of its own), and
// what follows it is read as usual.  Nothing is emptied while the poll
// runs, so nothing is cut: a board still sending after the bound is left to
// the poll.
//
// writeRead: the query goes out in the driver's turn, after the input was
// emptied, with a new number; the poll marks each reply with the number of
// the latest query.  writeRead returns the first reply marked with its own
// number (a full reply: all that came until a poll found nothing more),
// waiting at most msec + kReplyWait ms, else "" (no reply).
//
// Both wait on the poll thread; on the GUI thread they run what the poll's
// callbacks hand to it meanwhile (pause).
#include "exchange.h"

#include <algorithm>
#include <chrono>

#include "../core/push.h"
#include "arduino.h"

using py::handle;
using Clock = std::chrono::steady_clock;

namespace vx::serial {

namespace {

constexpr double kQuiet = 0.1;       // s without a byte: the board has stopped
constexpr double kReplyWait = 1000;  // ms a reply may take, beside one poll
constexpr double kStopWait = 1.0;    // s a stop may take, beside two polls

double seconds(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// msec in seconds, from 1 ms to a minute (100 ms for no number: a script may
// have set the attribute to anything).
double period(handle self) {
    py::object msec = self.attr("msec");
    double ms = PyNumber_Check(msec.ptr()) ? PyFloat_AsDouble(msec.ptr()) : 100;
    if (ms == -1 && PyErr_Occurred()) vx::dropException();
    if (!(ms >= 1)) ms = 1;  // NaN too
    return std::min(ms, 60000.0) / 1000;
}

// True while the poll thread runs and can read for the caller (not itself).
bool pollRuns(vx::Call& c, handle self) {
    py::object rec = vx::getattr(self, "Rec", py::none());
    if (rec.is_none() || !vx::hasattr(rec, "is_alive")) return false;
    if (rec.ptr() == c.g("threading").attr("current_thread")().ptr()) return false;
    return vx::truthy(rec.attr("is_alive")()) && vx::eq(vx::getattr(rec, "st", py::int_(0)), py::int_(0));
}

long long waiting(handle self) {
    py::object n = self.attr("mDevice").attr("inWaiting")();
    return static_cast<long long>(py::int_(n));
}

// A step of a wait.  On the main thread (the GUI thread) the calls that the
// poll's callbacks handed to it run first, as a round of the loop would run
// them: a callback waiting for the GUI thread never holds the poll back
// while the GUI thread waits for the poll.
void pause(vx::Call& c, double s) {
    if (vx::onMainThread()) {
        vx::drainHandedOver(vx::TK);
        vx::drainHandedOver(vx::QT);
    }
    c.g("time").attr("sleep")(s);
}

// Seconds of silence after which the board counts as stopped: kQuiet, or
// the time of 64 bytes at a slow baud rate (at most a second).
double quietTime(handle self) {
    py::object baud = vx::getattr(self.attr("mDevice"), "baudrate", py::none());
    double b = PyNumber_Check(baud.ptr()) ? PyFloat_AsDouble(baud.ptr()) : 0;
    if (b == -1 && PyErr_Occurred()) vx::dropException();
    return b > 0 ? std::clamp(640 / b, kQuiet, 1.0) : kQuiet;
}

Py_ssize_t heldBytes(handle self, const char* name) {
    py::object v = vx::getattr(self, name, py::bytes(""));
    return PyBytes_Check(v.ptr()) ? PyBytes_GET_SIZE(v.ptr()) : 0;
}

// What the stop drops of the input: a kept line or frame start, counted;
// the rest of it is dropped when it comes.
void dropKept(handle self) {
    Py_ssize_t line = heldBytes(self, kPartialLine), frame = heldBytes(self, kPartialFrame);
    dropPartialLine(self);
    if (line > 0) self.attr(kLineState) = py::int_(kDropping);
    if (frame > 0) {
        py::object ch = vx::check(PyNumber_Index(self.attr("CH").ptr()));
        self.attr(kFrameRest) = vx::sub(vx::mul(ch, py::int_(2)), py::int_(frame));
    }
    if (line > 0 || frame > 0) bump(self, "mDropped", 1);
}

}  // namespace

long long counter(handle self, const char* name) {
    py::object v = vx::getattr(self, name, py::int_(0));
    if (!PyLong_Check(v.ptr())) return 0;
    int overflow = 0;
    long long n = PyLong_AsLongLongAndOverflow(v.ptr(), &overflow);
    return overflow ? 0 : n;
}

void bump(handle self, const char* name, long long n) {
    self.attr(name) = vx::add(vx::getattr(self, name, py::int_(0)), py::int_(n));
}

void storeReply(handle self, py::object text, bool full) {
    long long asked = counter(self, kAsked);
    bool first = counter(self, kAnswered) != asked;
    bool grows = full && !first && counter(self, kWaiting) == asked && asked != 0;
    if (first)
        self.attr(kReply) = text;
    else if (grows)
        self.attr(kReply) = vx::add(self.attr(kReply), text);
    self.attr("BackStr") = grows ? self.attr(kReply) : text;
    self.attr(kAnswered) = py::int_(asked);
    self.attr(kAnsweredAt) = py::int_(counter(self, kPolls));
}

void drainAfterStop(vx::Call& c, handle self) {
    if (!pollRuns(c, self)) {
        // Nothing reads what is still coming (or the poll itself stops): emptied.
        vx::inTurn(self, [&] {
            self.attr("mDevice").attr("flushInput")();
            dropKept(self);
        });
        return;
    }
    Clock::time_point start = Clock::now(), change = start;
    double quiet = quietTime(self), bound = kStopWait + 2 * period(self);
    long long arrivedBefore = -1, readBefore = -1, pollsAtRead = 0;
    for (;;) {
        long long now = 0, read = 0, polls = 0;
        vx::inTurn(self, [&] {
            now = waiting(self);
            read = counter(self, kRead);
            polls = counter(self, kPolls);
        });
        if (read + now != arrivedBefore) {
            arrivedBefore = read + now;
            change = Clock::now();
        }
        if (read != readBefore) {  // the poll that read it may still be storing it
            readBefore = read;
            pollsAtRead = polls;
        }
        if (now == 0 && polls > pollsAtRead && seconds(change) >= quiet) {
            bool done = false;
            vx::inTurn(self, [&] {
                if (waiting(self) > 0) return;
                dropKept(self);
                done = true;
            });
            if (done) return;
        }
        if (seconds(start) >= bound || !pollRuns(c, self)) return;
        pause(c, 0.002);
    }
}

py::object askBoard(vx::Call& c, handle self, handle v, handle out) {
    long long q = 0;
    bool full = false;
    vx::inTurn(self, [&] {
        self.attr("clearBuffer")();
        self.attr("mOrder") = 1;
        full = vx::eq(vx::check(PySequence_GetItem(v.ptr(), 0)), py::str("h"));
        if (full) self.attr("mOrder") = 4;
        q = counter(self, kAsked) + 1;
        self.attr(kAsked) = py::int_(q);
        self.attr(kWaiting) = py::int_(q);
        self.attr("mDevice").attr("write")(out);
    });
    Clock::time_point start = Clock::now();
    double bound = period(self) + kReplyWait / 1000;
    bool answered = false;
    while (pollRuns(c, self)) {
        long long polls = 0, at = 0;
        vx::inTurn(self, [&] {
            answered = counter(self, kAnswered) == q;
            polls = counter(self, kPolls);
            at = counter(self, kAnsweredAt);
        });
        // A full reply is whole once a poll after the one that stored its last part found nothing.
        if (answered && (!full || polls >= at + 2)) break;
        if (seconds(start) >= bound) break;
        pause(c, 0.001);
    }
    py::object reply = py::str("");
    vx::inTurn(self, [&] {
        self.attr(kWaiting) = 0;
        if (counter(self, kAnswered) == q) {
            reply = self.attr(kReply);
            self.attr("BackStr") = reply;
        }
        self.attr("clearBuffer")();
    });
    return reply;
}

void startAfterStop(handle self) {
    if (waiting(self) != 0) return;
    if (counter(self, kFrameRest) > 0) self.attr(kFrameRest) = 0;
    // the rest of a cut line never came: the new stream's first line is a line
    if (counter(self, kLineState) == kDropping) self.attr(kLineState) = 0;
}

}  // namespace vx::serial
