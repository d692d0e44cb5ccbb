// Bodies of the choice, toggle and menu helpers (choice.h).
#include "choice.h"

using namespace pybind11::literals;

namespace vx::tkcontrols {

py::object parentCanvas(const vx::Call& c, py::handle win) {
    return c.g("tk").attr("Canvas")(win, "bg"_a = win.attr("cget")("bg"), "highlightthickness"_a = 0);
}

// Each product is truncated, not rounded: x0 = 15 with rx = 1.5 gives 22. The attributes are only
// read, so repeated resizes start from the same values and truncation does not build up.
vx::Geom scaledFrom(py::handle self, py::handle rx, py::handle ry, const char* w, const char* h) {
    return vx::Geom{vx::pyInt(vx::mul(self.attr("x0"), rx)), vx::pyInt(vx::mul(self.attr("y0"), ry)),
                    vx::pyInt(vx::mul(self.attr(w), rx)), vx::pyInt(vx::mul(self.attr(h), ry))};
}

py::object callWith(py::handle f, const py::tuple& args, const py::dict& kw) {
    // PyObject_Call returns null with the Python error set when f raises.
    return vx::check(PyObject_Call(f.ptr(), args.ptr(), kw.ptr()));
}

}  // namespace vx::tkcontrols
