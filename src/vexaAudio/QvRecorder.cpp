// QvRecorder: a label that records the microphone on a recordThread, counts
// the recording time and hands every block, scaled to [-1, 1), to its two
// callback lists on the GUI thread.
//
// The recording thread stores the newest block in data, then sets Ready; the
// 100 ms tick on the label's after timer delivers it (newest block wins).  The
// pending tick's id is kept in tid: a stop cancels it, so no tick runs after a
// stop and a quick restart never runs two chains.  A start while recording is
// ignored.  The tick stops the recorder at the time limit and as soon as the
// recording thread has ended (block count reached, or an error).  A
// recording lasts as long as its label: the label destroyed (its window
// closed or destroyed) stops it, and the recording thread closes the
// microphone after the block it is reading.  The block
// is stored and taken in the control's turn: each delivery hands every entry
// the one block it took, with a time axis of that block's length.
#include "../core/push.h"
#include "../toolkit/tk/control.h"
#include "frames.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvRecorder {

namespace {

bool is(handle a, long v) { return vx::eq(a, py::int_(v)); }

void stopOnDestroy(vx::Call& c, handle self);

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle Fs, handle N, handle T, handle fsize, handle rx, handle ry) {
    vx::audio::boundFrames(N, "QvRecorder");
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    k.colours(cb, cf);
    self.attr("Fs") = Fs;
    self.attr("N") = N;
    self.attr("T") = T;
    self.attr("st") = 0;
    self.attr("sum") = 0;
    k.lists({"callBack", "callBack1"}, false);
    k.widget(c.g("tk").attr("Label")(win, "bg"_a = cb, "fg"_a = cf, "text"_a = "Rec: 0", "justify"_a = c.g("CENTER")));
    k.font(fsize).place();
    self.attr("data") = 0;
    self.attr("dt") = vx::div(py::float_(1.0), Fs);
    self.attr("Ready") = 0;
    self.attr("TT") = vx::mul(T, py::int_(1000));
    self.attr("tid") = py::none();
    stopOnDestroy(c, self);
}

void arm(handle self) { vx::tk::armTick(self, py::int_(100)); }

// st 0, sum 0, no pending tick, and the stop request to the recording thread.
void stop(handle self) {
    self.attr("st") = 0;
    self.attr("sum") = 0;
    vx::tk::cancelTick(self);
    if (vx::hasattr(self, "Rec")) self.attr("Rec").attr("st") = 1;
}

// <Destroy> of the label (also sent for it when its window goes): the
// recording stops.  The toplevel's own event and its other children's are
// not the label's.
py::object stopWithLabel(handle event, handle control) {
    py::object ax = control.attr("ax");
    if (!vx::eq(vx::pyStr(vx::getattr(event, "widget", py::none())), vx::pyStr(ax))) return vx::none();
    if (is(control.attr("st"), 1) || vx::hasattr(control, "Rec")) stop(control);
    return vx::none();
}

void stopOnDestroy(vx::Call& c, handle self) {
    py::object fn = vx::makeFunction("stopWithLabel", "QvRecorder.stopWithLabel", vx::body(stopWithLabel),
                                     {"event", vx::P("control", py::reinterpret_borrow<py::object>(self))},
                                     vx::Policy(), c.globals(), c.g("__name__"));
    self.attr("ax").attr("bind")("<Destroy>", fn, "+");
}

void start(vx::Call& c, handle self) {
    py::object rec = c.g("recordThread")(self.attr("Fs"), self.attr("N"), self.attr("T"), self.attr("eRecDataReady"));
    self.attr("st") = 1;
    self.attr("sum") = 0;
    vx::tk::cancelTick(self);
    arm(self);
    self.attr("Rec") = rec;
    try {
        rec.attr("start")();
    } catch (py::error_already_set&) {
        stop(self);
        throw;
    }
}

// 0 starts, 1 stops, 2 or more toggles.
void setValueSingle(vx::Call& c, handle self, handle v) {
    py::object code = py::reinterpret_borrow<py::object>(v);
    if (vx::gt(code, py::int_(1)) && is(self.attr("st"), 0)) code = py::int_(0);
    if (vx::gt(code, py::int_(1)) && is(self.attr("st"), 1)) code = py::int_(1);
    if (is(code, 0)) {
        if (!is(self.attr("st"), 1)) start(c, self);
    } else if (is(code, 1)) {
        stop(self);
    }
}

void setVSOnOff(handle self, handle) { self.attr("setValueSingle")(100); }

// On the recording thread.  A block from an older, stopped recording is
// dropped: only the thread in Rec hands over.
void eRecDataReady(vx::Call& c, handle self) {
    py::object rec = self.attr("Rec");
    py::object cur = c.g("threading").attr("current_thread")();
    if (cur.ptr() != rec.ptr() && py::isinstance(cur, c.g("recordThread"))) return;
    py::object data = vx::div(rec.attr("samples_in"), py::int_(32768));
    vx::inTurn(self, [&] {
        self.attr("data") = data;
        self.attr("Ready") = 1;
    });
}

// The waiting block, if any, to callBack as (dt, data) and to callBack1 as (t, data).
void deliver(vx::Call& c, handle self) {
    vx::pushWhole(self, [&](vx::Pushes& out) {
        if (is(self.attr("Ready"), 0)) return;
        self.attr("Ready") = 0;
        py::object dt = self.attr("dt"), data = self.attr("data");
        out.add("callBack", py::make_tuple(dt, data));
        if (py::len(self.attr("callBack1")) == 0) return;
        py::object t = vx::mul(c.g("np").attr("arange")(py::len(data)), dt);
        out.add("callBack1", py::make_tuple(t, data));
    });
}

void eTimer(vx::Call& c, handle self) {
    if (is(self.attr("st"), 1))
        arm(self);
    else
        self.attr("tid") = py::none();
    self.attr("sum") = vx::add(self.attr("sum"), py::int_(100));
    py::object sec = vx::div(self.attr("sum"), py::int_(1000));
    self.attr("ax").attr("configure")("text"_a = py::str("Rec: ") + py::str(vx::pyFormat("{:.1f}", sec)));
    bool ended = is(self.attr("st"), 1) && vx::hasattr(self, "Rec") && is(self.attr("Rec").attr("st"), 1);
    if (vx::gt(self.attr("sum"), self.attr("TT")) || ended) stop(self);
    deliver(c, self);
}

py::object getArrayTwoX(handle self) { return py::make_tuple(self.attr("dt"), self.attr("data")); }

void addCallBack2DX(handle self, handle fun) { vx::appendTo(self, "callBack", fun); }
void addCallBack2D(handle self, handle fun) { vx::appendTo(self, "callBack1", fun); }
void addCallBackImage(handle, handle) {}  // the recorder makes no images

}  // namespace

VX_DEFINE(vexaAudio, QvRecorder) {
    m.cls("QvRecorder")
        .def("__init__", init,
             {"self", vx::P("win").any(), vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(),
              vx::P("h").number(), vx::P("cb", "#00aacc").text(), vx::P("cf", "#eeee00").text(),
              vx::P("Fs", 44100).rate(), vx::P("N", 8192).count(0),  // bounded by memory in the body
              vx::P("T", 200).atLeast(0),                            // seconds
              vx::P("fsize", 11).whole(), vx::P("rx", 1).number(), vx::P("ry", 1).number()})
        // a run code: every call runs, in order; a destroyed label refuses it
        .def("setValueSingle", setValueSingle, {"self", vx::P("v").number()}, vx::COUNT)
        .def("setVSOnOff", setVSOnOff, {"self", vx::P("v").any()})  // ignored: always a toggle
        .def("addCallBack2DX", addCallBack2DX, {"self", vx::P("fun").any()})
        .def("addCallBack2D", addCallBack2D, {"self", vx::P("fun").any()})
        .def("addCallBackImage", addCallBackImage, {"self", vx::P("fun").any()})
        .def("getArrayTwoX", getArrayTwoX, {"self"})
        .def("eRecDataReady", eRecDataReady, {"self"})
        .def("eTimer", eTimer, {"self"})
        .def("resize", vx::tk::resize, {"self", vx::P("rx").number(), vx::P("ry").number()})
        .make();
}

}  // namespace unit_QvRecorder
