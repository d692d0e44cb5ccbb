// The operations the figure panels of the Tk and the Qt control module share
// word for word.  Each works on the panel it is given, through the attributes
// its host sets (listed with each group), and repaints with the `draw` of the
// panel's `chart`.  A class adds the ones it has, in its own order:
//
//   vx::ClassDef k = m.cls("QvSubPlot");
//   k.def("__init__", init, {...});
//   vx::panels::subPlot(k, {"setXlim", "setYlim", "setValue2D1", ...});
//
// An unknown name raises ImportError (the module's import fails).
#pragma once
#include "vexa.h"

namespace vx::panels {

// event.dblclick == True: the pop-up handlers act on nothing else.
bool doubleClick(py::handle event);

using Names = std::initializer_list<const char*>;

// Sub-plot grid: style, curve, axes, t1, t2, x1, x2, cf3, chart.
//   setXlim(k, tt1, tt2), setYlim(k, xx1, xx2), setValue2D1..4(t, x),
//   setValue2DX(k, t, x), plot/stem/semilogx/semilogy/loglog(k, t, x), draw().
// A drawing operation empties the slot (0) right after removing the old
// drawing, so a failing call leaves no removed drawing behind.
ClassDef& subPlot(ClassDef& k, Names names);

// Oscilloscope monitor: fig, and the host's own setValue2DM.
//   setInner(event), setValue2DXM(M, dt, y, c, x0, ylow, yhigh, cl),
//   setValue2D1..4(t, y, c, x0, ylow, yhigh), setValue2DX1..4(dt, y, ...).
ClassDef& monitor(ClassDef& k, Names names);

// Scatter chart: ax, chart, tt, ff, Z, add, t, x, add1, the limit pairs
// xlow/xhigh, ylow/yhigh, zlow/zhigh, dot, cmap, cf2.
//   setInner(event), setValue3DC/addValue3DC(tt, ff, Z),
//   setValue2D/addValue2D(t, x, c=None), reDraw().
ClassDef& scatter(ClassDef& k, Names names);

// Colour mesh: ax, chart, cmap, t1, t2, x1, x2, ylog, and tt, ff, Z once
// data came.  Before any data nothing is drawn and nothing opens (a colour
// map is stored).
//   setXlim(tt1, tt2), setYlim(xx1, xx2), setCmap(ss), setInner(event),
//   setValue3D(tt, ff, Z), reDraw().
ClassDef& colormesh(ClassDef& k, Names names);
// True once setValue3D stored a map.
bool hasMap(py::handle self);

// Waterfall: MM, tt, ff, Sxx, and the host's own reDraw.
//   addFrame(M, ff, Amp, d), setValue3D(tt, ff, Z).
// addFrame rejects a spectrum of another length than the map's rows
// (ValueError) and a column outside the map (IndexError) before anything
// changes.
ClassDef& waterfall(ClassDef& k, Names names);

}  // namespace vx::panels
