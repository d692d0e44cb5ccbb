// The bars of a bar chart updated in place (both toolkits' QvPlotBar).
#pragma once
#include "../core/vexa.h"

#include <initializer_list>
#include <string_view>

namespace vx::charts {

// True when ax holds no artists but in its lists named in `held`, no legend,
// no axis labels and no side titles.
bool bareAxes(py::handle ax, std::initializer_list<std::string_view> held);

// The length of v when it is a 1-D array of numbers (not masked) with items, else -1.
long numericLength(py::handle np, py::handle v);

namespace bars {

// After a full redraw's box = ax.bar(t, ...): what an update in place needs
// kept on ax (the container, the redraw's `look`, the positions t, and what
// the bars added to the x data limits), or nothing where a height is not
// finite or a bar has no width.
void record(const Call& c, py::handle ax, py::handle box, py::handle t, py::handle look);
// A full redraw starts: nothing kept.
void forget(py::handle ax);

// setValue2D on axes that hold only the bars of the last full redraw: with
// as many finite heights at the same positions, `look` (what the redraw
// draws with, as the caller reads it now) equal to the kept one and the
// look of the axes and bars unchanged (vx::own), the rectangles and their
// container take the new heights, both axes scale themselves, limits(self,
// ax) applies the chart's pairs, the data limits are set as the full redraw
// sets them, and only the bars and what the axes draw over them are drawn
// again where nothing else changed (blit).  False (nothing touched) when
// the full redraw would build anything else.
bool inPlace(const Call& c, py::handle self, py::handle t, py::handle x, py::handle look,
             void (*limits)(py::handle self, py::handle ax));

}  // namespace bars
}  // namespace vx::charts
