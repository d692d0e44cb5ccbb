// What a script can set on a chart's axes and on the artists the chart drew
// itself that a plain redraw (the axes cleared, the data plotted anew) would
// set afresh: the artists' visibility, styles, colours and clipping, the
// axes' patch, tick locators and formatters, margins, axis inversion,
// autoscale state, spine positions, the title's font, the ticks, the axes
// inside the axes (inset axes), and matplotlib's rcParams, from which a plain
// redraw takes its defaults.
// An update in place (new data into the chart's own artists) runs only while
// this look is the one kept after the chart's own last plain redraw, and
// gives its ticks the state a plain redraw gives them (freshTicks).
#pragma once
#include "../core/vexa.h"

namespace vx::own {

// The look of ax and of `artists` (a sequence of lines, collections and
// patches of ax), the ticks aside; two looks compare with ==.  Line data,
// bar heights and the limits are left out: the update in place sets them.
py::object look(py::handle ax, py::handle artists);

// Keeps the look and the look of the ticks on ax; called at the end of the chart's
// plain redraw, and of an update in place that changed them itself (a grid
// restyled).
void keep(py::handle ax, py::handle artists);

// True while the look and the rcParams equal those kept (false when none
// is kept).
bool unchanged(py::handle ax, py::handle artists);

// Before an update in place shows the figure: an axis whose ticks differ
// from those kept (a label recoloured, say) gets fresh ones, as the plain
// redraw's cleared axes would.
void freshTicks(py::handle ax);

// The rcParams as they stand, kept; rcSame: true while they still hold.
py::object rcKept();
bool rcSame(py::handle kept);

}  // namespace vx::own
