// A matplotlib chart drawn after its state changed (redraw.h).
#include "redraw.h"

#include "QvPlotBlit.h"

namespace vx::charts {

namespace {

void drawCanvas(py::handle self) { blit::drawWhole(self.attr("chart")); }

}  // namespace

void redraw(py::handle self) { drawOnce(self, drawCanvas); }

}  // namespace vx::charts
