// The operations the figure panels of the Tk and the Qt control module share
// word for word.  Each works on the panel it is given, through the attributes
// its host sets (listed with each group), and repaints with the `draw` of the
// panel's `chart`.  A class adds the ones it has, in its own order:
//
//   vx::ClassDef k = m.cls("QvSubPlot");
//   k.def("__init__", init, {...});
//   vx::panels::subPlot(k, {"setXlim", "setYlim", "setValue2D1", ...});
//
// An unknown name raises ImportError (the module's import fails).  A pop-up
// handler (setInner) is GUARD in a Qt module, where Qt calls it.
#pragma once
#include "../../core/vexa.h"

#include <functional>

namespace vx::panels {

using py::handle;

// event.dblclick == True: the pop-up handlers act on nothing else.
bool doubleClick(py::handle event);

using Names = std::initializer_list<const char*>;

// Sub-plot grid: style, curve, axes, t1, t2, x1, x2, cf3, chart.
//   setXlim(k, tt1, tt2), setYlim(k, xx1, xx2), setValue2D1..4(t, x),
//   setValue2DX(k, t, x), plot/stem/semilogx/semilogy/loglog(k, t, x), draw().
// A drawing operation empties the slot (0) right after removing the old
// drawing, so a failing call leaves no removed drawing behind.
ClassDef& subPlot(ClassDef& k, Names names);
// The grid's state: the five colours, style (when given) and the lists t1,
// t2, x1, x2, curve of 16 zeros each.
void subPlotState(handle self, handle cb1, handle cb2, handle cf1, handle cf2, handle cf3, handle style);
// N x M axes on fig in cb2 (2 x 1 when the count is over 8), each styled,
// stored as self.axes.
void subPlotAxes(handle self, handle fig, handle N, handle M, handle cb2, handle cf1, handle cf2);
// The default style: one list of eight zeros, made once per class.
py::list eightZeros();
// Tick labels in cf1, a dash-dot grid in cf2.
void styleSubPlot(handle ax, handle cf1, handle cf2);

// A figure the caller built, recoloured as the panel's cb, cb1, cf, cf1, cf2
// and tight ask (None leaves a part as drawn).
void recolourFigure(handle self, handle fig);

// Oscilloscope monitor: fig, and the host's own setValue2DM.
//   setInner(event), setValue2DXM(M, dt, y, c, x0, ylow, yhigh, cl),
//   setValue2D1..4(t, y, c, x0, ylow, yhigh), setValue2DX1..4(dt, y, ...).
ClassDef& monitor(ClassDef& k, Names names);
// The screen: limits 0..10 both ways, the layout made while the default
// ticks are on, then no ticks.
void monitorScreen(handle fig, handle ax);
void monitorNoTicks(handle ax);
// Band edges solid, band centres dash-dot, ten dash-dot time divisions, in cf2.
void monitorGrid(handle self);
// The time width as its label shows it (".3g").
py::object monitorWidth(handle v);
// setValue2DM of the host: trace M scaled into band M.  A flat trace in the
// automatic range is centred on its band; a time width of 0 draws nothing.
// Samples as floats (bools 0 and 1, a mask or None a gap); an empty trace,
// or one of gaps only, draws an empty line and keeps the width's label.
// A trace number outside ccc, a t or y that is no array of numbers (one value
// per row), a t and y of different lengths and a trace number without a band
// (M >= wn) raise before the screen changes; a call that fails or is cut short leaves every slot usable.
// showWidth gets the automatic width's text.
void monitorTrace(const Call& call, handle self, handle M, handle t, handle y, handle c, handle x0, handle ylow,
                  handle yhigh, handle cl, const std::function<void(py::object)>& showWidth);
// The check of the host's setValue2DM (M, t, y, c, x0, ylow, yhigh, cl),
// run on the calling thread: M, t and y as monitorTrace takes them, c a colour.
// The trace setters' checks take the band count from wn unless a clearFig
// is still to run (the host declares clearFig REDEFINES).
void monitorTraceCheck(Call& call, handle self, handle M, handle t, handle y, handle c, handle x0, handle ylow,
                       handle yhigh, handle cl);
// The screen is drawn once its changes are all made: a trace's draw waits
// (at most 0.1 s) while more calls of the monitor wait to run, and one of
// them draws it.  The host's setters that draw nothing themselves call this
// first: changes not drawn yet are drawn once the call (or its batch) ends.
void monitorShowChanges(handle self);
// clearFig's common part: the band count (unless None), the cleared screen
// and its grid (changes not drawn yet drawn first, monitorShowChanges).
void monitorClear(handle self, handle wn);
// The check of clearFig on the calling thread: the band count.
void monitorClearCheck(handle self, handle wn);
// ValueError for more bands than traces (256): such a grid would never end.
void monitorBands(handle wn);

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
//   addFrame(M, ff, Amp, d), setValue3D(tt, ff, Z), and reDraw(): one filled
//   collection per frame from the native outline pass (kernels/waterfall.h),
//   faces cb2, edges cf2, slot i of ccc the i-th frame painted; it reads ax,
//   chart, ccc, cccM, fscale, flow, fhigh, xDist, yDist, zDist.  A zero
//   amplitude span counts as 1, a largest time of 0 gives the y range 0..1,
//   ccc grows past its slots.  The collections of the last redraw take the
//   new outlines in place while they are what a plain redraw makes (as many
//   frames, untouched, last on the axes); otherwise they are made anew.
//   Before any map (none stored or on its way) reDraw refuses (AttributeError).
// addFrame rejects an M that is no whole number (TypeError), a spectrum of
// another length than the map's rows (ValueError) and an M below 1 or a
// column outside the map (IndexError) before anything changes, on the
// calling thread, also behind a first frame not yet run (its map is kept as
// promised in _pendingMap until it ran).
ClassDef& waterfall(ClassDef& k, Names names);
// A map (tt, ff, Z) as the waterfall draws it, for the chart and its
// pop-ups alike: each through args::gapsAsNaN (a masked value or None a gap,
// NaN; kinds matplotlib does not draw refused, where naming the call).
struct WaterfallData {
    py::object tt, ff, Z;
};
WaterfallData waterfallData(const std::string& where, handle tt, handle ff, handle Z);
// The stored map of a waterfall (self.tt, self.ff, self.Z) so.
WaterfallData waterfallData(const std::string& where, handle self);

}  // namespace vx::panels
