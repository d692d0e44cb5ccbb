// The parts of QvPlot's frame its siblings reuse: the embedded figure, the
// margins, the axis button strip with its handlers, resize, the read-out
// label and the pairs the crosshair maps through.  Defined in QvPlotStrip.cpp.
#pragma once
#include "../charts/redraw.h"
#include "../toolkit/tk/control.h"

#include <utility>

namespace vx::plot {

using py::handle;

// x != y with Python rules.
inline bool ne(handle a, handle b) { return vx::cmp(a, b, Py_NE); }

// [a, b]
py::list pair(handle a, handle b);

// The reset pairs t10, t20, x10, x20, then the limit pairs t1, t2 (x) and
// x1, x2 (y), from the limits of construction.
void storePairs(handle self, handle xlow, handle xhigh, handle ylow, handle yhigh);
// The y pair, then the x pair, to the axes where fixed.
void applyFixedPairs(handle self);

// self.fig (g.w x g.h pixels, face cb1), self.chart placed at (g.x0, g.y0) on
// win, self.ax (face cb2, tick labels cf1); returns the axes.
py::object figureAxes(vx::Call& c, handle self, handle win, const vx::Geom& g, handle cb1, handle cb2, handle cf1);
// The same with a dash-dot grid in cf2; the canvas's presses go to
// self.setInner and its motion to self.setInner1.
void embedFigure(vx::Call& c, handle self, handle win, const vx::Geom& g, handle cb1, handle cb2, handle cf1,
                 handle cf2);

// setBorder(self, w, h): margins of 60, 25, 10 and 28 pixels (left, right,
// top, bottom) for a figure of w x h pixels; no redraw.
void setBorder(handle self, handle w, handle h);

// The y column ax1..ax5 (▲ ▼ ▼ ▲ ↺) made on parent in the strip's colours
// and font, each bound to its handler.
void makeYColumn(vx::tk::Control& k, handle label, handle parent, handle bg, handle fg);
// The y column placed for a chart at (X, Y) of W x H (fractions unrounded).
void placeYColumn(handle self, handle X, handle Y, handle W, handle H);
// The hidden read-out self.txt0, then the whole strip: the y column, the
// backing ax0 and the x row ax6..ax10, placed.
void makeStrip(vx::Call& c, vx::tk::Control& k, handle cb1, handle cf1);
// The y column, the backing label and the x row placed for a chart at (X, Y) of W x H.
void placeStrip(handle self, handle X, handle Y, handle W, handle H);
// The stored geometry times (rx, ry), refused (ValueError naming the call
// and the factor) where setBorder's margins would leave no plot area.
vx::Geom plotGeometry(const vx::Call& c, handle self, handle rx, handle ry);
// resize(self, rx, ry): the strip and the canvas at plotGeometry, the
// crosshair removed, the margins for the new size.
void resize(vx::Call& c, handle self, handle rx, handle ry);

// self.txt0 shows text over the upper right of the canvas widget.
void showReadout(handle self, handle widget, handle text);
// The pair an axis maps through: the stored pair when fixed, the axes'
// current limits when the stored pair is automatic.
std::pair<py::object, py::object> mappingPair(handle self, const char* lo, const char* hi, const char* getter);

enum Step { RESET, ZOOM_IN, ZOOM_OUT, SHIFT_PLUS, SHIFT_MINUS };

// One strip step on the x pair (t1, t2) or the y pair (x1, x2), then, with
// apply, the pair set on the axes when its values differ.  Zoom divides (in)
// or multiplies (out) both limits by 1.25, on x the second limit first; shift
// moves both by 2.5 % of the span taken before either changes; reset returns
// to the pair of construction.  No redraw.
void stepPair(handle self, bool x, Step s, bool apply = true);

// How a strip handler's new pair reaches the axes: DIRECT as stepPair does;
// OWN through the chart's own setXlim / setYlim (the x reset still directly).
enum Apply { DIRECT, OWN };

// One strip handler: the step on its pair, the crosshair removed, a redraw.
template <bool X, Step S, Apply A = DIRECT>
void strip(handle self, handle) {
    const bool own = A == OWN && !(X && S == RESET);
    stepPair(self, X, S, !own);
    if (own) self.attr(X ? "setXlim" : "setYlim")(self.attr(X ? "t1" : "x1"), self.attr(X ? "t2" : "x2"));
    self.attr("delCursor")();
    vx::charts::redraw(self);
}

// The check of a strip step on the calling thread: the pair it gives from
// the pairs the calls before it set, pending ones included, counts for the
// checks of the calls after it until the step ran (plotargs::pairChecked).
void checkStep(handle self, bool X, Step S);
template <bool X, Step S>
void checkStrip(handle self, handle) {
    checkStep(self, X, S);
}

// The ten strip handlers, bound to the buttons: called from a worker, each
// is handed to the GUI thread and runs, in order, after the worker's calls
// before it (COUNT); its pair counts for the checks of the calls after it
// while it waits (REDEFINES).
template <Apply A = DIRECT>
vx::ClassDef& stripButtons(vx::ClassDef& cls) {
    const unsigned kind = vx::COUNT | vx::REDEFINES;
    vx::Params ev = {"self", "event"}, ev1 = {"self", "event1"};
    auto one = [&](const char* name, auto body, auto check, const vx::Params& params) {
        cls.def(name, body, params, kind).check(name, check);
    };
    one("resetDown1", strip<false, RESET, A>, checkStrip<false, RESET>, ev1);
    one("upDown11", strip<false, ZOOM_IN, A>, checkStrip<false, ZOOM_IN>, ev);
    one("downDown11", strip<false, ZOOM_OUT, A>, checkStrip<false, ZOOM_OUT>, ev);
    one("downDown12", strip<false, SHIFT_PLUS, A>, checkStrip<false, SHIFT_PLUS>, ev);
    one("upDown12", strip<false, SHIFT_MINUS, A>, checkStrip<false, SHIFT_MINUS>, ev);
    one("resetDown2", strip<true, RESET, A>, checkStrip<true, RESET>, ev1);
    one("leftDown21", strip<true, ZOOM_IN, A>, checkStrip<true, ZOOM_IN>, ev);
    one("rightDown21", strip<true, ZOOM_OUT, A>, checkStrip<true, ZOOM_OUT>, ev);
    one("rightDown22", strip<true, SHIFT_MINUS, A>, checkStrip<true, SHIFT_MINUS>, ev);
    one("leftDown22", strip<true, SHIFT_PLUS, A>, checkStrip<true, SHIFT_PLUS>, ev);
    return cls;
}

}  // namespace vx::plot
