// vexaSimpleAudio: WAV reading, playback of sample arrays and the Tk audio and
// video file players.  Imports first, in order, then every definition.
#include "../audio/soundout.h"
#include "../core/lazy.h"
#include "../shared/shared.h"

// This file's own names, apart from those of the files built with it.
namespace unit_module {

namespace {

// from .<module> import a, b: a package-relative import, as the interpreter
// does it (ImportError when the module or a name is missing).
void fromSibling(vx::Module& m, const char* module, std::initializer_list<const char*> names) {
    py::tuple fromlist(names.size());
    size_t i = 0;
    for (const char* n : names) fromlist[i++] = py::str(n);
    py::object mod = vx::check(PyImport_ImportModuleLevel(module, m.dict.ptr(), nullptr, fromlist.ptr(), 1));
    for (const char* n : names) {
        if (!vx::hasattr(mod, n))
            vx::raise(PyExc_ImportError, std::string("cannot import name '") + n + "' from '" +
                                             std::string(py::str(mod.attr("__name__"))) + "'");
        m.dict[n] = mod.attr(n);
    }
}

void body(vx::Module& m) {
    m.toolkit = vx::TK;
    m.importAs("os", "os");
    m.importAs("subprocess", "subprocess");
    m.importAs("tkinter", "tk");
    m.importAs("tkinter.ttk", "ttk");
    m.star("tkinter");
    m.importAs("tkinter.messagebox", "msgbox");
    m.from("tkinter", "filedialog");
    m.importAs("numpy", "np");
    vx::lazyFrom(m, "scipy.io", "wavfile");
    vx::bindSoundDevice(m, "sd");  // sounddevice where installed, else the package's own stand-in
    m.importAs("threading", "threading");
    try {
        m.importAs("librosa", "librosa");
    } catch (py::error_already_set& e) {
        // librosa is not installed: the package's own stand-in
        if (!e.matches(PyExc_ImportError)) throw;
        m.importAs((m.name.substr(0, m.name.rfind('.') + 1) + "_librosa").c_str(), "librosa");
    }
    fromSibling(m, "qvffmpeg", {"runCMD", "Qvffmpeg"});
    m.defineTable({"readWavFile", "play", "QvPlay", "QvPlayX"});
}

PyModuleDef def = {PyModuleDef_HEAD_INIT, "vexaSimpleAudio", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

extern "C" PYBIND11_EXPORT PyObject* PyInit_vexaSimpleAudio() { return vx::initModule(&def, vx::banner(), body); }

}  // namespace unit_module
