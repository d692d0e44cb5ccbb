// QvAudioIn: the default microphone in push mode, its reads joined into waves.
// QvRecorder: the same microphone with a counter label, and every nFrame-th
// frame of the first camera.  A stop closes exactly what the start opened and
// drops the partial wave.
#include "../core/convert.h"
#include "counter.h"
#include "frames.h"
#include "microphone.h"
#include "waves.h"
#include "wholeNumber.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_audio {

namespace {

const long kOne = 1;

void initAudioIn(vx::Call& c, handle self, handle Fs, handle nChunk) {
    vx::checkRate("QvAudioIn", "Fs", Fs);  // a whole number (declared) above 0
    vx::qtcontrols::wholeNumber(nChunk, "nChunk", &kOne);
    vx::qtcontrols::boundReads(nChunk);
    self.attr("Fs") = Fs;
    for (const char* n : {"callBack", "callBack1", "callBack2"}) self.attr(n) = py::list();
    vx::qtcontrols::micState(c, self, nChunk);
}

// st follows the input: a start that raises leaves it 0.
void begin(handle self) {
    self.attr("st") = 1;
    try {
        self.attr("start")();
    } catch (...) {
        self.attr("st") = 0;
        throw;
    }
}

void end(handle self) {
    self.attr("st") = 0;
    self.attr("stop")();
}

// 0 starts, 1 stops; with toggle, values above 1 act as 0 when stopped and as 1 when running.
void runCode(handle self, handle v, bool toggle) {
    py::object code = py::reinterpret_borrow<py::object>(v);
    if (toggle && vx::gt(code, py::int_(1))) code = py::int_(vx::eq(self.attr("st"), py::int_(0)) ? 0 : 1);
    bool running = vx::eq(self.attr("st"), py::int_(1));
    if (vx::eq(code, py::int_(0))) {
        if (!running) begin(self);
    } else if (vx::eq(code, py::int_(1))) {
        if (running) end(self);
    }
}

void setAudioIn(handle self, handle v) { runCode(self, v, false); }
void setRecorder(handle self, handle v) { runCode(self, v, true); }
void setVSOnOff(handle self, handle v) { self.attr("setValueSingle")(v); }

void startAudioIn(vx::Call& c, handle self) {
    if (!vx::qtcontrols::micOpen(self)) vx::qtcontrols::openMic(c, self);
}

void stopAudioIn(handle self) {
    vx::qtcontrols::closeMic(self);
    vx::qtcontrols::resetWave(self);
}

void readAudioIn(vx::Call& c, handle self) { vx::qtcontrols::readAudio(c, self, false); }

void addCallBack2D(handle self, handle fun) { vx::appendTo(self, "callBack2", fun); }
void addCallBackImage(handle self, handle fun) { vx::appendTo(self, "callBack4", fun); }

void initRecorder(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
                  handle fsize, handle Fs, handle nChunk, handle nFrame, handle sVideo, handle rx, handle ry) {
    vx::checkRate("QvRecorder", "Fs", Fs);  // a whole number (declared) above 0
    vx::qtcontrols::wholeNumber(nChunk, "nChunk", &kOne);
    vx::qtcontrols::boundReads(nChunk);
    vx::qtcontrols::wholeNumber(nFrame, "nFrame");
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    k.colours(cb, cf);
    self.attr("num") = 0;
    self.attr("sVideo") = sVideo;
    self.attr("nFrame") = nFrame;
    self.attr("kFrame") = 0;
    vx::qtcontrols::counterLabel(k, cb, cf, fsize);
    self.attr("Fs") = Fs;
    k.lists({"callBack", "callBack1", "callBack2", "callBack4"});
    vx::qtcontrols::micState(c, self, nChunk);
    py::object cams = c.g("QCameraInfo").attr("availableCameras")();
    self.attr("camInfo") = cams;
    if (py::len(cams) < 1) return;
    py::object QCamera = c.g("QCamera");
    py::object camera = QCamera(cams[py::int_(0)]);
    self.attr("camera") = camera;
    camera.attr("setCaptureMode")(QCamera.attr("CaptureVideo"));
    py::object probe = c.g("QVideoProbe")();
    self.attr("probeV") = probe;
    probe.attr("setSource")(camera);
    probe.attr("videoFrameProbed").attr("connect")(self.attr("processVideo"));
}

bool wantsMic(handle self) {
    return vx::qtcontrols::entries(self, "callBack") + vx::qtcontrols::entries(self, "callBack2") >= 1;
}
bool camOn(handle self) { return vx::hasattr(self, "_cam") && vx::truthy(self.attr("_cam")); }

// The microphone for wave callbacks, the camera (when there is one) for image callbacks.
void startRecorder(vx::Call& c, handle self) {
    if (wantsMic(self) && !vx::qtcontrols::micOpen(self)) vx::qtcontrols::openMic(c, self);
    if (vx::qtcontrols::entries(self, "callBack4") >= 1 && vx::hasattr(self, "camera") && !camOn(self)) {
        self.attr("camera").attr("start")();
        self.attr("_cam") = true;
    }
}

// A recording lasts as long as its window: one deleted (the label with it),
// or closed (hidden after it was shown), ends it.
bool windowGone(vx::Call& c, handle self) {
    py::object ax = self.attr("ax");
    if (vx::truthy(vx::import("PyQt5.sip").attr("isdeleted")(ax))) return true;
    py::object top = ax.attr("window")();
    return vx::truthy(top.attr("isHidden")()) &&
           vx::truthy(top.attr("testAttribute")(c.g("Qt").attr("WA_WState_ExplicitShowHide")));
}

// A read or frame that finds the window gone stops the recording, closing the
// microphone and the camera, and goes no further: nothing to show it on.
bool stoppedWithWindow(vx::Call& c, handle self) {
    if (!windowGone(c, self)) return false;
    if (vx::eq(self.attr("st"), py::int_(1)) || vx::qtcontrols::micOpen(self) || camOn(self)) end(self);
    return true;
}

void readRecorder(vx::Call& c, handle self) {
    if (!stoppedWithWindow(c, self)) vx::qtcontrols::readAudio(c, self, true);
}

void stopRecorder(handle self) {
    vx::qtcontrols::closeMic(self);
    if (camOn(self)) {
        self.attr("_cam") = false;
        self.attr("camera").attr("stop")();
    }
    vx::qtcontrols::resetWave(self);
    self.attr("num") = 0;
}

void processVideo(vx::Call& c, handle self, handle frame) {
    if (stoppedWithWindow(c, self) || !vx::qtcontrols::frameDue(self)) return;
    vx::qtcontrols::countUp(self, "num");
    vx::qtcontrols::deliverFrame(c, self, frame);
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvAudioIn) {
    m.cls("QvAudioIn")
        .widget({})
        .def("__init__", initAudioIn, {"self", vx::P("Fs", 44100).whole(), vx::P("nChunk", 4).any()})
        .def("start", startAudioIn, {"self"})
        .def("stop", stopAudioIn, {"self"})
        .def("read_audio", readAudioIn, {"self"}, vx::GUARD)
        .def("setValueSingle", setAudioIn, {"self", vx::P("v").number()}, vx::ADD)
        .def("setVSOnOff", setVSOnOff, {"self", vx::P("v").number()})
        .def("addCallBack2DX", vx::qtcontrols::addCallBack, {"self", vx::P("fun").any()})
        .def("addCallBackSingle", vx::qtcontrols::addCallBack1, {"self", vx::P("fun").any()})
        .def("addCallBack2D", addCallBack2D, {"self", vx::P("fun").any()})
        .make();
}

VX_DEFINE(vexaQTControlls, QvRecorder) {
    m.cls("QvRecorder")
        .def("__init__", initRecorder,
             {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("cb", "#00aacc").text(), vx::P("cf", "#eeee00").text(), vx::P("fsize", 11).number(),
              vx::P("Fs", 44100).whole(), vx::P("nChunk", 4).any(), vx::P("nFrame", 6).any(),
              vx::P("sVideo", 0).number(), vx::P("rx", 1).number(), vx::P("ry", 1).number()})
        .def("start", startRecorder, {"self"})
        .def("stop", stopRecorder, {"self"})
        .def("setValueSingle", setRecorder, {"self", vx::P("v").number()}, vx::ADD)
        .def("setVSOnOff", setVSOnOff, {"self", vx::P("v").number()})
        .def("addCallBack2DX", vx::qtcontrols::addCallBack, {"self", vx::P("fun").any()})
        .def("addCallBackSingle", vx::qtcontrols::addCallBack1, {"self", vx::P("fun").any()})
        .def("addCallBack2D", addCallBack2D, {"self", vx::P("fun").any()})
        .def("addCallBackImage", addCallBackImage, {"self", vx::P("fun").any()})
        .def("setStyleSheet", vx::qtcontrols::setStyleSheetAx, {"self", vx::P("txt").text()}, vx::SHOW)
        .def("resize", vx::qtcontrols::resizeAx, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .def("read_audio", readRecorder, {"self"}, vx::GUARD)
        .def("processVideo", processVideo, {"self", vx::P("frame").any()}, vx::GUARD)
        .make();
}

}  // namespace unit_audio
