// The look of a line that a new line of the same colour shares: what an
// update in place of a drawn line compares.
#pragma once
#include "ops.h"

namespace vx::panels {

// The look of `line` (arrays as their bytes), so that one comparison tells
// two apart.
py::tuple lineLook(handle line, handle ndarray);

// The look of a new Line2D of colour c, kept on ax per colour name with the
// rcParams it was made under; a colour matplotlib refuses raises.
py::object freshLook(handle ax, handle c, handle Line2D, handle ndarray);

}  // namespace vx::panels
