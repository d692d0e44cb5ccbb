// QvArduino.timeIntervalEvent: the poll.  Each pass reads everything waiting
// and parses its lines or frames in one native pass; the stream modes then
// build each carried channel's new buffer once (old tail, then the new
// samples), which is what one shift per sample would leave, and a block
// capture writes its rows in place, handing each block over as its last line
// is stored.  "\n", "\r\n" and "\r" alone each end a line.  The poll never
// waits for bytes: a line whose end has not come is kept and completed by a
// later poll, up to kMaxPartialLine bytes; a longer one is dropped at once, up
// to its end, and counted.  The start of a binary frame is kept the same way
// (never dropped: a later frame is never read shifted).  A field that is no integer or that
// int64 cannot hold ends the poll with an error naming its line and field.
// Lines the native parser cannot read exactly (non-ASCII text, fields it
// refuses) go through the interpreter.  A sample line with fewer fields than
// the acquisition's channels (CH, at most eight) is left out and counted in
// mDropped, and a line whose field fails stores nothing: one index of every
// channel holds one line's values.  The channel buffers change, and each
// push takes its eight buffers, in the driver's turn: a command from another
// thread never mixes into a push (see core/push.h).
#include "../kernels/samplerows.h"

#include <algorithm>
#include <cstring>

#include "../core/ndbuf.h"
#include "../core/push.h"
#include "arduino.h"
#include "exchange.h"
#include "kept.h"

using namespace pybind11::literals;
using py::handle;
using vx::kern::SampleRow;
using vx::kern::SampleRows;
using vx::serial::afterPartialLine;
using vx::serial::asBytes;
using vx::serial::endsLine;
using vx::serial::keepTail;
using vx::serial::noteEnd;
using vx::serial::takeHeld;

namespace {

// A channel buffer that the native path may read (const T) or write: a 1-D
// C-contiguous int64 numpy array of exactly len elements; none held otherwise.
template <class T>
vx::Buf<T> channelBuffer(handle arr, handle ndarray, Py_ssize_t len) {
    vx::Buf<T> b;
    if (len < 1 || Py_TYPE(arr.ptr()) != reinterpret_cast<PyTypeObject*>(ndarray.ptr())) return b;
    if (!b.tryGetQuiet(arr, PyBUF_C_CONTIGUOUS | PyBUF_FORMAT)) return b;
    if (b.view().ndim != 1 || b.view().shape[0] != len || !b.elementsAre()) b.release();
    return b;
}

// len(self.mLen) as the native path needs it: a positive int, else -1.
Py_ssize_t bufferLength(handle self) {
    py::object n = self.attr("mLen");
    if (!PyLong_CheckExact(n.ptr())) return -1;
    Py_ssize_t len = PyLong_AsSsize_t(n.ptr());
    if (len < 1) {
        PyErr_Clear();
        return -1;
    }
    return len;
}

class Poll {
  public:
    Poll(vx::Call& c, handle self) : c_(c), self_(self) {}

    // The poll, counted once its reading ended, before the end-of-poll
    // hand-over (a callback waiting for the GUI thread never holds back a
    // command waiting for the poll; see exchange.h).
    py::object run() {
        py::object r = pass();
        readingDone();
        return r;
    }

  private:
    py::object pass() {
        if (vx::eq(attr("mST"), py::int_(0))) return vx::none();
        if (vx::lt(port("inWaiting"), py::int_(1))) return vx::none();
        while (vx::gt(port("inWaiting"), py::int_(0))) {
            py::object mode = attr("mOrder");
            if (isMode(mode, 1)) {
                vx::inTurn(self_, [&] { lineReply(); });
                return vx::none();
            }
            if (isMode(mode, 4)) {
                vx::inTurn(self_, [&] {
                    py::object all = afterPartialLine(self_, readAll());
                    noteEnd(self_, PyBytes_AS_STRING(all.ptr()), PyBytes_GET_SIZE(all.ptr()));
                    vx::serial::storeReply(self_, all.attr("decode")(), true);
                });
                return vx::none();
            }
            if (isMode(mode, 0) || isMode(mode, 3)) {
                textPass(isMode(mode, 3));
            } else if (isMode(mode, 2)) {
                // A frame of no values cannot be read: what waits is dropped.
                Py_ssize_t values = channelCount();
                if (values < 1) return discard();
                if (values > PY_SSIZE_T_MAX / 2) vx::raise(PyExc_OverflowError, "frame length too large");
                binaryPass(static_cast<size_t>(values));
            } else {
                return discard();  // no mode reads this
            }
        }
        readingDone();
        // End-of-poll block hand-over: kk at or past CHLen with no block completed
        // line by line (CHLen below 1, kk set between polls).
        vx::pushWhole(self_, [&](vx::Pushes& out) {
            if (vx::ge(attr("kk"), attr("CHLen"))) blockDone(out);
            if (vx::lt(attr("mOrder"), py::int_(3))) handOver(out);
        });
        self_.attr("k0") = vx::add(attr("k0"), attr("msec"));
        return vx::none();
    }

    void readingDone() {
        if (!counted_) vx::serial::bump(self_, vx::serial::kPolls, 1);
        counted_ = true;
    }

    py::object attr(const char* name) { return self_.attr(name); }
    py::object port(const char* op) { return self_.attr("mDevice").attr(op)(); }

    // All that waits, as bytes, counted as read.
    py::object readAll() {
        py::object data = asBytes(port("read_all"));
        vx::serial::bump(self_, vx::serial::kRead, PyBytes_GET_SIZE(data.ptr()));
        return data;
    }
    static bool isMode(handle mode, long v) { return vx::eq(mode, py::int_(v)); }

    // CH as operator.index reads it, clipped to [0, PY_SSIZE_T_MAX].
    Py_ssize_t channelCount() {
        py::object ch = vx::check(PyNumber_Index(attr("CH").ptr()));
        Py_ssize_t v = PyNumber_AsSsize_t(ch.ptr(), nullptr);  // an int: clipped, never an error
        return v < 0 ? 0 : v;
    }

    // The fields a sample line needs: one per channel of the acquisition, at most eight.
    int fieldsNeeded() { return static_cast<int>(std::min<Py_ssize_t>(channelCount(), vx::kern::kChannels)); }

    py::object discard() {
        vx::inTurn(self_, [&] {
            readAll();
            vx::serial::dropPartialLine(self_);
        });
        return vx::none();
    }

    void handOver(vx::Pushes& out) {
        py::tuple t(8);
        for (int k = 0; k < 8; ++k) t[k] = attr(vx::serial::kChannelNames[k]);
        out.add("callBack", t);
    }

    // Mode 1: one line; the start of a reply whose end comes later is kept,
    // the lines after it wait in the port for the next poll.  A read that
    // only ended a line read before (its "\n") is followed by one more.
    void lineReply() {
        py::object line = afterPartialLine(self_, replyBytes());
        if (PyBytes_GET_SIZE(line.ptr()) == 0 && vx::gt(port("inWaiting"), py::int_(0)))
            line = afterPartialLine(self_, replyBytes());
        Py_ssize_t n = PyBytes_GET_SIZE(line.ptr());
        const char* p = PyBytes_AS_STRING(line.ptr());
        if (vx::kern::wholeLines(p, static_cast<size_t>(n)) == 0) {
            if (n > 0) keepTail(self_, p, 0, n);
            return;
        }
        auto e = static_cast<Py_ssize_t>(vx::kern::lineEnd(p, static_cast<size_t>(n), 0));
        py::object reply = vx::check(PyUnicode_DecodeUTF8(p, e, "strict"));
        if (e < n)
            keepTail(self_, p, e, n);
        else
            noteEnd(self_, p, n);
        vx::serial::storeReply(self_, reply, false);
    }

    // The bytes waiting up to the first line end, "\r\n" whole when its "\n"
    // waits too (else the byte after the "\r", kept as the next line's
    // start): read a byte at a time, never waiting for one that has not come,
    // at most kMaxPartialLine + 1 of them.
    py::object replyBytes() {
        py::object dev = self_.attr("mDevice");
        std::string got;
        auto next = [&]() -> bool {
            if (!vx::gt(dev.attr("inWaiting")(), py::int_(0))) return false;
            py::object b = asBytes(dev.attr("read")(1));
            if (PyBytes_GET_SIZE(b.ptr()) == 0) return false;
            vx::serial::bump(self_, vx::serial::kRead, 1);
            got += PyBytes_AS_STRING(b.ptr())[0];
            return true;
        };
        while (got.size() <= static_cast<size_t>(vx::serial::kMaxPartialLine) && next()) {
            if (got.back() == '\n') break;
            if (got.back() == '\r') {
                next();
                break;
            }
        }
        return py::bytes(got);
    }

    // Mode 0 or 3: the lines waiting; a start of a line still without its end
    // is kept for a later pass, one longer than kMaxPartialLine dropped now.
    void textPass(bool block) {
        py::object data;
        Py_ssize_t n = 0;
        vx::inTurn(self_, [&] {                   // read and kept whole: a stop or a flush comes before or after
            vx::serial::dropPartialFrame(self_);  // frame bytes left by an earlier mode
            data = afterPartialLine(self_, readAll());
            n = PyBytes_GET_SIZE(data.ptr());
            if (n == 0) return;  // emptied by the other thread (or a dropped line): this pass ends
            const char* p = PyBytes_AS_STRING(data.ptr());
            if (!endsLine(data))
                n = keepTail(self_, p, static_cast<Py_ssize_t>(vx::kern::wholeLines(p, static_cast<size_t>(n))), n);
            else
                noteEnd(self_, p, n);
        });
        if (n == 0) return;
        const char* p = PyBytes_AS_STRING(data.ptr());
        rows_.clear();
        int fields = fieldsNeeded();
        py::object back;
        size_t pos = 0;
        try {
            for (;;) {
                vx::kern::TextStop st;
                c_.kernel(static_cast<size_t>(n) - pos,
                          [&] { st = vx::kern::parseTextLines(p, static_cast<size_t>(n), pos, fields, rows_); });
                if (st.hasBack)
                    back = vx::check(PyUnicode_DecodeUTF8(p + st.backBegin, st.backEnd - st.backBegin, "strict"));
                if (st.done) break;
                slowLine(py::bytes(p + st.line, st.lineEnd - st.line), fields, back);
                pos = st.lineEnd;
            }
        } catch (py::error_already_set&) {
            commit(block, back);
            throw;
        }
        commit(block, back);
    }

    // One line read as the interpreter reads it: decode, digit test, split,
    // int() of the first eight fields.  A failing field stores nothing of its line.
    void slowLine(const py::bytes& line, int fields, py::object& back) {
        py::object s = line.attr("decode")();
        if (!vx::truthy(py::object(s[py::int_(0)]).attr("isdigit")())) {
            back = s;
            return;
        }
        py::object values = s.attr("split")(" ");
        Py_ssize_t nf = std::min<Py_ssize_t>(py::len(values), vx::kern::kChannels);
        py::object ints[vx::kern::kChannels];
        for (Py_ssize_t k = 0; k < nf; ++k) {
            try {
                ints[k] = vx::pyInt(values[py::int_(k)]);
            } catch (py::error_already_set& e) {
                if (!e.matches(PyExc_ValueError)) throw;
                badField(PyExc_ValueError, s, values, k, py::str(e.value()));
            }
        }
        if (nf < fields) {  // left out: nothing of it is stored, whatever its values
            ++rows_.leftOut;
            return;
        }
        SampleRow r;
        r.count = 0;
        for (Py_ssize_t k = 0; k < nf; ++k) {
            int overflow = 0;
            long long x = PyLong_AsLongLongAndOverflow(ints[k].ptr(), &overflow);
            if (x == -1 && PyErr_Occurred()) throw py::error_already_set();
            if (overflow)
                badField(PyExc_OverflowError, s, values, k, "out of the range of the buffers' 64-bit integers");
            r.v[r.count++] = x;
        }
        rows_.rows.push_back(r);
    }

    // The error a bad field ends the poll with, naming its line (the first
    // 80 characters) and field (from 1), then what is wrong with it.
    [[noreturn]] void badField(PyObject* type, handle line, handle values, Py_ssize_t k, const std::string& what) {
        py::object shownLine = py::reinterpret_borrow<py::object>(line);
        if (py::len(line) > 80) shownLine = vx::add(line[py::slice(0, 80, 1)], py::str("..."));
        vx::raise(type, c_.qualname() + ": field " + std::to_string(k + 1) + " (" +
                            std::string(py::str(py::repr(values[py::int_(k)]))) + ") of the line " +
                            std::string(py::str(py::repr(shownLine))) + ": " + what);
    }

    // Mode 2: whole frames of CH values; the start of a frame whose rest has
    // not come is kept (less than one frame) and completed by a later poll.
    void binaryPass(size_t ch) {
        py::object data;
        size_t used = 0;
        vx::inTurn(self_, [&] {               // read and kept whole, as a text pass
            vx::serial::dropTextLine(self_);  // text left by an earlier mode
            py::object got = readAll();
            auto n = static_cast<size_t>(PyBytes_GET_SIZE(got.ptr()));
            if (n == 0) return;
            long long rest = vx::serial::counter(self_, vx::serial::kFrameRest);
            if (rest > 0) {  // the rest of a frame a stop cut, dropped with it
                auto skip = static_cast<size_t>(std::min<long long>(rest, static_cast<long long>(n)));
                self_.attr(vx::serial::kFrameRest) = py::int_(rest - static_cast<long long>(skip));
                got = py::bytes(PyBytes_AS_STRING(got.ptr()) + skip, static_cast<Py_ssize_t>(n - skip));
                if (skip == n) return;
            }
            py::object held = takeHeld(self_, vx::serial::kPartialFrame);
            data = PyBytes_GET_SIZE(held.ptr()) > 0 ? vx::add(held, got) : got;
            n = static_cast<size_t>(PyBytes_GET_SIZE(data.ptr()));
            used = n - n % (2 * ch);
            if (used < n)
                self_.attr(vx::serial::kPartialFrame) =
                    py::bytes(PyBytes_AS_STRING(data.ptr()) + used, static_cast<Py_ssize_t>(n - used));
        });
        if (used == 0) return;
        rows_.clear();
        auto p = reinterpret_cast<const unsigned char*>(PyBytes_AS_STRING(data.ptr()));
        c_.kernel(used, [&] { vx::kern::parseFrames(p, used, ch, rows_); });
        commit(false, py::object());
    }

    void commit(bool block, const py::object& back) {
        if (back && !block) self_.attr("BackStr") = back;
        if (rows_.leftOut > 0)
            self_.attr("mDropped") = vx::add(vx::getattr(self_, "mDropped", py::int_(0)), py::int_(rows_.leftOut));
        if (rows_.rows.empty()) return;
        if (block)
            storeBlock();
        else
            vx::inTurn(self_, [&] {
                for (int k = 0; k < vx::kern::kChannels; ++k) shiftChannel(k);
            });
    }

    // Stream modes: the channel's buffer replaced by a new one in time order.
    void shiftChannel(int k) {
        size_t carried = vx::kern::carried(rows_, k);
        if (carried == 0) return;
        const char* name = vx::serial::kChannelNames[k];
        py::object old = attr(name);
        py::object np = c_.g("np");
        Py_ssize_t len = bufferLength(self_);
        vx::Buf<const int64_t> in = channelBuffer<const int64_t>(old, np.attr("ndarray"), len);
        if (!in.ok()) return shiftChannelSlowly(k);
        py::object fresh = np.attr("empty")(len, "dtype"_a = old.attr("dtype"));
        vx::Buf<int64_t> out = channelBuffer<int64_t>(fresh, np.attr("ndarray"), len);
        if (!out.ok()) return shiftChannelSlowly(k);
        c_.kernel(static_cast<size_t>(len) * 8,
                  [&] { vx::kern::shiftIn(in.p, static_cast<size_t>(len), rows_, k, out.p); });
        self_.attr(name) = fresh;
    }

    // Any other buffer: np.roll and an item store per sample.
    void shiftChannelSlowly(int k) {
        const char* name = vx::serial::kChannelNames[k];
        py::object last = vx::sub(attr("mLen"), py::int_(1));
        for (const SampleRow& r : rows_.rows) {
            if (r.count <= k) continue;
            py::object a = c_.g("np").attr("roll")(attr(name), -1);
            a[last] = py::int_(r.v[k]);
            self_.attr(name) = a;
        }
    }

    // A block is handed over as soon as its last line is stored, when kk
    // reaches CHLen (or mLen, for a longer CHLen); the lines after it start
    // the next one.  A CHLen below 1 completes no block line by line.
    bool completesBlock() {
        py::object chLen = attr("CHLen");
        if (!vx::ge(chLen, py::int_(1))) return false;
        py::object kk = attr("kk");
        return vx::ge(kk, chLen) || vx::ge(kk, attr("mLen"));
    }

    // The kk at which a block completes, for an int CHLen: min(CHLen, len),
    // 0 for none; -1 when CHLen is no int.
    Py_ssize_t blockEnd(Py_ssize_t len) {
        py::object chLen = attr("CHLen");
        if (!PyLong_CheckExact(chLen.ptr())) return -1;
        int overflow = 0;
        long long v = PyLong_AsLongLongAndOverflow(chLen.ptr(), &overflow);
        if (overflow > 0) return len;
        if (overflow < 0 || v < 1) return 0;
        return v < len ? static_cast<Py_ssize_t>(v) : len;
    }

    void blockDone(vx::Pushes& out) {
        self_.attr("kk") = 0;
        handOver(out);
    }

    // Block capture: rows written in place at kk, in runs that end where a
    // whole block completes; each run in a turn of its own, its block handed
    // over after it (before the next run writes into the same arrays).
    void storeBlock() {
        size_t nrows = rows_.rows.size();
        for (size_t from = 0; from < nrows;) {
            bool fast = true;
            vx::pushWhole(self_, [&](vx::Pushes& out) { fast = storeRun(from, out); });
            if (!fast) return storeBlockSlowly(from);
        }
    }

    // One run from row `from` (moved past it); false when the buffers need the slow path.
    bool storeRun(size_t& from, vx::Pushes& out) {
        size_t nrows = rows_.rows.size();
        py::object ndarray = c_.g("np").attr("ndarray");
        {
            Py_ssize_t len = bufferLength(self_);
            py::object kkObj = attr("kk");
            Py_ssize_t kk = PyLong_CheckExact(kkObj.ptr()) ? PyLong_AsSsize_t(kkObj.ptr()) : -1;
            if (kk == -1) PyErr_Clear();
            Py_ssize_t end = len < 1 ? -1 : blockEnd(len);
            if (len < 1 || kk < 0 || kk >= len || end < 0) return false;
            size_t whole = nrows - from;
            size_t need = kk < end ? static_cast<size_t>(end - kk) : 1;
            bool completes = end > 0 && whole >= need;
            size_t to = completes ? from + need : nrows;
            int used = 0;
            for (size_t r = from; r < to; ++r) used = std::max(used, rows_.rows[r].count);
            size_t next = 0;
            {
                py::object keep[vx::kern::kChannels];
                int64_t* ch[vx::kern::kChannels] = {};
                vx::Buf<int64_t> views[vx::kern::kChannels];  // live until the rows are stored
                bool fast = true;
                for (int k = 0; fast && k < used; ++k) {
                    keep[k] = attr(vx::serial::kChannelNames[k]);
                    views[k] = channelBuffer<int64_t>(keep[k], ndarray, len);
                    ch[k] = views[k].p;
                    fast = views[k].ok();
                }
                if (!fast) return false;
                next = vx::kern::storeBlock(ch, static_cast<size_t>(len), rows_, from, to, static_cast<size_t>(kk));
            }
            if (completes)
                blockDone(out);
            else
                self_.attr("kk") = py::int_(next);
            from = to;
        }
        return true;
    }

    void storeBlockSlowly(size_t from) {
        size_t nrows = rows_.rows.size();
        for (size_t i = from; i < nrows; ++i) {
            vx::pushWhole(self_, [&](vx::Pushes& out) {
                const SampleRow& r = rows_.rows[i];
                for (int k = 0; k < r.count; ++k) attr(vx::serial::kChannelNames[k])[attr("kk")] = py::int_(r.v[k]);
                self_.attr("kk") = vx::add(attr("kk"), py::int_(1));
                if (completesBlock())
                    blockDone(out);
                else if (vx::ge(attr("kk"), attr("mLen")))
                    self_.attr("kk") = vx::sub(attr("kk"), py::int_(1));
            });
        }
    }

    vx::Call& c_;
    handle self_;
    SampleRows rows_;
    bool counted_ = false;
};

}  // namespace

namespace vx::serial {

py::object timeIntervalEvent(vx::Call& c, handle self) { return Poll(c, self).run(); }

}  // namespace vx::serial
