// A long line drawn reduced to its pixel columns on the blit road (QvPlotBlit.h).
#pragma once
#include "../core/vexa.h"

namespace vx::blit {

// Draws `line` of `ax` over the restored background: a copy reduced to the
// pixel columns where that changes no pixel beyond antialiasing (a proxy
// line kept in the dict `st`), else the line.
void drawLine(const Call& c, py::handle st, py::handle ax, py::handle line);

}  // namespace vx::blit
