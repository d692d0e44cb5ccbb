// The boxes the blit road restores and what may reach into them (QvPlotBlit.cpp).
#pragma once
#include "../core/vexa.h"

namespace vx::blit::box {

inline long count(py::handle seq) { return long(py::len(seq)); }

inline py::object mpl(const char* module, const char* name) { return import(module).attr(name); }

// a in the set `set`
inline bool contains(py::handle set, py::handle a) {
    int in = PySet_Contains(set.ptr(), a.ptr());
    if (in < 0) throw py::error_already_set();
    return in != 0;
}

// The box the blit restores: every pixel the parts in `draw` may touch (the
// clip box of the chart's artists `own` and two pixels, the extent of the
// other lines with their width, markers and a pixel for antialiasing, of the
// spines with their width: their tick marks are lines of their own), whole
// pixels inside the figure; None where an extent is not finite.
py::object region(py::handle fig, py::handle draw, py::handle own, py::handle renderer);

// True when a text the blit leaves out reaches into the box.
bool reached(py::handle texts, py::handle box, py::handle renderer);

// True when an axes the figure draws after ax reaches what ax draws.
bool covered(py::handle fig, py::handle ax, py::handle renderer);

}  // namespace vx::blit::box
