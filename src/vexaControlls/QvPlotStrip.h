// The parts of QvPlot's frame its siblings reuse: the margins, the y column of
// the axis strip and the step of a strip button on its limit pair.
#pragma once
#include "../core/tk/control.h"

namespace qvplot {

using py::handle;

// The reset pairs t10, t20, x10, x20, then the limit pairs t1, t2 (x) and
// x1, x2 (y), from the limits of construction.
void storePairs(handle self, handle xlow, handle xhigh, handle ylow, handle yhigh);

// setBorder(self, w, h): margins of 60, 25, 10 and 28 pixels (left, right,
// top, bottom) for a figure of w x h pixels; no redraw.
void setBorder(handle self, handle w, handle h);

// The y column ax1..ax5 (▲ ▼ ▼ ▲ ↺) made on parent in the strip's colours
// and font, each bound to its handler.
void makeYColumn(vx::tk::Control& k, handle label, handle parent, handle bg, handle fg);
// The y column placed for a chart at (X, Y) of W x H (fractions unrounded).
void placeYColumn(handle self, handle X, handle Y, handle W, handle H);

enum Step { RESET, ZOOM_IN, ZOOM_OUT, SHIFT_PLUS, SHIFT_MINUS };

// One strip step on the x pair (t1, t2) or the y pair (x1, x2), then the pair
// set on the axes when its values differ.  Zoom divides (in) or multiplies
// (out) both limits by 1.25, on x the second limit first; shift moves both by
// 2.5 % of the span taken before either changes; reset returns to the pair of
// construction.  No redraw.
void stepPair(handle self, bool x, Step s);

}  // namespace qvplot
