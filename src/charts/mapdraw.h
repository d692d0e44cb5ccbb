// The map displays' drawing (QvSpecgram, QvColormesh of both toolkits): cell
// edges of a map, one segment included, and the peak rule on screen.
#pragma once
#include "../core/vexa.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vx::charts {

// The n + 1 edges of n cells from a line of n centres v (half-way between
// them, the ends as far out as the next half-step: matplotlib's automatic
// shading) or of n + 1 edges.  One centre c is one segment of a map that
// starts at 0 (a spectrogram's segment is timed at its middle): its cell
// spans 0 to 2c (c = 0: -0.5 to 0.5).  Empty when nv is neither n nor n + 1.
std::vector<double> cellEdges(const double* v, std::size_t nv, std::size_t n);

// The cell edges of a line of centres or edges as a float64 array (None:
// not a line of plain numbers, or not n nor n + 1 of them).
py::object edgeArray(py::handle np, py::handle line, std::size_t n);

// Makes the QuadMesh mesh (just made by pcolormesh) draw by the peak rule:
// at each draw, for the axes' limits and size then, each pixel row and
// column shows the largest value of the cells that fall on it (a gap only
// where all are gaps), coloured as the mesh colours its values.  Its array,
// coordinates, norm and limits stay those of the mesh, so its state is
// plain pcolormesh's; a mesh the rule cannot read (a grid that is not
// rectilinear, gouraud shading, edges drawn, non-linear axes of another
// projection, colours given per cell) draws as plain matplotlib.
void peakMesh(py::handle mesh);

// A drawing's fast path: the mesh ax holds alone, drawn last with this state
// (its attribute _vxState, which the drawing sets) and of the same grid, takes
// the map T, F, Z as a new pcolormesh of it would hold it: corners, values,
// colour limits (clim: None, fitted to the values; else (vmin, vmax)),
// sticky edges and the axes' data limits, so the picture is that of the plain
// redraw.  Returns the mesh, or None (nothing changed) where the plain
// redraw must run: another artist on ax, another state or grid, a colour
// bar or another listener of the mesh.
py::object renewMesh(py::handle ax, py::handle T, py::handle F, py::handle Z, py::handle state, py::handle clim);

// Keeps the tick labels of fig's axes inside the figure: from now on each
// draw first widens a margin that a label would cross (a layout engine of
// the figure), so a 5-digit frequency never loses its first digit; margins
// follow the labels both ways, from those the chart set.  A figure with a
// layout engine of the script's own keeps it.
void labelsInside(py::handle fig);

// The check of a limit pair (n1 = v1, n2 = v2) for a linear axis before it
// is stored: ValueError naming where when the axis cannot show it (an end or
// the span beyond the floats, ticks beyond them, as for 1e308 and -1e308).
// Equal ends pass.
void checkShownPair(const std::string& where, const char* n1, py::handle v1, const char* n2, py::handle v2);

}  // namespace vx::charts
