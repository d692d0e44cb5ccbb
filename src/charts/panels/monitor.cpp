// Oscilloscope monitor: traces scaled into horizontal bands of one screen.
#include "../QvPlotBlit.h"
#include "../redraw.h"
#include "args.h"
#include "linelook.h"
#include "ops.h"
#include "screen.h"

#include "../../core/convert.h"
#include "../../core/ndbuf.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

using namespace pybind11::literals;
using py::handle;

namespace vx::panels {

using screen::drawn, screen::Finite, screen::finiteOf, screen::redrawLine, screen::reusable;

namespace {

py::list pair(handle a, handle b) {
    py::list l;
    l.append(a);
    l.append(b);
    return l;
}

py::object monitorInner(Call& c, handle self, handle event) {
    if (!doubleClick(event)) return py::int_(0);
    py::object img = c.g("fig2Image")(self.attr("fig"));
    py::object plt = c.g("plt");
    plt.attr("figure")();
    plt.attr("imshow")(img);
    plt.attr("show")();
    return none();
}

// The samples of one trace as floats (bools as 0 and 1, a mask kept, None
// a gap): an array holding one value per row (a trace is one line),
// refused before anything changes.
py::object traceSamples(const std::string& where, const char* arg, handle v) {
    py::object a = args::data(where, arg, v);
    py::object shape = a.attr("shape");
    size_t dims = py::len(shape);
    if (dims == 0) needArray(where, arg, v);  // a number: the road's refusal
    if (dims > 2 || (dims == 2 && !eq(shape[py::int_(1)], py::int_(1))))
        wrongArgument(PyExc_TypeError, where, arg, "a one-dimensional array of numbers (or one column)", v);
    return a.attr("astype")("float64", "copy"_a = false);  // only read: float64 samples as given
}

// t and y of one trace: such arrays of equal length.
std::pair<py::object, py::object> traceData(const std::string& where, handle t, handle y) {
    py::object ta = traceSamples(where, "t", t), ya = traceSamples(where, "y", y);
    needSameLength(where, "t", ta, "y", ya);
    return {ta, ya};
}

// The bands the last clearFig checked leaves, kept while such a call is
// still to run.
constexpr const char* kPendingBands = "_pendingBands";

// The bands a call made now finds: those of the last clearFig still to run
// before it, or else the screen's.
py::object bandsFound(handle self) {
    if (redefining(self) > 0) {
        py::object wn = vx::getattr(self, kPendingBands, none());
        if (!wn.is_none()) return wn;
    }
    return self.attr("wn");
}

// Trace M is drawn in band M: a trace number the screen has no band for is
// refused, naming the call.
void needBand(const std::string& where, handle wn, handle M) {
    if (lt(M, wn)) return;
    raise(PyExc_ValueError, where + ": trace " + std::string(pyStr(M)) +
                                " has no band on a screen of wn = " + std::string(pyStr(wn)) + " bands (traces 0 .. " +
                                std::string(pyStr(sub(wn, one()))) + ")");
}

// The trace number M: one of ccc's slots (IndexError).
void traceIndex(handle self, handle M) {
    py::object ccc = self.attr("ccc");
    if (lt(M, py::int_(0)) || ge(M, builtin("len")(ccc)))
        raise(PyExc_IndexError, std::string("trace ") + std::string(pyStr(M)) + " is not one of 0 .. " +
                                    std::to_string(py::len(ccc) - 1));
}

// The band of trace M on the calling thread: against the bands the screen
// has when the call runs.
void bandCheck(const std::string& where, handle self, handle M) { needBand(where, bandsFound(self), M); }

// The checks run on the calling thread: the trace's number and band, samples
// and colour.
template <int M>
void trace2DCheck(Call& call, handle self, handle t, handle y, handle c, handle, handle, handle) {
    traceData(call.qualname(), t, y);
    bandCheck(call.qualname(), self, py::int_(M));
    args::colour(call.qualname(), "c", c);
}
template <int M>
void trace2DXCheck(Call& call, handle self, handle, handle y, handle c, handle, handle, handle) {
    bandCheck(call.qualname(), self, py::int_(M));
    traceSamples(call.qualname(), "y", y);
    args::colour(call.qualname(), "c", c);
}
void value2DXMCheck(Call& call, handle self, handle M, handle, handle y, handle c, handle, handle, handle, handle) {
    traceIndex(self, M);
    traceSamples(call.qualname(), "y", y);
    bandCheck(call.qualname(), self, M);
    args::colour(call.qualname(), "c", c);
}

// The times arange(n) * dt of setValue2DXM's last samples, with their
// finite range and, per trace, the screen's x of them: (n, dt, t, range,
// {M: (x0, width, x)}).  Kept read-only for the next call of the same n and
// dt: a trace's times are the same block after block.
constexpr const char* kTimes = "_traceTimes";

// A number that reads the same wherever it is used: a Python int or float.
bool plainNumber(handle v) { return PyFloat_CheckExact(v.ptr()) || PyLong_CheckExact(v.ptr()); }

bool sameNumber(handle a, handle b) { return Py_TYPE(a.ptr()) == Py_TYPE(b.ptr()) && eq(a, b); }

py::object sampleTimes(handle np, handle self, handle n, handle dt) {
    py::object kept = vx::getattr(self, kTimes, none());
    if (!kept.is_none() && eq(kept[py::int_(0)], n) && sameNumber(kept[py::int_(1)], dt)) return kept[py::int_(2)];
    py::object t = mul(np.attr("arange")(n), dt);
    if (plainNumber(dt) && Py_TYPE(t.ptr()) == reinterpret_cast<PyTypeObject*>(np.attr("ndarray").ptr())) {
        t.attr("flags").attr("writeable") = false;
        Finite f = finiteOf(np, t);
        py::object range =  // as Python floats: an automatic width read from them is kept with the x
            f.any ? py::object(py::make_tuple(py::float_(f.lo.cast<double>()), py::float_(f.hi.cast<double>())))
                  : py::object(none());
        self.attr(kTimes) = py::make_tuple(n, dt, t, range, py::dict());
    }
    return t;
}

// The kept times entry when ta holds its times bit for bit (a call's
// arrays reach the trace as copies), else None.
py::object keptTimes(handle np, handle self, handle ta) {
    py::object kept = vx::getattr(self, kTimes, none());
    if (kept.is_none()) return none();
    py::object t = kept[py::int_(2)];
    if (!t.is(ta)) {
        if (Py_TYPE(ta.ptr()) != Py_TYPE(t.ptr()) || !eq(ta.attr("shape"), t.attr("shape")) ||
            !eq(ta.attr("dtype"), t.attr("dtype")))
            return none();
        F64In a = readF64(ta, np), b = readF64(t, np);
        if (a.n != b.n || std::memcmp(a.p, b.p, a.n * sizeof(double)) != 0) return none();
    }
    return kept;
}

void value2DXM(Call& call, handle self, handle M, handle dt, handle y, handle c, handle x0, handle ylow, handle yhigh,
               handle cl) {
    py::object ya = traceSamples(call.qualname(), "y", y);
    needBand(call.qualname(), self.attr("wn"), M);
    py::object t = sampleTimes(call.g("np"), self, builtin("len")(ya), dt);
    self.attr("setValue2DM")(M, t, ya, c, x0, ylow, yhigh, cl);
}

template <int M>
void trace2D(Call& call, handle self, handle t, handle y, handle c, handle x0, handle ylow, handle yhigh) {
    auto [ta, ya] = traceData(call.qualname(), t, y);
    needBand(call.qualname(), self.attr("wn"), py::int_(M));
    self.attr("setValue2DM")(M, ta, ya, c, x0, ylow, yhigh);
}

template <int M>
void trace2DX(Call& call, handle self, handle dt, handle y, handle c, handle x0, handle ylow, handle yhigh) {
    needBand(call.qualname(), self.attr("wn"), py::int_(M));
    self.attr("setValue2DXM")(M, dt, traceSamples(call.qualname(), "y", y), c, x0, ylow, yhigh);
}

// ---------------------------------------------------------------- drawing

// When the oldest change of the screen not drawn yet was made (seconds on
// the monotonic clock), None when the screen shows every change.
constexpr const char* kUnshown = "_unshownSince";
// The traces changed since the screen was last shown (a set of numbers).
constexpr const char* kUnshownTraces = "_unshownTraces";
// True while the showing of those changes waits for the monitor's next calls.
constexpr const char* kHeld = "_showHeld";
// A change waits at most this long for the monitor's next calls to join it.
constexpr double kMaxUnshown = 0.1;

double seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The screen shown at once: where nothing but the traces' points changed
// since its last showing, the traces and what the axes draw above them over
// the kept background, only the axes' box blitted (a caption outside it stays
// in the background); else the figure drawn whole.
void showNow(handle self) {
    self.attr(kUnshown) = none();
    self.attr(kHeld) = false;
    py::object traces = vx::getattr(self, kUnshownTraces, none());
    if (!traces.is_none()) traces.attr("clear")();
    py::object ax = self.attr("ax");
    py::set slots = builtin("set")(self.attr("ccc").attr("tolist")());
    py::list drawn;  // the traces' lines in the axes' order
    for (handle a : py::list(ax.attr("_children")))
        if (PySet_Contains(slots.ptr(), a.ptr()) == 1) drawn.append(a);
    bool dirty = blit::changed(self.attr("fig"));
    blit::showOver(self, ax, drawn, none(), dirty);
}

// The screen drawn, once its changes are all made: while more calls of the
// monitor wait to run (a worker's next traces, let go as the round that
// runs this one ends) and its oldest change waited less than kMaxUnshown,
// the batch of those calls draws it.
void drawScreen(handle self) {
    py::object since = vx::getattr(self, kUnshown, none());
    if (since.is_none()) return;
    if (pendingCalls(self) > 0 && seconds() - since.cast<double>() < kMaxUnshown) {
        self.attr(kHeld) = true;
        return;
    }
    showNow(self);
}

// Trace M is about to change: a change of it an earlier batch left waiting
// is shown first, so that a block of traces is never drawn over by the next
// block's before it was shown whole.
void showBefore(handle self, handle M) {
    if (!truthy(vx::getattr(self, kHeld, py::bool_(false)))) return;
    py::object traces = vx::getattr(self, kUnshownTraces, none());
    if (!traces.is_none() && PySet_Contains(traces.ptr(), M.ptr()) == 1) showNow(self);
}

// The screen changed (trace M, or none): drawn once the call (or its batch) ends.
void changed(handle self, handle M = handle()) {
    if (vx::getattr(self, kUnshown, none()).is_none()) self.attr(kUnshown) = seconds();
    if (M) {
        py::object traces = vx::getattr(self, kUnshownTraces, none());
        if (traces.is_none()) {
            traces = py::set();
            self.attr(kUnshownTraces) = traces;
        }
        traces.attr("add")(M);
    }
    charts::show<drawScreen>(self);
}

}  // namespace

void monitorScreen(handle fig, handle ax) {
    ax.attr("set_ylim")(py::make_tuple(0, 10));
    ax.attr("set_xlim")(py::make_tuple(0, 10));
    fig.attr("tight_layout")("pad"_a = 0);
}

void monitorNoTicks(handle ax) {
    ax.attr("set")("yticks"_a = py::list());
    ax.attr("set")("xticks"_a = py::list());
}

void monitorGrid(handle self) {
    py::object ax = self.attr("ax"), cf2 = self.attr("cf2"), wn = self.attr("wn");
    auto line = [&](py::object xs, py::object ys, const char* style) {
        ax.attr("plot")(xs, ys, "linestyle"_a = style, "color"_a = cf2, "linewidth"_a = 0.5);
    };
    py::int_ zero(0), ten(10);
    for (handle i : builtin("range")(wn)) {
        py::object y = div(mul(i, ten), wn);
        line(pair(zero, ten), pair(y, y), "-");
        py::object yc = div(mul(add(i, py::float_(0.5)), ten), wn);
        line(pair(zero, ten), pair(yc, yc), "-.");
    }
    for (int i = 0; i < 10; ++i) line(pair(py::int_(i), py::int_(i)), pair(zero, ten), "-.");
}

py::object monitorWidth(handle v) { return pyFormat("{:.3g}", v); }

namespace {

// The screen's x of trace M's times ta, kx * (ta + x0): that of the last such
// call of the trace kept with setValue2DXM's times (read-only, as they are).
py::object screenX(handle times, handle M, handle ta, handle x0, handle Tw, handle kx) {
    if (times.is_none() || !plainNumber(x0) || !plainNumber(Tw)) return mul(kx, add(ta, x0));
    py::dict xs = times[py::int_(4)];
    if (xs.contains(M)) {
        py::tuple k = xs[M];
        if (sameNumber(k[0], x0) && sameNumber(k[1], Tw)) return k[2];
    }
    py::object x = mul(kx, add(ta, x0));
    x.attr("flags").attr("writeable") = false;
    xs[M] = py::make_tuple(x0, Tw, x);
    return x;
}

}  // namespace

void monitorTrace(const Call& call, handle self, handle M, handle t, handle y, handle c, handle x0, handle ylow,
                  handle yhigh, handle cl, const std::function<void(py::object)>& showWidth) {
    monitorShowChanges(self);  // a change left to this call is drawn, whatever stops it
    py::object np = call.g("np");
    py::object ccc = self.attr("ccc");
    traceIndex(self, M);
    auto [ta, ya] = traceData(call.qualname(), t, y);
    needBand(call.qualname(), self.attr("wn"), M);
    showBefore(self, M);
    py::object T = self.attr("T");
    bool automatic = eq(T, py::int_(0));
    // An empty trace, or one of gaps only, draws an empty line (as plot does)
    // and leaves the automatic width as it was.
    py::object times = keptTimes(np, self, ta);  // setValue2DXM's times: their range known
    Finite tf, yf = finiteOf(np, ya);
    if (times.is_none()) {
        tf = finiteOf(np, ta);
    } else if (py::object range = times[py::int_(3)]; !range.is_none()) {
        tf.any = true;
        tf.lo = range[py::int_(0)];
        tf.hi = range[py::int_(1)];
    }
    bool nothing = !tf.any || !yf.any;
    if (nothing) automatic = false;
    py::object Tw = automatic ? tf.hi : T;
    if (nothing && eq(Tw, py::int_(0))) Tw = py::int_(1);
    if (eq(Tw, py::int_(0))) return;
    py::object lo = py::reinterpret_borrow<py::object>(ylow), hi = py::reinterpret_borrow<py::object>(yhigh);
    if (eq(lo, hi) && !nothing) {
        lo = yf.lo;
        hi = yf.hi;
    }
    py::object span = sub(hi, lo);
    if (eq(span, py::int_(0))) {
        span = py::int_(1);
        lo = sub(lo, py::float_(0.5));
    }
    py::object wn = self.attr("wn");
    py::int_ ten(10);
    py::object kx = div(ten, Tw);
    py::object ky = div(div(ten, span), wn);
    py::object yb = sub(ten, mul(add(M, one()), div(ten, wn)));
    py::object xs = screenX(times, M, ta, x0, Tw, kx);
    py::object ys = add(mul(ky, sub(ya, lo)), yb);
    // The line drawn last for the trace takes the new points where it can;
    // otherwise the new line first: a plot that fails (a colour matplotlib
    // refuses) leaves the old one drawn and in its slot.  The slot never
    // refers to a removed line, whatever stops the call.
    py::object ax = self.attr("ax");
    py::object old = ccc[M];
    if (eq(cl, py::int_(0)) && !old.is_none() && reusable(call, ax, old, c)) {
        // only the points changed: the figure holds no other change unless
        // it held one before; the first such change readies the canvas
        bool wasChanged = blit::changed(self.attr("fig"));
        redrawLine(np, ax, old, xs, ys);
        blit::ready(call, self.attr("chart"));
        if (!wasChanged) blit::fresh(self.attr("fig"), ax);
    } else {
        py::object line = ax.attr("plot")(xs, ys, "color"_a = c)[py::int_(0)];
        ccc[M] = line;
        if (eq(cl, py::int_(0)) && ne(old, py::none()) && drawn(ax, old)) old.attr("remove")();
    }
    if (automatic) showWidth(monitorWidth(Tw));
    changed(self, M);
}

void monitorTraceCheck(Call& call, handle self, handle M, handle t, handle y, handle c, handle, handle, handle,
                       handle) {
    traceIndex(self, M);
    traceData(call.qualname(), t, y);
    bandCheck(call.qualname(), self, M);
    args::colour(call.qualname(), "c", c);
}

void monitorBands(handle wn) {
    if (PyNumber_Check(wn.ptr()) && gt(wn, py::int_(256)))
        raise(PyExc_ValueError, "wn " + std::string(pyStr(wn)) + ": at most 256 bands, one per trace");
}

// A clearFig checked now runs after the calls checked before it: the calls
// checked after it find its bands.
void monitorClearCheck(handle self, handle wn) {
    monitorBands(wn);
    self.attr(kPendingBands) = wn.is_none() ? bandsFound(self) : py::reinterpret_borrow<py::object>(wn);
}

void monitorShowChanges(handle self) {
    if (!vx::getattr(self, kUnshown, none()).is_none()) charts::show<drawScreen>(self);
}

void monitorClear(handle self, handle wn) {
    monitorShowChanges(self);
    monitorBands(wn);
    if (ne(wn, py::none())) self.attr("wn") = wn;
    if (redefining(self) == 0 && vx::hasattr(self, kPendingBands)) py::delattr(self, kPendingBands);
    py::object ax = self.attr("ax");
    ax.attr("clear")();
    monitorScreen(self.attr("fig"), ax);
    monitorNoTicks(ax);
    monitorGrid(self);
}

#define VX_TRACE_PARAMS(first)                                                                \
    {                                                                                         \
        "self", first, P("y").any(), {"c", "#ffff00"}, {"x0", 0}, {"ylow", 0}, { "yhigh", 0 } \
    }

ClassDef& monitor(ClassDef& k, Names names) {
    return defineAll(
        k, names, "monitor",
        {{"setInner",
          [](ClassDef& c) {
              c.def("setInner", monitorInner, {"self", "event"}, inner(c));
          }},
         {"setValue2DXM",
          [](ClassDef& c) {
              c.def(
                   "setValue2DXM", value2DXM,
                   {"self", "M", "dt", P("y").any(), {"c", "#ffff00"}, {"x0", 0}, {"ylow", 0}, {"yhigh", 0}, {"cl", 0}},
                   ADD)
                  .kinds("setValue2DXM", {P("M").index(), P("cl").any()})
                  .check("setValue2DXM", value2DXMCheck);
          }},
         {"setValue2D1",
          [](ClassDef& c) {
              c.def("setValue2D1", trace2D<0>, VX_TRACE_PARAMS(P("t").any()), SHOW)
                  .check("setValue2D1", trace2DCheck<0>);
          }},
         {"setValue2D2",
          [](ClassDef& c) {
              c.def("setValue2D2", trace2D<1>, VX_TRACE_PARAMS(P("t").any()), SHOW)
                  .check("setValue2D2", trace2DCheck<1>);
          }},
         {"setValue2D3",
          [](ClassDef& c) {
              c.def("setValue2D3", trace2D<2>, VX_TRACE_PARAMS(P("t").any()), SHOW)
                  .check("setValue2D3", trace2DCheck<2>);
          }},
         {"setValue2D4",
          [](ClassDef& c) {
              c.def("setValue2D4", trace2D<3>, VX_TRACE_PARAMS(P("t").any()), SHOW)
                  .check("setValue2D4", trace2DCheck<3>);
          }},
         {"setValue2DX1",
          [](ClassDef& c) {
              c.def("setValue2DX1", trace2DX<0>, VX_TRACE_PARAMS("dt"), SHOW).check("setValue2DX1", trace2DXCheck<0>);
          }},
         {"setValue2DX2",
          [](ClassDef& c) {
              c.def("setValue2DX2", trace2DX<1>, VX_TRACE_PARAMS("dt"), SHOW).check("setValue2DX2", trace2DXCheck<1>);
          }},
         {"setValue2DX3",
          [](ClassDef& c) {
              c.def("setValue2DX3", trace2DX<2>, VX_TRACE_PARAMS("dt"), SHOW).check("setValue2DX3", trace2DXCheck<2>);
          }},
         {"setValue2DX4", [](ClassDef& c) {
              c.def("setValue2DX4", trace2DX<3>, VX_TRACE_PARAMS("dt"), SHOW).check("setValue2DX4", trace2DXCheck<3>);
          }}});
}

#undef VX_TRACE_PARAMS

}  // namespace vx::panels
