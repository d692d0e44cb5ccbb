// QvPlotFast: line chart drawn with plain Tk canvas items.  The frame, the
// background and the navigation are in QvPlotFast.cpp, the data setters in
// QvPlotFastData.cpp.
#pragma once
#include "../core/vexa.h"

namespace vx::plotfast {

void setValue2DX(vx::Call& c, py::handle self, py::handle dx, py::handle x);
void setValue2D(vx::Call& c, py::handle self, py::handle t, py::handle x);
// Their checks, run on the calling thread before the hand-over: False for the
// integer 0 in place of x (the setters' no-op).
py::object checkSetX(py::handle self, py::handle dx, py::handle x);
py::object checkSet(py::handle self, py::handle t, py::handle x);
// The first data (where names the call, the arguments their names) checked
// before anything is made: false for no data (the integer 0).
bool checkFirst(const std::string& where, const char* dxArg, py::handle dx, const char* xArg, py::handle x);

}  // namespace vx::plotfast
