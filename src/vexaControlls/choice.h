// Helpers of the choice, toggle and menu controls.
#pragma once
#include "standard.h"

namespace vx::tkcontrols {

// A canvas on win in win's own background colour, without a highlight ring.
py::object parentCanvas(const vx::Call& c, py::handle win);

// int(x0*rx), int(y0*ry), int(<w>*rx), int(<h>*ry) from the attributes of self:
// the drawn controls keep their constructed size in w0/h0.
vx::Geom scaledFrom(py::handle self, py::handle rx, py::handle ry, const char* w, const char* h);

// Calls f with the positional arguments args and the keywords kw.
py::object callWith(py::handle f, const py::tuple& args, const py::dict& kw);

}  // namespace vx::tkcontrols
