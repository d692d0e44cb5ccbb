// vexaControlls: the Tk control module.  Imports first, in order, then every
// function and class at its registered position.
#include "../core/shared.h"

namespace {

void body(vx::Module& m) {
    m.importAs("tkinter", "tk");
    m.importAs("tkinter.ttk", "ttk");
    m.star("tkinter");
    m.from("tkinter", "filedialog");
    m.from("tkinter", "simpledialog");
    m.from("scipy", "signal");
    m.importAs("re", "re");
    m.importAs("matplotlib.pyplot", "plt");
    m.from("pylab", "mpl");
    m.from("matplotlib.collections", "PolyCollection");
    m.from("matplotlib.backends.backend_tkagg", "FigureCanvasTkAgg");
    m.from("matplotlib", "cm");
    m.importAs("matplotlib.style", "mplstyle");
    m.from("matplotlib.backend_bases", "MouseButton");
    m.importAs("matplotlib.colors", "mcolors");
    m.dict["mplstyle"].attr("use")("fast");
    m.importAs("numpy", "np");
    m.importAs("math", "math");
    m.from("PIL", "Image");
    m.from("PIL", "ImageTk");
    m.importAs("io", "io");
    m.defineRegistered();
}

PyModuleDef def = {PyModuleDef_HEAD_INIT, "vexaControlls", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

extern "C" PYBIND11_EXPORT PyObject* PyInit_vexaControlls() { return vx::initModule(&def, vx::banner(), body); }

VX_DEFINE(vexaControlls, 3, hex2rgb) { vx::defHex2rgb(m); }
VX_DEFINE(vexaControlls, 4, rgb) { vx::defRgb(m); }
VX_DEFINE(vexaControlls, 9, isNumber) { vx::defIsNumber(m); }
VX_DEFINE(vexaControlls, 62, QvResize) { vx::defQvResize(m); }
