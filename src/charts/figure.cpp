// fig2Image: a matplotlib figure to a Pillow RGB image.
#include "figure.h"

using namespace pybind11::literals;

namespace vx {

namespace {

// The module's global name, else the module imported now.
py::object globalOr(const Call& c, const char* name, const char* module) {
    PyObject* o = PyDict_GetItemString(c.globals().ptr(), name);  // borrowed
    if (o) return py::reinterpret_borrow<py::object>(o);
    return import(module);
}

py::object fig2Image(Call& c, py::handle fig) {
    py::object buf = globalOr(c, "io", "io").attr("BytesIO")();
    fig.attr("savefig")(buf, "format"_a = "png", "dpi"_a = 200);
    buf.attr("seek")(0);
    return globalOr(c, "Image", "PIL.Image").attr("open")(buf).attr("convert")("RGB");
}

}  // namespace

void defFig2Image(Module& m) { m.def("fig2Image", fig2Image, {P("fig").any()}); }

}  // namespace vx
