// Calls into the loaded Qt libraries themselves (functions found with dlsym),
// handed the C++ objects behind PyQt's wrappers: a series' replace without
// PyQt's point-by-point conversion, its first point's address, and a
// painter's drawLines.  The module's _seriesPath chooses them.
#pragma once
#include "controlOps.h"

#include <string>

namespace vx::qtcontrols {

// The Qt version the native series path was tested with: a run-time qVersion()
// of 5.15 (any patch release).
bool testedQt(const std::string& version);

// series.replace(poly): a plain QLineSeries or QSplineSeries takes the polygon
// as it is, through the loaded Qt Charts library; any other series (a
// subclass, a deleted one) through its own replace.
// The path is the module's _seriesPath: "native" (bound at import when the
// library's symbol is found and QtCore's run-time version is the tested one)
// or "replace" (PyQt's call; assign it to force).
void replacePoints(py::handle series, py::handle poly);
void defSeriesPath(vx::Module& m);

// Where the series (a QXYSeries) keeps its first point, read through the
// loaded Qt Charts library: two series share their points, or one still holds
// the polygon it was given, only while the addresses agree; null when the
// library's function is absent or the series is not a live QXYSeries.  The
// series must hold a point.
const void* firstPoint(py::handle series);

// painter.drawLine(QLineF) for each of the n - 1 segments between the n
// points at p ((x, y) pairs), one call a segment as the chart's own line
// items draw: on the "native" path through the loaded Qt library (found
// like replace), otherwise through the binding.
void drawSegments(py::handle painter, const double* p, size_t n);

}  // namespace vx::qtcontrols
