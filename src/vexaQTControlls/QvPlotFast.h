// QvPlotFast: one curve on a Qt Charts view with fixed or automatic axes,
// zoom and reset buttons and six colour themes.  The frame, buttons and
// themes are in QvPlotFast.cpp, the data setters in QvPlotFastData.cpp.
#pragma once
#include "controlOps.h"

namespace qvfast {

void setValue2D(vx::Call& c, py::handle self, py::handle t, py::handle x);
void setValue2DX(vx::Call& c, py::handle self, py::handle dx, py::handle x);
void autoLimCheck(py::handle self, py::handle t, py::handle x);
// The constructor's initial curve: points from (xarray, yarray), then the automatic limits.
void initialCurve(vx::Call& c, py::handle self, py::handle xarray, py::handle yarray);

// What is painted (QvPlotFastView.cpp): drawLine beside dataLine and the
// slots that reduce the points again when the x range or plot area changes.
void drawSetup(vx::Call& c, py::handle self);
// New points: poly (kept as drawPts) whose n (t, x) pairs are at p.
void drawCurve(const vx::Call& c, py::handle self, py::handle poly, const double* p, size_t n);
// poly replaces dataLine's points; a hidden dataLine's chart item hears of
// them when dataLine is shown again.
void replaceData(py::handle self, py::handle poly);
// A hidden dataLine that only its chart item listens to is emptied without
// telling the item (true), so a change of range maps no points; otherwise false.
bool emptyQuietly(const vx::Call& c, py::handle self);
// New points the reduction cannot read: dataLine is painted in full.
void drawAll(py::handle self);
// While it lives, range changes wait for the new points.
struct LimitsScope {
    LimitsScope();
    ~LimitsScope();
};

}  // namespace qvfast
