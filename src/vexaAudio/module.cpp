// vexaAudio: microphone recording.  Imports first, in order, then the
// recording thread and the Tk recorder.
#include "../audio/soundout.h"
#include "../core/threads.h"
#include "../shared/shared.h"
#include "../toolkit/tk/control.h"

// This file's own names, apart from those of the files built with it.
namespace unit_module {

namespace {

void body(vx::Module& m) {
    m.toolkit = vx::TK;
    // The recorder's setters go through the Tk hand-over (a destroyed label refuses them).
    m.widgets = {"ax"};
    m.declaresWidgets = true;
    vx::tk::registerHandOver();
    m.importAs("tkinter", "tk");
    m.importAs("tkinter.ttk", "ttk");
    m.star("tkinter");
    m.importAs("numpy", "np");
    m.importAs("threading", "threading");
    m.importAs("pyaudio", "pyaudio");
    vx::bindSoundDevice(m, "sd");  // sounddevice where installed, else the package's own stand-in
    m.defineTable({"recordThread", "QvRecorder"});
    // Recordings still running at exit close their stream before the interpreter goes.
    vx::stopWorkersAtExit(m, "recordThread");
}

PyModuleDef def = {PyModuleDef_HEAD_INIT, "vexaAudio", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

extern "C" PYBIND11_EXPORT PyObject* PyInit_vexaAudio() { return vx::initModule(&def, vx::banner(), body); }

}  // namespace unit_module
