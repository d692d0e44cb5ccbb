// QvPlot: matplotlib line chart on a Tk canvas.  The class is built in
// QvPlot.cpp; its data operations and its crosshair live in their own files.
#pragma once
#include "../core/vexa.h"

namespace qvplot {

// x != y with Python rules.
bool ne(py::handle a, py::handle b);
// Places the y column, the backing label and the x row for a chart at (X, Y) of W x H.
void placeStrip(py::handle self, py::handle X, py::handle Y, py::handle W, py::handle H);

// data operations and resize (QvPlotData.cpp)
py::object setValue2D_old(vx::Args& a);
py::object setValue2D(vx::Args& a);
py::object addValue2D(vx::Args& a);
py::object setValue2DX(vx::Args& a);
py::object addValue2DX(vx::Args& a);
py::object setXlim(vx::Args& a);
py::object setYlim(vx::Args& a);
py::object setValue2DFast(vx::Args& a);
py::object setValue2DXFast(vx::Args& a);
py::object resize(vx::Args& a);
py::object addValue2D1(vx::Args& a);
py::object addValue2DX1(vx::Args& a);

// crosshair and pop-up window (QvPlotCursor.cpp)
py::object setInner1(vx::Args& a);
py::object setInner(vx::Args& a);

}  // namespace qvplot
