// What the audio and video file players share (player.h).
#include "player.h"

using namespace pybind11::literals;
using py::handle;

namespace vx::player {

namespace {

bool is(handle a, long v) { return vx::eq(a, py::int_(v)); }

void arm(handle self) { vx::tk::armTick(self, self.attr("T")); }

// st 0, sum 0 and no pending tick: no slice is delivered any more.
void endTicks(handle self) {
    self.attr("st") = 0;
    self.attr("sum") = 0;
    vx::tk::cancelTick(self);
}

// The ticks end and the playback stops (when one was started).
void stop(handle self) {
    endTicks(self);
    py::object mPlay = self.attr("mPlay");
    if (!(vx::isInt(mPlay) && is(mPlay, 0))) mPlay.attr("stop")();
}

void start(vx::Call& c, handle self) {
    py::object mPlay = c.g("play")(self.attr("CHPlay"), self.attr("FsPlay"), self.attr("dataPlay"), 0);
    self.attr("mPlay") = mPlay;
    self.attr("dt") = vx::div(py::int_(1), self.attr("FsPlay"));
    self.attr("st") = 1;
    vx::tk::cancelTick(self);
    arm(self);
}

// The chosen file name, or a null object when the dialog was cancelled.
py::object chooseFile(vx::Call& c, handle filetypes) {
    py::object name = c.g("filedialog").attr("askopenfilename")("title"_a = "选择文件", "filetypes"_a = filetypes);
    return vx::truthy(name) ? name : py::object();
}

void tick(vx::Call& c, handle self, const char* prefix) {
    if (is(self.attr("st"), 1))
        arm(self);
    else
        self.attr("tid") = py::none();
    self.attr("sum") = vx::add(self.attr("sum"), py::int_(1));
    py::object period = vx::div(self.attr("T"), py::int_(1000));
    py::object shown = vx::pyStr(vx::pyInt(vx::mul(self.attr("sum"), period)));
    self.attr("ax").attr("configure")("text"_a = py::str(prefix) + shown);
    py::object DN = vx::pyInt(vx::mul(period, self.attr("FsPlay")));
    py::object N1 = vx::mul(self.attr("sum"), DN);
    py::object N2 = vx::add(N1, DN);
    // The end of the sound: the ticks end, and the sound plays out (the
    // output still holds its last samples; stopping now would drop them).
    if (vx::gt(N2, self.attr("NPlay"))) {
        endTicks(self);
        return;
    }
    py::object slice = vx::check(PySlice_New(N1.ptr(), N2.ptr(), nullptr));
    self.attr("data") = vx::check(PyObject_GetItem(py::object(self.attr("dataPlay")).ptr(), slice.ptr()));
    vx::tk::fireBlock(c.g("np"), self);
}

// <Destroy> of the label (also sent for it when its window goes): a sound
// still playing stops with it.  The toplevel's own event and its other
// children's are not the label's.
py::object stopWithLabel(handle event, handle control) {
    if (!vx::eq(vx::pyStr(vx::getattr(event, "widget", py::none())), vx::pyStr(control.attr("ax")))) return vx::none();
    if (is(control.attr("st"), 1)) stop(control);
    return vx::none();
}

void eTimerPlay(vx::Call& c, handle self) { tick(c, self, "Play: "); }
void eTimerPlayX(vx::Call& c, handle self) { tick(c, self, "PlayX: "); }

// Codes below 3 go to setVSOnOff; 3 or more toggle.
void setValueSingle(handle self, handle v) {
    if (vx::lt(v, py::int_(3))) {
        self.attr("setVSOnOff")(v);
    } else if (is(self.attr("st"), 0)) {
        self.attr("setWork")(0);
    } else if (is(self.attr("st"), 1)) {
        self.attr("setWork")(1);
    }
}

// Codes of 3 or more toggle through setValueSingle; 2 or less go to setWork.
void setVSOnOff(handle self, handle v) {
    if (vx::ge(v, py::int_(3)))
        self.attr("setValueSingle")(v);
    else if (vx::le(v, py::int_(2)))
        self.attr("setWork")(v);
}

void setSelectfile(handle self, handle) { self.attr("setWork")(2); }

py::object getArrayTwoX(handle self) { return py::make_tuple(self.attr("dt"), self.attr("data")); }

void addCallBack2DX(handle self, handle fun) { vx::appendTo(self, "callBack", fun); }
void addCallBack2D(handle self, handle fun) { vx::appendTo(self, "callBack1", fun); }
void addCallBack2DXAll(handle self, handle fun) { vx::appendTo(self, "callBackAll", fun); }
void addCallBackStrFile(handle self, handle fun) { vx::appendTo(self, "callBack2", fun); }
void addCallBackImage(handle, handle) {}  // the players make no images

}  // namespace

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle fsize, handle rx, handle ry, const char* text) {
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    k.colours(cb, cf);
    self.attr("st") = 0;
    self.attr("sum") = 0;
    k.lists({"callBack", "callBack1", "callBack2", "callBackAll"}, false);
    k.widget(c.g("tk").attr("Label")(win, "bg"_a = cb, "fg"_a = cf, "text"_a = text, "justify"_a = c.g("CENTER")));
    k.font(fsize).place();
    for (const char* a : {"data", "dt", "FsPlay", "NPlay", "CHPlay", "dataPlay", "mPlay"}) self.attr(a) = 0;
    // one handler for every player, bound to this one by a partial (seen by the collector)
    static py::object* stopper =
        new py::object(vx::makeFunction("stopWithLabel", "stopWithLabel", vx::body(stopWithLabel), {"event", "control"},
                                        vx::Policy(), c.globals(), c.g("__name__")));
    py::object fn = vx::import("functools").attr("partial")(*stopper, "control"_a = self);
    self.attr("ax").attr("bind")("<Destroy>", fn, "+");
}

void restart(vx::Call& c, handle self) {
    if (!is(self.attr("st"), 1)) return;
    stop(self);
    start(c, self);
}

void reportAll(handle self) {
    if (is(self.attr("FsPlay"), 0)) return;
    vx::fireArgs(self, "callBackAll",
                 [&] { return py::make_tuple(vx::div(py::float_(1.0), self.attr("FsPlay")), self.attr("dataPlay")); });
}

py::object setWork(vx::Call& c, handle self, handle v, handle filetypes, bool video) {
    if (is(v, 2)) {
        if (is(self.attr("st"), 1)) return vx::none();
        py::object name = chooseFile(c, filetypes);
        if (!name) return py::int_(1);
        vx::fire(self, "callBack2", name);
        if (video) self.attr("mfile") = name;
        self.attr("readData")(name);
    } else if (is(v, 0)) {
        if (is(self.attr("st"), 1) || is(self.attr("FsPlay"), 0)) return vx::none();
        // No file set: no picture window (the sound still plays).
        if (video && !vx::eq(self.attr("mfile"), py::str("")))
            self.attr("abc").attr("playVideoX")(self.attr("mfile"), 480, 320, 1);  // one name, blanks and all
        start(c, self);
    } else if (is(v, 1)) {
        stop(self);
    }
    return vx::none();
}

vx::P period() { return vx::P("T", 200).count(1, 2147483647); }

void shared(vx::ClassDef& cls, bool video) {
    vx::P fun = vx::P("fun").any();
    cls.def("setValueSingle", setValueSingle, {"self", vx::P("v").number()})
        .def("setVSOnOff", setVSOnOff, {"self", vx::P("v").number()})
        .def("setSelectfile", setSelectfile, {"self", vx::P("v").any()})  // ignored
        .def("getArrayTwoX", getArrayTwoX, {"self"})
        .def("addCallBack2DX", addCallBack2DX, {"self", fun})
        .def("addCallBack2D", addCallBack2D, {"self", fun})
        .def("addCallBack2DXAll", addCallBack2DXAll, {"self", fun})
        .def("addCallBackStrFile", addCallBackStrFile, {"self", fun})
        .def("addCallBackImage", addCallBackImage, {"self", fun})
        .def("resize", vx::tk::resize, {"self", vx::P("rx").number(), vx::P("ry").number()});
    if (video)
        cls.def("eTimer", eTimerPlayX, {"self"});
    else
        cls.def("eTimer", eTimerPlay, {"self"});
}

}  // namespace vx::player
