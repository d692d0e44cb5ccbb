// A chart's own artists drawn over a cached background when only their data changed.
#pragma once
#include "../core/vexa.h"

namespace vx::blit {

// True when something in the figure changed since its last drawing; read it
// before the caller changes anything itself.
bool changed(py::handle fig);

// Shows the figure of self's canvas (self.chart) after the data of
// `artists` (a sequence of the chart's own artists on `ax`) changed.  When
// the cache holds (same artists, same `look`, size, axes box and limits, and
// `dirty` false) only what the axes draw from the first of them on, in their
// own order, is drawn over the cached background and blitted: the artists,
// and above them the axes' grid lines and tick marks, spines and the like
// (never a text: where one would reach the cached box there is no cache).
// Else, where only the y limits (of polar axes the outer radius) moved, the
// y axis and what follows it are drawn over a background without them
// (QvPlotBlitView.h).  Else the whole figure is drawn (charts::redraw) and
// its background cached.  Any other drawing of the figure drops the cache.
// Run by the chart's showing (charts::show), on the turn of the loop that
// shows it: whatever it draws, it draws at once.
void showAll(const Call& c, py::handle self, py::handle ax, py::handle artists, py::handle look, bool dirty);

// The showAll calls of self made while it lives shown as one: show()
// draws the figure whole once where one of them needs it (the backgrounds
// they asked for all taken by it), else blits the box that holds all their
// boxes (nothing when none blitted).
struct Blits {
    Blits();
    ~Blits();
    Blits(const Blits&) = delete;
    Blits& operator=(const Blits&) = delete;
    void show(py::handle self);
    py::list boxes;
    bool whole = false;

  private:
    Blits* was_;
};

// showAll for one line; a solid line on linear axes with more points than
// its pixel columns show is drawn as a copy holding the first, lowest,
// highest and last point of each column (the line keeps its data).
void show(const Call& c, py::handle self, py::handle ax, py::handle line, py::handle look, bool dirty);

// The canvas (of self.chart) readied for showOver: its drawings watched.
void ready(const Call& c, py::handle canvas);

// showAll for a chart whose axes may hold other artists too, kept in the
// background where they lie below the chart's, and whose artists may move
// among themselves in the axes' order between showings (then drawn in their
// new places).  A whole drawing is done at once (drawWhole), also within a
// batch of the chart's calls; on a canvas not readied, always.
void showOver(py::handle self, py::handle ax, py::handle artists, py::handle look, bool dirty);

// canvas.draw(): a background capture show asked for is done, or, when the
// drawing fails or does not happen, undone.
void drawWhole(py::handle canvas);

// Each of the artists set animated (left out of a whole drawing) or not.
void setAnimated(py::handle artists, bool v);

// The figure's drawing counts as current again (showing an artist marks it stale).
void fresh(py::handle fig, py::handle ax);

// The parts of `order` (a suffix) a blit draws, in order, into `draw`: the
// chart's artists and spines, and of a visible axis the grid line and tick
// marks of each tick it draws, as Axis.draw draws them; the texts it leaves
// out into `texts`.  False where a tick draws in its own way.
bool parts(py::handle order, py::list& draw, py::list& texts);

// The grid of QvPlot (colour, "-.", 0.5) on both axes of `ax`, set only when
// it is not already so (setting it restyles every tick); true when it was set.
bool grid(py::handle ax, py::handle colour);

}  // namespace vx::blit
