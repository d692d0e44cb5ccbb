// QvPlot: matplotlib line chart on a Tk canvas.  The class is built in
// QvPlot.cpp; its data operations and its crosshair live in their own files.
#pragma once
#include "QvPlotStrip.h"

namespace vx::plot {

// data operations (QvPlotData.cpp), (t, x) checked before anything changes;
// where the colour parameter is named c, the call is named call
void setValue2D_old(vx::Call& call, handle self, handle t, handle x);
void setValue2D(vx::Call& call, handle self, handle t, handle x, handle c, handle lw);
void addValue2D(vx::Call& call, handle self, handle t, handle x, handle c, handle lw);
void setValue2DX(vx::Call& call, handle self, handle dx, handle x, handle c, handle lw);
void addValue2DX(vx::Call& call, handle self, handle dx, handle x, handle c, handle lw);
void setXlim(vx::Call& call, handle self, handle tt1, handle tt2);
void setYlim(vx::Call& call, handle self, handle xx1, handle xx2);
// ax.relim() over what the chart drew, the crosshair's lines (line2, line3:
// they span the view) left out, so that a view made while it shows does not
// widen by them.
void relimCurves(handle self, handle ax);
// their checks: a pair a log axis (xscale or yscale 1) cannot label is refused
template <bool X>
py::object checkLim(vx::Call& call, handle self, handle v1, handle v2);
void setValue2DXFast(vx::Call& c, handle self, handle dx, handle x);
void addValue2D1(vx::Call& call, handle self, handle t, handle x, handle c);
void addValue2DX1(vx::Call& call, handle self, handle dx, handle x, handle c);
// The checks run on the calling thread before the hand-over (ClassDef::check)
// of the setters above: False for an int x (no data, a no-op) where the
// setter replaces the curve.
py::object checkSet(vx::Call& call, handle self, handle t, handle x, handle c, handle lw);
py::object checkSetX(vx::Call& call, handle self, handle dx, handle x, handle c, handle lw);
py::object checkAdd(vx::Call& call, handle self, handle t, handle x, handle c, handle lw);
// addValue2D1, addValue2DX1: the same with a colour of their own, no width.
py::object checkAdd1(vx::Call& call, handle self, handle t, handle x, handle c);
py::object checkAddX1(vx::Call& call, handle self, handle dx, handle x, handle c);
py::object checkAddX(vx::Call& call, handle self, handle dx, handle x, handle c, handle lw);
py::object checkPair(vx::Call& call, handle self, handle t, handle x);
py::object checkOld(vx::Call& call, handle self, handle t, handle x);
py::object checkSteps(vx::Call& call, handle self, handle dx, handle x);

// crosshair and pop-up window (QvPlotCursor.cpp)
void setInner1(vx::Call& c, handle self, handle event);
py::object setInner(vx::Call& c, handle self, handle event);

}  // namespace vx::plot
