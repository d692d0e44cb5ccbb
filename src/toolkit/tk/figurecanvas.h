// The Tk canvas of a matplotlib chart, freed with its widget.
#pragma once
#include "../../core/vexa.h"

namespace vx::tk {

// The module's FigureCanvasTkAgg(fig, parent) (with master: the parent given
// by keyword).  The canvas binds a mouse-wheel and a destroy handler on its
// toplevel, each holding the canvas for as long as the toplevel lives; when
// the canvas widget is destroyed (after those handlers ran for it) both are
// unbound and their commands deleted, other handlers on the toplevel kept.
py::object figureCanvas(const Call& c, py::handle fig, py::handle parent, bool master = false);

}  // namespace vx::tk
