// qvOpenCV: camera and video-file frames delivered on worker threads.
#include "../shared/shared.h"
#include "capture.h"

// This file's own names, apart from those of the files built with it.
namespace unit_module {

namespace {

void body(vx::Module& m) {
    m.importAs("time", "time");
    m.importAs("threading", "threading");
    m.importAs("cv2", "cv2");
    m.from("PIL", "Image");
    m.defineTable({
        "cameraThread",
        "QvCameraCV",
        "videoThread",
        "QvVideoCV",
    });
    vx::capture::stopAtExit(m);
}

PyModuleDef def = {PyModuleDef_HEAD_INIT, "qvOpenCV", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

extern "C" PYBIND11_EXPORT PyObject* PyInit_qvOpenCV() { return vx::initModule(&def, vx::banner(), body); }

}  // namespace unit_module
