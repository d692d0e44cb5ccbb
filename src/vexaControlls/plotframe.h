// The frame QvPlot shares with the stem and log charts: the embedded figure,
// its margins, the axis button strip with its handlers, resize, the read-out
// label and the pairs the crosshair maps through.
#pragma once
#include "../core/tk/control.h"

#include <utility>

namespace qvplot {

using py::handle;

// x != y with Python rules.
inline bool ne(handle a, handle b) { return vx::cmp(a, b, Py_NE); }

// [a, b]
py::list pair(handle a, handle b);

// self.fig (g.w x g.h pixels, face cb1), self.chart placed at (g.x0, g.y0) on
// win, self.ax (face cb2, tick labels cf1, dash-dot grid cf2); the canvas's
// presses go to self.setInner and its motion to self.setInner1.
void embedFigure(const vx::Call& c, handle self, handle win, const vx::Geom& g, handle cb1, handle cb2, handle cf1,
                 handle cf2);
// The hidden read-out self.txt0, then the strip: the y column ax1..ax5, the
// backing ax0 and the x row ax6..ax10, in the strip's colours, placed.
void makeStrip(const vx::Call& c, vx::tk::Control& k, handle cb1, handle cf1);
// The y pair, then the x pair, to the axes where fixed.
void applyFixedPairs(handle self);
// Places the y column, the backing label and the x row for a chart at (X, Y) of W x H.
void placeStrip(handle self, handle X, handle Y, handle W, handle H);
// Margins of 60, 25, 10 and 28 px around the plot area of a w x h figure.
void setBorder(handle self, handle w, handle h);
// The strip and the canvas at the stored geometry times (rx, ry), the
// crosshair removed, the margins set for the new size.
void resize(handle self, handle rx, handle ry);
// self.txt0 shows text over the upper right of the canvas widget.
void showReadout(handle self, handle widget, handle text);
// The pair an axis maps through: the stored pair when fixed, the axes'
// current limits when the stored pair is automatic.
std::pair<py::object, py::object> mappingPair(handle self, const char* lo, const char* hi, const char* getter);

// The limit pair an arrow acts on: y (x1, x2) or x (t1, t2), its pair of
// construction, the axes' setter and the chart's own setter.
struct Axis {
    const char *lo, *hi, *lo0, *hi0, *setter, *own;
};
inline const Axis kY{"x1", "x2", "x10", "x20", "set_ylim", "setYlim"};
inline const Axis kX{"t1", "t2", "t10", "t20", "set_xlim", "setXlim"};

enum Step { RESET, ZOOM_IN, ZOOM_OUT, SHIFT_PLUS, SHIFT_MINUS };
// How a new pair reaches the axes: DIRECT when it is fixed; OWN through the
// chart's own setXlim / setYlim (the x reset still goes directly).
enum Apply { DIRECT, OWN };

// One strip handler: the step on the pair, then the pair to the axes, the
// crosshair removed and a redraw.  Zoom divides (in) or multiplies (out) both
// limits by 1.25, on x the second limit first; shift moves both by 2.5 % of
// the span taken before either changes.
template <bool X, Step S, Apply A = DIRECT>
void strip(handle self, handle) {
    using vx::add, vx::div, vx::mul, vx::sub;
    const Axis& a = X ? kX : kY;
    if constexpr (S == RESET) {
        self.attr(a.lo) = self.attr(a.lo0);
        self.attr(a.hi) = self.attr(a.hi0);
    } else if constexpr (S == ZOOM_IN || S == ZOOM_OUT) {
        py::float_ k(1.25);
        const char* order[] = {X ? a.hi : a.lo, X ? a.lo : a.hi};
        for (const char* lim : order)
            self.attr(lim) = S == ZOOM_IN ? div(self.attr(lim), k) : mul(self.attr(lim), k);
    } else {
        py::object d = mul(py::float_(0.025), sub(self.attr(a.hi), self.attr(a.lo)));
        for (const char* lim : {a.lo, a.hi})
            self.attr(lim) = S == SHIFT_PLUS ? add(self.attr(lim), d) : sub(self.attr(lim), d);
    }
    if (A == OWN && !(X && S == RESET)) {
        self.attr(a.own)(self.attr(a.lo), self.attr(a.hi));
    } else if (ne(self.attr(a.lo), self.attr(a.hi))) {
        self.attr("ax").attr(a.setter)(py::make_tuple(self.attr(a.lo), self.attr(a.hi)));
    }
    self.attr("delCursor")();
    self.attr("chart").attr("draw")();
}

}  // namespace qvplot
