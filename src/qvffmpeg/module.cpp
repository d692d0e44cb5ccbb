// qvffmpeg: ffmpeg and ffplay driven by argument lists, the raw PCM decoding
// pipe, and the shell-command thread.
#include "../core/threads.h"
#include "../shared/shared.h"

// This file's own names, apart from those of the files built with it.
namespace unit_module {

namespace {

void body(vx::Module& m) {
    m.importAs("os", "os");
    m.star("subprocess");
    m.importAs("subprocess", "subprocess");
    m.from("pathlib", "Path");
    m.importAs("threading", "threading");
    m.importAs("numpy", "np");
    m.importAs("shlex", "shlex");  // splits command texts: no shell sees file names
    m.defineTable({
        "runCMD",
        "load_audio",
        "Qvffmpeg",
        "QvffmpegFilter",
    });
}

PyModuleDef def = {PyModuleDef_HEAD_INIT, "qvffmpeg", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

extern "C" PYBIND11_EXPORT PyObject* PyInit_qvffmpeg() { return vx::initModule(&def, vx::banner(), body); }

VX_DEFINE(qvffmpeg, runCMD) { vx::defRunCMD(m); }

}  // namespace unit_module
