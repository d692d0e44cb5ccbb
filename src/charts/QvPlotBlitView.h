// The blit road of a chart whose axes moved only their y limits (of polar
// axes: the outer radius) (QvPlotBlit.h): the background holds what the axes
// draw before anything that depends on those limits.
#pragma once
#include "../core/vexa.h"

namespace vx::blit::view {

// True where ax, alone in a figure with no layout engine, drawn as
// matplotlib draws them, its axes and frame on, is polar axes on linear
// scales with the origin at the inner radius below the outer one, or
// cartesian axes whose x axis does not follow the y limits (no aspect, the
// bottom and top spines not placed by data): what the view background needs.
bool moves(py::handle fig, py::handle ax);

// Asks the coming whole drawing for the view background of ax (its cache
// entry e), where `order` (what ax draws from the chart's first artist on,
// as the one-axes figure draws it) allows: axes that moves() takes, nothing
// before the y (radial) axis but the x (angle) axis.  The parts from the y
// axis on are left out of that drawing.
void ask(py::handle fig, py::handle ax, py::handle e, py::handle arts, py::handle look, py::handle order);

// A view background asked for and not taken: its parts drawn again, the
// request dropped.  True where e had asked.
bool unask(py::handle e);

// draw_event, for an entry e of ax that had asked (unask first): takes its
// background, then draws the parts left out.  False where `order` (what ax
// draws from the chart's first artist on, now) is not what was asked for:
// the caller draws the figure whole.
bool taken(py::handle canvas, py::handle renderer, py::handle ax, py::handle e, py::handle order);

// The view background of e dropped and a request undone (the whole drawing
// that follows may ask anew).
void forget(py::handle e);

// Drops the view background of every entry of `panels`.
void drop(py::handle panels);

// Counts the showings of ax (entry e) off the whole background's road;
// true at the third running with the same limits, or at the second where
// `drawn` (they are those of the last whole drawing).
bool held(py::handle ax, py::handle e, bool drawn);

// Shows ax (entry e) over its view background when only the y limits (the
// outer radius) moved since it was taken; false (the caller draws whole)
// otherwise.
bool shown(py::handle canvas, py::handle ax, py::handle e, py::handle arts, py::handle look);

}  // namespace vx::blit::view
