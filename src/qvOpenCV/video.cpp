// videoThread and QvVideoCV: a video file read at its own frame rate, every
// (rate + 1)-th frame handed to the image callbacks, each a copy of its own.
#include "capture.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_video {

namespace {

void threadInit(vx::Call& c, handle self, handle mfile, handle imgType, handle rate, handle imgFun) {
    vx::capture::initThread(c, self);
    self.attr("rate") = rate;
    self.attr("imgFun") = imgFun;
    self.attr("imgType") = imgType;
    self.attr("mfile") = mfile;
}

// Reads every frame against one schedule from the start; a file that does not
// open, has no frame rate or ends (a failed read) ends the thread.
void run(vx::Call& c, handle self) {
    py::object cv2 = c.g("cv2");
    py::object toRGB = cv2.attr("COLOR_BGR2RGB");
    vx::capture::withCapture(
        cv2.attr("VideoCapture")(self.attr("mfile")),
        [&](handle cap) {
            if (!vx::truthy(cap.attr("isOpened")())) return;
            double fps = vx::toDouble(cap.attr("get")(cv2.attr("CAP_PROP_FPS")));
            if (!(fps > 0)) return;
            double period = 1.0 / fps;
            py::object divider = self.attr("rate");
            long skip = 0, count = 0;
            double start = vx::capture::now(c);
            while (vx::capture::running(self)) {
                py::tuple got = cap.attr("read")();
                ++skip;
                if (!vx::truthy(got[0])) return;
                if (vx::gt(py::int_(skip), divider)) {
                    if (vx::eq(self.attr("imgType"), py::int_(1))) {
                        self.attr("frame") = cv2.attr("flip")(got[1], 1);
                        self.attr("pilImage") =
                            c.g("Image").attr("fromarray")(cv2.attr("cvtColor")(self.attr("frame"), toRGB));
                    } else {
                        self.attr("frame") = cv2.attr("cvtColor")(got[1], toRGB);
                    }
                    self.attr("imgFun")();
                    skip = 0;
                }
                ++count;
                vx::capture::sleepLeft(static_cast<double>(count) * period - (vx::capture::now(c) - start));
            }
        },
        [&](handle cap) {
            cap.attr("release")();
            self.attr("st") = 1;
        });
}

void init(handle self, handle, handle, handle, handle, handle, handle mfile, handle mid, handle imgType, handle rate) {
    self.attr("rate") = rate;
    self.attr("st") = 0;
    self.attr("imgType") = imgType;
    self.attr("mid") = mid;
    self.attr("mfile") = mfile;
    self.attr("callBack") = py::list();
    self.attr("callBack2") = py::list();
}

void setValueSingle(vx::Call& c, handle self, handle v) {
    vx::capture::runCode(self, v, 2, [&] {
        return c.g("videoThread")(self.attr("mfile"), self.attr("imgType"), self.attr("rate"),
                                  self.attr("eRecDataReady"));
    });
}

void setValueString(handle self, handle v) { self.attr("mfile") = v; }
void eRecDataReady(handle self) { vx::capture::handOver(self, true); }
void addCallBackStrFile(handle self, handle fun) { vx::appendTo(self, "callBack2", fun); }

}  // namespace

VX_DEFINE(qvOpenCV, videoThread) {
    m.cls("videoThread", py::make_tuple(m.dict["threading"].attr("Thread")))
        // rate: frames left out between two handed over
        .def("__init__", threadInit,
             {"self", vx::P("mfile").any(), vx::P("imgType").number(), vx::P("rate").atLeast(0),
              vx::P("imgFun", nullptr).any()})
        .def("run", run, {"self"})
        .def("stop", vx::capture::stop, {"self"})
        .make();
}

VX_DEFINE(qvOpenCV, QvVideoCV) {
    m.cls("QvVideoCV")
        .def("__init__", init,
             {"self", vx::P("win", 0).any(),  // no widget: the geometry is taken and not used
              vx::P("x0", 0).number(), vx::P("y0", 0).number(), vx::P("w", 0).number(), vx::P("h", 0).number(),
              vx::P("mfile", nullptr).any(), vx::P("mid", 700).any(), vx::P("imgType", 0).number(),
              vx::P("rate", 15).atLeast(0)})
        .def("setValueSingle", setValueSingle, {"self", vx::P("v").number()})
        .def("setValueString", setValueString, {"self", vx::P("v").any()})  // a file name
        .def("eRecDataReady", eRecDataReady, {"self"})
        .def("addCallBackImage", vx::capture::addCallBackImage, {"self", vx::P("fun").any()})
        .def("addCallBackStrFile", addCallBackStrFile, {"self", vx::P("fun").any()})
        .def("resize", vx::capture::resize, {"self", vx::P("rx").number(), vx::P("ry").number()})
        .make();
}

}  // namespace unit_video
