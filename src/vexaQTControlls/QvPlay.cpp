// QvPlay: plays a media file with QMediaPlayer, its picture in a floating
// dock; probes on the player turn the decoded sound into waves and every
// nFrame-th frame into an image.  A file that is missing or cannot be played
// returns the control to stopped with one message.
#include "../core/convert.h"
#include "counter.h"
#include "frames.h"
#include "microphone.h"
#include "waves.h"
#include "wholeNumber.h"

#include <cmath>
#include <string>

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvPlay {

namespace {

const long kOne = 1;

bool playing(handle self) { return vx::eq(self.attr("st"), py::int_(1)); }

void halt(handle self) {
    self.attr("st") = 0;
    self.attr("sum") = 0;
    self.attr("mediaPlayer").attr("stop")();
    self.attr("dock").attr("hide")();
    self.attr("_rest") = py::bytes();  // the partial wave stays, for the next playback to complete
}

void refuse(const vx::Call& c, handle self, const std::string& why) {
    c.g("print")(py::str("QvPlay: cannot play " + std::string(py::repr(self.attr("name"))) + ": " + why));
}

// mediaStatusChanged of the player: media it cannot play ends the run.
void mediaStatus(vx::Call& c, handle ref, handle status) {
    py::object self = ref();
    if (self.is_none() || !playing(self) || !vx::eq(status, c.g("QMediaPlayer").attr("InvalidMedia"))) return;
    halt(self);
    refuse(c, self, std::string(py::str(self.attr("mediaPlayer").attr("errorString")())));
}

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle fsize, handle mfile, handle mShow, handle nChunk, handle nFrame, handle sVideo, handle rx, handle ry) {
    vx::qtcontrols::wholeNumber(nChunk, "nChunk", &kOne);
    vx::qtcontrols::boundReads(nChunk);                            // a wave joins its buffers as the microphone's does
    vx::qtcontrols::wholeNumber(nFrame, "QvPlay: nFrame", &kOne);  // every nFrame-th frame shows
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    k.colours(cb, cf);
    vx::qtcontrols::counterLabel(k, cb, cf, fsize);
    self.attr("st") = 0;
    self.attr("sum") = 0;
    self.attr("mShow") = mShow;
    self.attr("sVideo") = sVideo;
    k.lists({"callBack", "callBack1", "callBack2", "callBack3", "callBack4"});
    self.attr("nChunk") = nChunk;
    self.attr("kChunk") = 0;
    self.attr("nFrame") = nFrame;
    self.attr("kFrame") = 0;
    self.attr("waveData") = 0;
    self.attr("name") = mfile;
    self.attr("_next") = py::none();

    py::object QMediaPlayer = c.g("QMediaPlayer");
    py::object player = QMediaPlayer(py::none(), QMediaPlayer.attr("VideoSurface"));
    self.attr("mediaPlayer") = player;
    py::object video = c.g("QVideoWidget")();
    self.attr("videoWidget") = video;
    video.attr("setStyleSheet")("background-color : #dddddd; border : 2px solid black;");
    player.attr("setVideoOutput")(video);
    static py::object* status =
        new py::object(vx::makeFunction("mediaStatus", "QvPlay.mediaStatus", vx::body(mediaStatus), {"ref", "status"},
                                        vx::GUARD, c.globals(), c.g("__name__")));
    player.attr("mediaStatusChanged").attr("connect")(vx::qt::weakSlot(*status, self));

    py::object probe = c.g("QAudioProbe")();
    self.attr("probe") = probe;
    probe.attr("setSource")(player);
    probe.attr("audioBufferProbed").attr("connect")(self.attr("processBuffer"));
    py::object probeV = c.g("QVideoProbe")();
    self.attr("probeV") = probeV;
    probeV.attr("setSource")(player);
    probeV.attr("videoFrameProbed").attr("connect")(self.attr("processVideo"));

    py::object QDockWidget = c.g("QDockWidget");
    py::object dock = QDockWidget("视频播放器", win);
    self.attr("dock") = dock;
    dock.attr("resize")(480, 320);
    dock.attr("setFloating")(true);
    dock.attr("setWidget")(video);
    dock.attr("setFeatures")(QDockWidget.attr("DockWidgetFloatable") | QDockWidget.attr("DockWidgetMovable"));
    dock.attr("hide")();
}

void begin(vx::Call& c, handle self) {
    py::object name = self.attr("name");
    if (py::len(name) < 2) return;
    if (!vx::truthy(vx::import("os").attr("path").attr("isfile")(name))) {
        refuse(c, self, "no such file");
        return;
    }
    py::object player = self.attr("mediaPlayer");
    player.attr("setMedia")(c.g("QMediaContent")(c.g("QUrl").attr("fromLocalFile")(name)));
    self.attr("st") = 1;
    self.attr("_next") = py::none();  // the first buffer joins the wave a stop left
    player.attr("play")();
    if (vx::eq(self.attr("mShow"), py::int_(0))) self.attr("dock").attr("show")();
}

void fileDialog(vx::Call& c, handle self) {
    py::object got =
        c.g("QFileDialog")
            .attr("getOpenFileName")(py::none(), "Select File", "", "Media File (*.mp4 *.mp3);;All Files (*)");
    py::object path = got[py::int_(0)], filter = got[py::int_(1)];
    if (py::len(filter) > 0) self.attr("setValueString")(path);
}

// Above 2 toggles, 0 starts, 1 stops, 2 opens the file dialog.
void setValueSingle(vx::Call& c, handle self, handle v) {
    py::object code = py::reinterpret_borrow<py::object>(v);
    if (vx::gt(code, py::int_(2))) code = py::int_(vx::eq(self.attr("st"), py::int_(0)) ? 0 : 1);
    if (vx::eq(code, py::int_(0))) {
        if (!playing(self)) begin(c, self);
    } else if (vx::eq(code, py::int_(1))) {
        if (playing(self)) halt(self);
    } else if (vx::eq(code, py::int_(2))) {
        fileDialog(c, self);
    }
}

void setVSOnOff(handle self, handle v) { self.attr("setValueSingle")(v); }
void start(handle self) { self.attr("setValueSingle")(0); }
void stop(handle self) { self.attr("setValueSingle")(1); }
void setSelectfile(handle self, handle) { self.attr("setValueSingle")(2); }

void setValueString(handle self, handle txt) {
    self.attr("name") = txt;
    vx::fire(self, "callBack2", txt);
}

void addVSTime(handle self, handle fun) { vx::appendTo(self, "callBack1", fun); }
void addStrFile(handle self, handle fun) { vx::appendTo(self, "callBack2", fun); }
void add2D(handle self, handle fun) { vx::appendTo(self, "callBack3", fun); }
void addImage(handle self, handle fun) { vx::appendTo(self, "callBack4", fun); }

// The probe drops buffers while the GUI thread is busy.  A buffer that does
// not start where the last one of this playback ended (within a sample)
// starts a new wave: the partial wave and the bytes kept are dropped.  _next
// is where the next buffer should start, in microseconds (None: unknown).
void followOrRestart(handle self, handle buf, long rate) {
    if (!vx::hasattr(buf, "startTime")) return;  // a buffer without times
    double start = py::float_(buf.attr("startTime")()).cast<double>(), next = -1;
    py::object expected = self.attr("_next");
    if (start >= 0) {
        if (!expected.is_none() && std::fabs(start - expected.cast<double>()) > 1e6 / static_cast<double>(rate) + 1) {
            self.attr("kChunk") = 0;
            self.attr("_rest") = py::bytes();
        }
        next = start + double(vx::sizeAsInt(buf.attr("frameCount")(), "frameCount")) * 1e6 / static_cast<double>(rate);
    }
    self.attr("_next") = next >= 0 ? py::object(py::float_(next)) : py::none();
}

// One probed buffer of this run: decoded by its format to float32, joined
// into the wave of the buffers it follows, counted on the label.
void processBuffer(vx::Call& c, handle self, handle buf) {
    if (!playing(self)) return;  // late buffers of a stopped run
    py::object fmt = buf.attr("format")();
    long channels = long(vx::sizeAsInt(fmt.attr("channelCount")(), "channelCount"));
    long rate = long(vx::sizeAsInt(fmt.attr("sampleRate")(), "sampleRate"));
    if (rate <= 0) return;
    followOrRestart(self, buf, rate);
    bool big = vx::eq(fmt.attr("byteOrder")(), c.g("QAudioFormat").attr("BigEndian"));
    py::object data = buf.attr("constData")().attr("asstring")(buf.attr("byteCount")());
    py::object block =
        vx::qtcontrols::audioBlock(c, self, data, long(vx::sizeAsInt(fmt.attr("sampleType")(), "sampleType")),
                                   long(vx::sizeAsInt(fmt.attr("sampleSize")(), "sampleSize")), big, channels);
    if (block.is_none()) return;      // a sample format that cannot be read
    if (py::len(block) == 0) return;  // no whole sample (a lone byte is kept): no buffer
    vx::qtcontrols::joinBlock(c, self, block);
    vx::qtcontrols::countUp(self, "sum");
    vx::fire(self, "callBack1", py::object(self.attr("sum")));
    py::object step = vx::div(py::int_(1), py::int_(rate));
    vx::qtcontrols::advanceWave(c, self, "callBack", "callBack3", step, step, channels);
}

void processVideo(vx::Call& c, handle self, handle frame) {
    if (!playing(self)) return;
    if (vx::qtcontrols::frameDue(self)) vx::qtcontrols::deliverFrame(c, self, frame);
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvPlay) {
    m.cls("QvPlay")
        .def("__init__", init,
             {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("cb", "#00aacc").text(), vx::P("cf", "#eeee00").text(), vx::P("fsize", 11).number(),
              vx::P("mfile", "").text(), vx::P("mShow", 0).number(), vx::P("nChunk", 4).any(), vx::P("nFrame", 6).any(),
              vx::P("sVideo", 0).number(), vx::P("rx", 1).number(), vx::P("ry", 1).number()})
        .def("setValueSingle", setValueSingle, {"self", vx::P("v").number()}, vx::ADD)
        .def("setVSOnOff", setVSOnOff, {"self", vx::P("v").number()})
        .def("start", start, {"self"})
        .def("stop", stop, {"self"})
        .def("setSelectfile", setSelectfile, {"self", vx::P("v").any()})
        .def("setValueString", setValueString, {"self", vx::P("txt").text()})
        .def("addCallBack2DX", vx::qtcontrols::addCallBack, {"self", vx::P("fun").any()})
        .def("addCallBackVSTime", addVSTime, {"self", vx::P("fun").any()})
        .def("addCallBackStrFile", addStrFile, {"self", vx::P("fun").any()})
        .def("addCallBack2D", add2D, {"self", vx::P("fun").any()})
        .def("addCallBackImage", addImage, {"self", vx::P("fun").any()})
        .def("setStyleSheet", vx::qtcontrols::setStyleSheetAx, {"self", vx::P("txt").text()}, vx::SHOW)
        .def("resize", vx::qtcontrols::resizeAx, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .def("processBuffer", processBuffer, {"self", vx::P("buf").any()}, vx::GUARD)
        .def("processVideo", processVideo, {"self", vx::P("frame").any()}, vx::GUARD)
        .make();
}

}  // namespace unit_QvPlay
