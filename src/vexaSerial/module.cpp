// vexaSerial: the serial acquisition module.  Imports first, in order, then
// listCOM, timeIntervalThread and QvArduino.
#include "../core/threads.h"
#include "../shared/shared.h"

// This file's own names, apart from those of the files built with it.
namespace unit_module {

namespace {

void body(vx::Module& m) {
    m.import("serial.tools.list_ports");
    m.importAs("serial", "serial");
    m.importAs("threading", "threading");
    m.importAs("time", "time");
    m.importAs("numpy", "np");
    m.importAs("struct", "struct");
    m.defineTable({
        "listCOM",
        "timeIntervalThread",
        "QvArduino",
    });
}

PyModuleDef def = {PyModuleDef_HEAD_INIT, "vexaSerial", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

extern "C" PYBIND11_EXPORT PyObject* PyInit_vexaSerial() { return vx::initModule(&def, vx::banner(), body); }

VX_DEFINE(vexaSerial, timeIntervalThread) { vx::defTimeIntervalThread(m); }

}  // namespace unit_module
