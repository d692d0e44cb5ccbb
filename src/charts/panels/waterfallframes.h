// The frames of a waterfall updated in place (waterfallframes.cpp): a
// redraw reuses the collections it drew while they are what a plain redraw
// would make, writes the new outlines into their paths and shows the chart
// as its own drawing.
#pragma once
#include "ops.h"

#include "../../kernels/waterfall.h"

namespace vx::panels {

// The collections of the last redraw take the new outlines in place while
// they are what a plain redraw would make: as many frames (N), the last
// artists added to the axes in slot order (the drawing order), each a Poly
// on the data coordinates that looks as a new one of colours face, edge does.
bool framesReusable(Call& c, handle self, handle ax, handle ccc, size_t N, handle Poly, handle face, handle edge);

// Frame i's outlines (out's polygons of that frame, vertex pairs at xy)
// written into the paths coll draws, where set_verts would make those very
// paths again; false, nothing written, otherwise.
bool intoPaths(handle coll, const double* xy, const kern::WaterfallPolygons& out, size_t i);

// Before a redraw changes anything: whether something else in the figure
// changed since the frames were last shown is read (by the first redraw of
// a batch of self's calls).
void framesChanging(const Call& c, handle self);

// A redraw failed part way: the next showing draws the whole chart.
void framesFailed(handle self);

// The chart shown (once per batch of self's calls) as the waterfall's own
// drawing: the frames over the cached background while only they and
// nothing else changed (blit::showAll), else drawn whole.
void drawFrames(handle self);

// The drawing a new frame's collection coll takes (its own `draw`): what
// matplotlib's draw of a collection of one outline does on an Agg renderer,
// without its Python steps; in any other case that draw itself.
void frameDrawing(const Call& c, handle coll);

// ax.set_xlim(lo, hi) (axis 'x') or set_ylim, left out where it would
// change nothing a script sees or the picture shows.
void setLimits(handle ax, char axis, py::object lo, py::object hi);

}  // namespace vx::panels
