// Operations of the stem and log charts that the Tk and the Qt control
// modules share.  Each chart class registers them as its own methods.
#pragma once
#include "../core/vexa.h"

namespace vx::charts {

// np.arange(len(x)) * dx: the abscissa of the X forms (plotargs::abscissa;
// a single value is one point).
py::object abscissa(const Call& c, py::handle dx, py::handle x);

// setValue2DX(self, dx, x): self.setValue2D(abscissa, x).
void setValue2DX(Call& c, py::handle self, py::handle dx, py::handle x);

// setValue2DFast(self, t, x) of the Tk stem chart and QvPlot: t and x checked
// as plot() takes them, then self.setValue2D(t, x).
void setValue2DFast(Call& c, py::handle self, py::handle t, py::handle x);

// Applies a stored limit pair (lo, hi) with ax's setter ("set_xlim" or
// "set_ylim").  On a log axis a limit at or below 0, or equal to its mark (a
// stand-in the Tk x setter stores for one; 0: none), is ignored, as
// matplotlib ignores it: that end stays where the axis has it, the data's
// automatic end once a curve is drawn.  On a linear axis the pair as given.
void applyPair(py::handle ax, const char* setter, py::handle lo, py::handle hi, double markLo = 0, double markHi = 0);

}  // namespace vx::charts
