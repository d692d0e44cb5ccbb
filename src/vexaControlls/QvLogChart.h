// QvStem, QvSemilogX, QvSemilogY, QvLoglog: QvPlot's siblings, each with its
// own draw call and axis guards.  Construction, crosshair, pop-up and the
// classes are in QvLogChart.cpp, the data operations in QvLogChartData.cpp.
#pragma once
#include "QvPlotStrip.h"

namespace vx::logchart {

using py::handle;

enum Chart { STEM, SEMILOGX, SEMILOGY, LOGLOG };

// The axes' call that draws a curve of the chart: stem, semilogx, semilogy, loglog.
const char* drawCall(Chart k);

// Removes a line from the axes unless it is no longer on them (a clear took
// it away, or it was removed already).
void removeLine(handle ax, handle line);

// data operations and limits (QvLogChartData.cpp); (t, x) is checked
// before anything is stored or drawn; each call stores its data or pair,
// sets the drawn artists and asks for the chart's showing, which makes the
// view (scales, limits) once from all the chart holds
void setValue2D(const vx::Call& c, Chart k, handle self, handle t, handle x);
void addValue2D(const vx::Call& c, Chart k, handle self, handle t, handle x);
// the guarded limit setters of the log charts: an equal pair changes nothing;
// setXlim puts 1e-11 (first) and 2e-11 (second) for limits <= 0; on a log
// axis such a limit is ignored where it is applied (charts::applyPair)
// a pair its log axis cannot label is refused before it is stored (checkLim,
// also run on the calling thread); the stem chart's store any pair as given
template <Chart K>
void setXlim(vx::Call& c, handle self, handle tt1, handle tt2);
template <Chart K>
void setYlim(vx::Call& c, handle self, handle xx1, handle xx2);
template <Chart K, bool X>
py::object checkLim(vx::Call& c, handle self, handle v1, handle v2);
// Whether the chart's x (x) or y axis is log: the log charts' own, the stem
// chart's by its scale codes xscale, yscale (1: log).
bool logScale(Chart k, handle self, bool x);
// the light update of the log charts: only its own last curve is replaced
void setValue2DFast(const vx::Call& c, Chart k, handle self, handle t, handle x);

}  // namespace vx::logchart
