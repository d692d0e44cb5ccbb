// The monitor's screen: a trace's line taking new points in place (monitor.cpp).
#pragma once
#include "../../core/vexa.h"

namespace vx::panels::screen {

using py::handle;

// The finite values of a trace (masked ones left out): whether it has one,
// and the least and greatest of them as numpy floats (None without one).
struct Finite {
    bool any = false;
    py::object lo, hi;
};

// The finite values of the trace a (float64 samples, masked or not).
Finite finiteOf(handle np, handle a);

// The line is still on the axes: a clear, or a call cut short, may have
// taken it already.
bool drawn(handle ax, handle line);

// The line last drawn for a trace takes its new points in place (set_data)
// where the new line of the plain road would look and lie as it will: the
// slot holds a Line2D the monitor drew, still on the axes, on the data
// coordinates and clipped to the axes box as a new line is, looking as a new
// line of colour c looks (a line a script restyled, or another colour, gets a
// new line), on axes that scale no view and cycle no property but colour.
bool reusable(const Call& call, handle ax, handle old, handle c);

// The line with its new points moved to the end of the axes' artists, as
// the plain road's new line is added there (its label, the data limits and
// the view's request as plot gives them).  Whatever stops the move, the line
// stays on the axes.  Plain float64 points on rectilinear axes move it in
// the list and take the limits from one pass over them, as remove and
// add_line would leave it (its clip box the same box, its axes kept).
void redrawLine(handle np, handle ax, handle line, handle xs, handle ys);

}  // namespace vx::panels::screen
