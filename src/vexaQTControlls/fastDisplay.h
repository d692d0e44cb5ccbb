// What the fast displays share: point lists that C++ fills in place (a
// QPolygonF whose data() buffer is written as (x, y) pairs of doubles, handed
// whole to a Qt Charts series), the chart with its two axes, and painting
// on a kept pixmap.
#pragma once
#include "../core/ndbuf.h"
#include "controlOps.h"

namespace vxq {

// A new QPolygonF of n points (array()); p points at its 2n doubles while the
// buffer lives (none for n = 0).
vx::Buf<double> newPoints(const vx::Call& c, size_t n);

// series.replace(poly): a plain QLineSeries or QSplineSeries takes the polygon
// as it is, through the loaded Qt Charts library; any other series (a
// subclass, a deleted one) through its own replace.
// The path is the module's _seriesPath: "native" (bound at import when the
// library's symbol is found) or "replace" (PyQt's call; assign it to force).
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

// cv (a QChartView), its chart ct without legend, value axes X at the bottom
// and Y at the left; t1, t2, x1, x2 = the limits, then self.setXlim(xlow,
// xhigh) and self.setYlim(ylow, ytop).
void chartWithAxes(const vx::Call& c, py::handle self, py::handle xlow, py::handle xhigh, py::handle ylow,
                   py::handle yhigh, py::handle ytop);

}  // namespace vxq

namespace vxq {

// A painter opened on a pixmap for one drawing, with Antialiasing |
// SmoothPixmapTransform and the control's kept pen and brush (self.pen,
// self.brush); ended when it goes out of scope, whatever happened.
class Painting {
  public:
    Painting(const vx::Call& c, py::handle self, py::handle pixmap);
    ~Painting();
    Painting(const Painting&) = delete;
    Painting& operator=(const Painting&) = delete;
    // setPen(pen) and keep it as self.pen; the same for brushes.
    void pen(py::handle pen);
    void brush(py::handle brush);
    // Ends the painter now (before the pixmap is copied or shown).
    void end();
    py::object p;

  private:
    py::handle self_;
    bool ended_ = false;
};

// The painted displays' start: cb, cf and the four limits stored, ax = a
// QLabel at the scaled geometry, canvas = a transparent w x h pixmap, and the
// kept pen and brush those of a new painter (QPen(), QBrush()).
void canvasLabel(vx::qt::Control& k, py::handle cb, py::handle cf, py::handle xlow, py::handle xhigh, py::handle ylow,
                 py::handle yhigh);

// A QColor as a premultiplied ARGB32 pixel.
uint32_t premultiplied(py::handle colour);

// A new transparent w x h QImage (premultiplied ARGB32, array()) whose
// pixels C++ writes through p while the buffer lives.
vx::Buf<uint32_t> newPixels(const vx::Call& c, long w, long h);

// A text limit or step typed into a field: the float of text, or false when
// it is no finite number.
bool finiteNumber(py::handle text, py::object& out);

}  // namespace vxq
