// The monitor's screen shown over a kept background while only its traces'
// points changed (screen.cpp).
#pragma once
#include "panels.h"

namespace vx::panels::screen {

// Whether the figure held changes not shown yet before the monitor's own
// change, read before it (a change of the screen made elsewhere: a script's
// restyle, a limit, a new artist).
bool changedElsewhere(handle self);

// After the traces' points went into their drawn lines: the figure counts as
// holding no other change when it held none before (wasChanged false), so
// that the next showing may draw the traces over the kept background.  The
// first such change also readies the canvas for it.
void pointsOnly(const Call& c, handle self, bool wasChanged);

// Shows the screen: when nothing but the traces' points changed since the
// last showing (same artists, size, limits and renderer) the kept background
// is put back and the traces and everything the figure draws after them are
// drawn over it, in the figure's order, and the canvas blitted; otherwise the
// figure is drawn whole (canvas.draw()) and its background kept where the
// screen allows it.  Either way the pixels are those of canvas.draw().
void show(handle self);

}  // namespace vx::panels::screen
