// QvPlotFast: one curve on a Qt Charts view with fixed or automatic axes,
// zoom and reset buttons and six colour themes.  The frame, buttons and
// themes are in QvPlotFast.cpp, the data setters in QvPlotFastData.cpp, the
// points dataLine and drawPts hold in QvPlotFastPoints.cpp.
#pragma once
#include "../core/ndbuf.h"
#include "controlOps.h"

namespace vx::plotfast {

void setValue2D(vx::Call& c, py::handle self, py::handle t, py::handle x);
void setValue2DX(vx::Call& c, py::handle self, py::handle dx, py::handle x);
void autoLimCheck(py::handle self, py::handle t, py::handle x);
// The constructor's initial curve: points from (xarray, yarray), then the automatic limits.
void initialCurve(vx::Call& c, py::handle self, py::handle xarray, py::handle yarray);

// What is painted (QvPlotFastView.cpp): drawLine beside dataLine, the slots
// that reduce the points again when the x range or plot area changes and
// those that hand the painting back to dataLine when a script changes it.
void drawSetup(vx::Call& c, py::handle self);
// The buffer of the last update's points (drawPts), cut to the next n
// points, when n is large (32768 points or more), nothing else holds that
// polygon, it holds n points or more and was made for (its room) no more than
// 2n, the limits are plain numbers and dataLine can be emptied quietly (it
// then is: emptied).  An empty Buf (no array) otherwise.
vx::Buf<double> reusePoints(const vx::Call& c, py::handle self, size_t n, bool& emptied);
// New points: poly (kept as drawPts) whose n (t, x) pairs are at p.
void drawCurve(const vx::Call& c, py::handle self, py::handle poly, const double* p, size_t n);
// The chart's own next points may replace dataLine's without telling its
// chart item: only it listens, and drawLine stands for dataLine now or will.
bool quietPoints(py::handle self);
// poly replaces dataLine's points, quietly or not (quietPoints).
void replaceData(py::handle self, py::handle poly, bool quiet);
// Quietly: dataLine emptied without telling its chart item (true), so a
// change of range maps no points; otherwise false.
bool emptyQuietly(const vx::Call& c, py::handle self, bool quiet);
// New points the reduction cannot read: dataLine is painted in full.
void drawAll(py::handle self);
// Which line paints, settled again (after an own update that failed half-way).
void settleLines(py::handle self);
// While it lives, range changes and changes of dataLine wait for the update
// under way, which paints what it set when it ends.
struct LimitsScope {
    LimitsScope();
    ~LimitsScope();
};

}  // namespace vx::plotfast
