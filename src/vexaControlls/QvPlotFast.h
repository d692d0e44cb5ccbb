// QvPlotFast: line chart drawn with plain Tk canvas items.  The frame, the
// background and the navigation are in QvPlotFast.cpp, the data setters in
// QvPlotFastData.cpp.
#pragma once
#include "../core/vexa.h"

namespace qvfast {

py::object setValue2DX(vx::Args& a);
py::object setValue2D(vx::Args& a);

}  // namespace qvfast
