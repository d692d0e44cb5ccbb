// The view limits of a chart's axes after their data changed, as matplotlib
// gives them on a new axes.
#pragma once
#include "../core/vexa.h"

namespace vx::charts {

// Each axis of ax that scales itself (autoscale on) forgets the view it
// showed, as a new axes has none: matplotlib's clear() and relim() keep the
// last view, which a drawing with no finite data (all NaN, inf, masked or
// empty) would then keep, where a new axes shows its empty range.
void freshView(py::handle ax);
// ax.clear() with no data limits left, then freshView(ax): a new axes.
void clearAxes(py::handle ax);
// The same for 3-D axes: ax.clear() with the data and view limits of a new
// 3-D axes (the unit box), so data with no finite value shows what it shows
// on new axes, not the range of the data cleared away.
void clearAxes3D(py::handle ax);

}  // namespace vx::charts
