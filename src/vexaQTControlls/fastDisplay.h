// What the fast displays share: point lists that C++ fills in place (a
// QPolygonF whose data() buffer is written as (x, y) pairs of doubles, handed
// whole to a Qt Charts series through qtSymbols.h), the chart with its two
// axes, and painting on a kept pixmap.
#pragma once
#include "../core/ndbuf.h"
#include "controlOps.h"
#include "qtSymbols.h"

#include <utility>

namespace vx::qtcontrols {

// The data of a fast display's setValue2D: arrays (the value road converted
// lists and tuples); a single number, which has no points, is refused with
// the message naming the call and the argument.
void needSeries(const vx::Call& c, py::handle t, py::handle x);
// needSeries, then t and x as the painters read them: numbers of any kind, a
// masked value or None as NaN (panels::args::gapsAsNaN; complex, text and
// datetime64 refused with what to pass); x of one dimension or the first
// column of two (ValueError for more, IndexError for no column), t of one
// dimension or one column (ValueError; a (1, N) row of N > 1 samples too,
// plotargs::notARow) holding at least as many values as x
// has rows (IndexError).  Returned: t and x, each one-dimensional.  A
// setter's check and its body call it alike.
std::pair<py::object, py::object> gapSeries(const vx::Call& c, py::handle t, py::handle x);
// The check of such a setValue2D(t, x), run on the calling thread.
void checkGapSeries(vx::Call& c, py::handle self, py::handle t, py::handle x);
// The (t, x) of a setValue2DX(dx, x) read as gapSeries reads setValue2D's,
// refusals naming the call: t = arange(len(x)) * dx (plotargs::abscissa).
std::pair<py::object, py::object> gapSteps(const vx::Call& c, py::handle dx, py::handle x);
void checkGapSteps(vx::Call& c, py::handle self, py::handle dx, py::handle x);

// A new QPolygonF of n points (array()); p points at its 2n doubles while the
// buffer lives (none for n = 0).
vx::Buf<double> newPoints(const vx::Call& c, size_t n);

// The points of poly (a QPolygonF of at least n points) cut to its first n,
// for writing: data() makes them poly's alone first (Qt copies them when
// another polygon or a series still shares them), so nothing else sees the
// writes.  The capacity stays; array() is poly.
vx::Buf<double> ownPoints(py::handle poly, size_t n);

// cv (a QChartView), its chart ct without legend, value axes X at the bottom
// and Y at the left; t1, t2, x1, x2 = the limits, then self.setXlim(xlow,
// xhigh) and self.setYlim(ylow, ytop).
void chartWithAxes(const vx::Call& c, py::handle self, py::handle xlow, py::handle xhigh, py::handle ylow,
                   py::handle yhigh, py::handle ytop);

}  // namespace vx::qtcontrols

namespace vx::qtcontrols {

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
// kept pen and brush those of a new painter (QPen(), QBrush()).  A canvas
// beyond checkCanvas's bound is refused before anything is made.
// Refuses (ValueError, MemoryError) a painted canvas of w x h pixels that
// takes more than about a second to make or to paint once, or more memory
// than the process may take (control: "QvArrayX").
void checkCanvas(const char* control, py::handle w, py::handle h);
// The limit pairs a fast display divides by: xhigh other than xlow, yhigh
// other than ylow (ZeroDivisionError naming where and the upper limit),
// checked before anything is made.
void checkSpans(const std::string& where, py::handle xlow, py::handle xhigh, py::handle ylow, py::handle yhigh);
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

}  // namespace vx::qtcontrols
