// cameraThread and QvCameraCV: a camera read every `rate` seconds, each
// frame handed to the image callbacks on the capture thread.
#include "../core/threads.h"
#include "capture.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_camera {

namespace {

// Identifiers 700 to 799 name DirectShow cameras by index: here the index,
// opened with OpenCV's default back end.
py::object cameraIndex(handle mid) {
    if (vx::isInt(mid) && vx::ge(mid, py::int_(700)) && vx::lt(mid, py::int_(800))) return vx::sub(mid, py::int_(700));
    return py::reinterpret_borrow<py::object>(mid);
}

void threadInit(vx::Call& c, handle self, handle mid, handle imgType, handle rate, handle imgFun) {
    vx::capture::initThread(c, self);
    self.attr("rate") = vx::div(rate, py::int_(1000));
    self.attr("imgFun") = imgFun;
    self.attr("imgType") = imgType;
    self.attr("mid") = mid;
}

// One cycle: read, convert, hand over, sleep what is left of the period.  A
// closed camera or a failed read ends the capture.
void run(vx::Call& c, handle self) {
    py::object cv2 = c.g("cv2");
    py::object toRGB = cv2.attr("COLOR_BGR2RGB");
    vx::capture::withCapture(
        cv2.attr("VideoCapture")(cameraIndex(self.attr("mid"))),
        [&](handle cap) {
            if (!vx::truthy(cap.attr("isOpened")())) return;
            while (vx::capture::running(self)) {
                double start = vx::capture::now(c);
                py::tuple got = cap.attr("read")();
                if (!vx::truthy(got[0])) return;
                self.attr("frame") = got[1];
                py::object type = self.attr("imgType");
                if (vx::eq(type, py::int_(1)))
                    self.attr("pilImage") = c.g("Image").attr("fromarray")(cv2.attr("cvtColor")(got[1], toRGB));
                if (vx::eq(type, py::int_(0))) self.attr("frame") = cv2.attr("cvtColor")(got[1], toRGB);
                self.attr("imgFun")();
                double period = vx::toDouble(self.attr("rate"));
                vx::capture::sleepLeft(period - (vx::capture::now(c) - start));
            }
        },
        [&](handle cap) {
            self.attr("st") = 1;
            cap.attr("release")();
        });
}

void init(handle self, handle, handle, handle, handle, handle, handle mid, handle imgType, handle sleep) {
    self.attr("sleep") = sleep;
    self.attr("st") = 0;
    self.attr("imgType") = imgType;
    self.attr("mid") = mid;
    self.attr("callBack") = py::list();
}

void setValueSingle(vx::Call& c, handle self, handle v) {
    vx::capture::runCode(self, v, 1, [&] {
        return c.g("cameraThread")(self.attr("mid"), self.attr("imgType"), self.attr("sleep"),
                                   self.attr("eRecDataReady"));
    });
}

void eRecDataReady(handle self) { vx::capture::handOver(self, false); }

}  // namespace

VX_DEFINE(qvOpenCV, cameraThread) {
    m.cls("cameraThread", py::make_tuple(m.dict["threading"].attr("Thread")))
        // the camera (an index, 700 ... 799, or a stream name); rate: ms between frames, at
        // most the longest period a worker sleeps
        .def("__init__", threadInit,
             {"self", vx::P("mid").any(), vx::P("imgType").number(), vx::P("rate").atLeast(0, vx::kLongestPeriod),
              vx::P("imgFun", nullptr).any()})
        .def("run", run, {"self"})
        .def("stop", vx::capture::stop, {"self"})
        .make();
}

VX_DEFINE(qvOpenCV, QvCameraCV) {
    m.cls("QvCameraCV")
        .def(
            "__init__", init,
            {"self", vx::P("win", 0).any(),  // no widget: the geometry is taken and not used
             vx::P("x0", 0).number(), vx::P("y0", 0).number(), vx::P("w", 0).number(), vx::P("h", 0).number(),
             vx::P("mid", 700).any(), vx::P("imgType", 0).number(), vx::P("sleep", 100).atLeast(0, vx::kLongestPeriod)})
        .def("setValueSingle", setValueSingle, {"self", vx::P("v").number()})
        .def("eRecDataReady", eRecDataReady, {"self"})
        .def("addCallBackImage", vx::capture::addCallBackImage, {"self", vx::P("fun").any()})
        .def("resize", vx::capture::resize, {"self", vx::P("rx").number(), vx::P("ry").number()})
        .make();
}

}  // namespace unit_camera
