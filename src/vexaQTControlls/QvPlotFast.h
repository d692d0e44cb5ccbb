// QvPlotFast: one curve on a Qt Charts view with fixed or automatic axes,
// zoom and reset buttons and six colour themes.  Its files, by job:
//   QvPlotFast.cpp        the frame, buttons, zoom, themes and resize;
//   QvPlotFastData.cpp    the data setters: point fill and automatic limits;
//   QvPlotFastCurve.cpp   the painting item (drawLine) and its reduction;
//   QvPlotFastSeries.cpp  keeping the Qt series (dataLine) in step;
//   QvPlotFastAside.cpp   dataLine's points set aside while the chart maps anew.
// Each chart's state is one object, its curve item self.drawLine: the points
// it paints (pts), the plot area it was placed for (area), what dataLine was
// last given (held, stale), dataLine's chart item (line, guard), the
// chart's own update under way (updating, syncing) and the points set aside
// while the chart maps anew (aside, filter); beside it, on the
// control, drawPts: every point of the chart's own last update.  Nothing of
// it is shared between charts.
#pragma once
#include "../core/ndbuf.h"
#include "controlOps.h"

#include <functional>

namespace vx::plotfast {

// QvPlotFastArgs.cpp: arguments read before anything is stored or drawn;
// a refusal names the call (where) and the argument.
// The samples x and, where t is given, their positions t, as the fast
// charts of both toolkits take them (vx::plotargs::fast), read as float64.
// Empty data is taken: the curve is emptied, the axes keep their ranges.
struct Data {
    vx::Buf<const double> t, x;
    size_t n = 0;
};
Data readData(const vx::Call& c, const std::string& where, py::handle t, py::handle x, const char* tArg = "t",
              const char* xArg = "x");

// QvPlotFastData.cpp: the setters the class binds.
void setValue2D(vx::Call& c, py::handle self, py::handle t, py::handle x);
void setValue2DX(vx::Call& c, py::handle self, py::handle dx, py::handle x);
// The checks of setValue2D and setValue2DX run on the calling thread before
// the hand-over: the data read as the setters read it.
py::object checkSet(vx::Call& c, py::handle self, py::handle t, py::handle x);
py::object checkSetX(vx::Call& c, py::handle self, py::handle dx, py::handle x);
void autoLimCheck(vx::Call& c, py::handle self, py::handle t, py::handle x);
py::object checkAutoLim(vx::Call& c, py::handle self, py::handle t, py::handle x);
// The constructor's initial curve: points from (xarray, yarray), then the automatic limits.
void initialCurve(vx::Call& c, py::handle self, const Data& d);
// The automatic range of each automatic axis over the points dataLine holds
// (reSet); an axis without a finite value keeps its range.
void autoRanges(const vx::Call& c, py::handle self, bool x, bool y);

// The chart's z value of its series items (drawLine's, beside dataLine's).
constexpr double kSeriesZ = 4.0;

// QvPlotFastCurve.cpp: the painting item.
// self.drawLine (hidden, nothing to paint) and drawPts, on the chart ct; the
// item repaints when X, Y or the plot area change.
void makeCurve(const vx::Call& c, py::handle self);
// drawLine paints the n points at p (those of poly, the chart's own last
// update's), reduced to the plot's columns where they outnumber them; or
// nothing (pts None) where it cannot paint them.
void showPoints(const vx::Call& c, py::handle self, py::handle poly, const double* p, size_t n);
void showNone(py::handle self);
// The plot area is laid out, so showPoints can give drawLine points.
bool itemAhead(py::handle self);
// The control of a slot's weak reference, or None when it is gone or its
// chart view is being destroyed (the chart's items then change as they go).
py::object chartOf(py::handle ref);

// A class of the module made once from a Qt base (through its metaclass) with
// the methods in ns; cached in *cls.
py::object qtSubclass(const vx::Call& c, py::object*& cls, const char* base, const char* name, py::dict ns);

// QvPlotFastSeries.cpp: dataLine in step with what drawLine paints.
// Runs f; true, with the Python error set, where f threw (whatever it threw).
bool failed(const std::function<void()>& f);
// The chart's own update under way while it lives: its range changes and
// changes of dataLine wait, and what it set is painted when it ends.  Per
// chart: another chart's slots run as ever.
class OwnUpdate {
  public:
    explicit OwnUpdate(py::handle self);
    ~OwnUpdate();
    OwnUpdate(const OwnUpdate&) = delete;
    OwnUpdate& operator=(const OwnUpdate&) = delete;

  private:
    py::object item_, was_;
};
bool updating(py::handle self);
// dataLine's settings and axes are ones drawLine paints as the series' own
// line item would; checked at each paint too, for changes no signal tells of.
bool standable(py::handle self);
// dataLine's signals and the axes' reverseChanged watched (after makeCurve).
void watchSeries(const vx::Call& c, py::handle self);
// The chart's own next points may replace dataLine's without telling its
// chart item: only it listens, and drawLine stands for dataLine now or will.
bool quietPoints(py::handle self);
// poly replaces dataLine's points, quietly or not (quietPoints).
void replaceData(py::handle self, py::handle poly, bool quiet);
// dataLine emptied without telling its chart item (true, when quiet), so a
// change of range maps no points; otherwise false.
bool emptyQuietly(const vx::Call& c, py::handle self, bool quiet);
// Which line paints, settled again: drawLine where it stands for dataLine
// (or will once the plot area is laid out), otherwise dataLine's chart item
// with dataLine's current points.  update: right after the chart's own update.
void settle(py::handle self, bool update);
// After an update: poly (n points at p) painted by drawLine where it can,
// kept as drawPts; or no own points at all (dataLine painted itself).
void ownCurve(const vx::Call& c, py::handle self, py::handle poly, const double* p, size_t n);
void plainCurve(py::handle self);
// dataLine holds the very points the chart's own last update gave it (drawPts).
bool holdsOwn(py::handle self, py::handle item);
// drawLine.held: where the points dataLine was last given start, or null.
// An address is no value of the chart: it is kept opaque (a capsule, None
// for null; the same capsule while the start stays), so nothing compares or
// shows it as a number.
void setHeld(py::handle item, const void* p);
const void* held(py::handle item);

// QvPlotFastAside.cpp: while dataLine's line item is not told of its points,
// they are set aside (dataLine emptied quietly) for each change of an axis
// range and for the first layout, and put back after it.
// The axes' signals and the chart's layout filter watched (in makeCurve,
// after drawLine's own slots: they reduce the points while they are aside,
// when nothing else shares drawPts' buffer, so reading it copies nothing).
void watchMapping(const vx::Call& c, py::handle self);
// The points set aside, where dataLine's line item is not told of them
// (true); false otherwise, and while points are set aside already.
bool setAside(const vx::Call& c, py::handle self);
// The points set aside put back, quietly, where nothing changed dataLine
// meanwhile; which line paints settled again.
void putBack(py::handle self);
bool isAside(py::handle self);
// drawLine stands for dataLine before the plot area is laid out: the first
// layout is watched, so that it maps none of dataLine's points.
void awaitLayout(const vx::Call& c, py::handle self);

}  // namespace vx::plotfast
