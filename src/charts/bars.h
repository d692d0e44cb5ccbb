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

// Whether setValue2D may put (t, x) into the bars of the last full redraw:
// axes that hold only them, as many finite heights at the same positions,
// `look` (what the redraw draws with, as the caller reads it now) equal to
// the kept one, the look of the axes and bars unchanged (vx::own) and the
// figure unchanged since it was shown or since the chart's own calls began
// changing it.  Nothing is touched.
bool movable(const Call& c, py::handle self, py::handle t, py::handle x, py::handle look);
// The kept bars take the heights x and their container the values; the
// data limits are set as the full redraw sets them, the grid as it draws it.
void move(const Call& c, py::handle self, py::handle x);
// The chart's showing asked for (vx::drawOnce): the view made once from all
// the chart holds (each axis at its stored pair, t1, t2 or x1, x2, where it
// differs or a call holds it, vx::charts::holdPair; held pairs times the
// factor fx or fy with `factors`; else scaled by matplotlib to the bars),
// then the bars drawn over the kept background where the axes hold only
// them (vx::blit), else the figure drawn whole.
void show(py::handle self, bool factors);

}  // namespace bars

// A limit that can reach the axes: false for inf and nan.  What float()
// refuses is left to matplotlib.
bool finiteLimit(py::handle v);

}  // namespace vx::charts
