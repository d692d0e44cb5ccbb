// The view limits of a chart's axes after their data changed, as matplotlib
// gives them on a new axes.
#pragma once
#include "../core/vexa.h"

#include <optional>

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

// A chart's view (scales and limits) is made in one place, from all the
// chart holds: its calls store data and pairs, set the drawn artists, mark
// the view (markView, before they change anything) and ask for the chart's
// showing (charts::show): the view is made at the call's end (a batch of
// calls: once as it ends; viewMade), the pixels on the next turn of the
// loop, which take the mark (takeView) and draw.
struct ViewMark {
    std::optional<Call> call;  // a call that marked it, for the showing's blit (none: drawn whole)
    bool dirty;                // the figure changed before the first marking call
    bool rebuilt;              // a call made the axes anew
    bool idle;                 // every marking call only moved data: a whole drawing may wait for the idle loop
    bool remade;               // a call since the view was last made made the axes anew (viewMade clears it)
};
// Marks self's view to be made again; rebuilt: the call makes the axes anew;
// idle: it only moves data.
void markView(const Call& c, py::handle self, bool rebuilt, bool idle = false);
// The same for a road with no call of its own (a button): drawn whole.
void markView(py::handle self);
// The view of self's mark made: the figure's changes so far are the marking
// calls' own (unless the mark is dirty), the next change found by a marking
// call makes it dirty.
void viewMade(py::handle self);
// The mark of self, taken away; none when no call marked it.
std::optional<ViewMark> takeView(py::handle self);
// The mark of self as it stands, left in place; none when no call marked it.
std::optional<ViewMark> viewMarked(py::handle self);
// Whether self is marked and its view not made since the last marking call.
bool viewPending(py::handle self);

// An equal pair a limit call sets is shown as given (matplotlib widens it
// about that value) until the next data call, which scales that axis to the
// data: holdPair records it (held) or forgets it, releasePairs forgets both.
void holdPair(py::handle self, bool x, bool held);
bool pairHeld(py::handle self, bool x);
void releasePairs(py::handle self);

// Each axis of ax at the scale its chart gives it (log or linear), set only
// where it is not (setting a scale resets its ticks).
void setScales(py::handle ax, bool logX, bool logY);
// Both axes of ax set to scale themselves no more, before a view sets each,
// and the scaling a drawing call asked for lazily dropped (it would scale
// again what the view sets).
void viewFromScratch(py::handle ax);
// The scaling a drawing call asked for lazily dropped unmade, each axis
// scaling itself (or not) as before: a view made later scales once.
void dropScaling(py::handle ax);
// The data limits of ax widened by the base of each stem drawing it holds
// whose base line a NaN time left without ends (relim counts the heads and
// the base line only): its ends at the finite times, as the stem lines
// reach it there and matplotlib's stem counts them.
void stemLimits(py::handle ax);
// The axis (x or y) of ax scaled by matplotlib to the data limits, from a
// new axes' view (so that no turn of an earlier pair stays).
void autoscaled(py::handle ax, bool x);
// The same for the axes among x and y named, in one autoscale_view (each
// axis is scaled on its own: the same limits as one call each).
void autoscaled(py::handle ax, bool x, bool y);

}  // namespace vx::charts
