// The common body of the Qt matplotlib 2-D charts (QvPlot, QvStem, the log
// charts and QvPlotBar): construction, zoom buttons, limit setters, the
// pop-up and resize.  Each class adds its own setValue2D and setInner.
#pragma once
#include "../core/qt/control.h"

namespace plot2d {

using py::handle;

struct Kind {
    const char* draw;  // the plotting call of ax and plt: plot, stem, semilogx ...
    bool zoomed;       // setValue2D shows the pairs times the zoom factors
    bool traces;       // tt, xx: the extra traces
};

// The constructor of all six: geometry, pairs, data, colours, the chart host
// with one axes, the initial limits and data, the five buttons, setStyle.
void init(vx::Call& c, const Kind& kind, handle self, handle win, handle x0, handle y0, handle w, handle h,
          handle title, handle cb1, handle cb2, handle cf1, handle cf2, handle cf3, handle xlow, handle xhigh,
          handle ylow, handle yhigh, handle xarray, handle yarray, handle rx, handle ry);

// setValue2D(t, x): stores t and x; an int x draws nothing; else the axes
// anew with the limits, the title, the data in cf3 and the grid.
void setValue2D(const Kind& kind, handle self, handle t, handle x);
// setInner(event): the data and (QvPlot) its traces at the stored limits in
// pyplot's current figure, grid, show; 0 for a press that is no double click.
py::object setInner(vx::Call& c, const Kind& kind, handle self, handle event);

// The abscissa 0, dx, 2 dx, ... : np.arange(len(x)) * dx.
py::object abscissa(vx::Call& c, handle dx, handle x);

// Operations every class binds unchanged.  buttons: setStyle, reSet, upDown,
// downDown, leftDown, rightDown, in this order.
void buttons(vx::ClassDef& cls);
void setXlim(handle self, handle tt1, handle tt2);
void setYlim(handle self, handle xx1, handle xx2);
// resize(rx, ry): the host and the buttons at the stored geometry times the factors.
void resize(handle self, handle rx, handle ry);

}  // namespace plot2d
