// QvPlot's frame that its siblings reuse.
#include "QvPlotStrip.h"
#include "chartframe.h"

#include "../charts/logcharts.h"
#include "../charts/plotargs.h"

#include "../core/convert.h"

using namespace pybind11::literals;

namespace vx::plot {

using vx::add, vx::div, vx::mul, vx::sub;

namespace {

// Tk's place moves a label that is already placed, so the same call serves both the first layout
// and every resize.
void put(handle label, handle x, handle y, handle w, handle h) {
    label.attr("place")("x"_a = x, "y"_a = y, "width"_a = w, "height"_a = h);
}

// The limit pair an arrow acts on: y (x1, x2) or x (t1, t2), its pair of
// construction and the axes' setter.
struct Axis {
    const char *lo, *hi, *lo0, *hi0, *setter;
};
// The attribute names must match those storePairs writes, as stepPair and checkStep reach the
// limits only through these strings.
const Axis kY{"x1", "x2", "x10", "x20", "set_ylim"};
const Axis kX{"t1", "t2", "t10", "t20", "set_xlim"};

}  // namespace

py::list pair(handle a, handle b) {
    py::list l;
    l.append(a);
    l.append(b);
    return l;
}

// Sets the current pairs and the reset pairs together, so a later call also moves the point that
// RESET goes back to. The x limits come first in the arguments and land in the t attributes.
void storePairs(handle self, handle xlow, handle xhigh, handle ylow, handle yhigh) {
    self.attr("t10") = xlow;
    self.attr("t20") = xhigh;
    self.attr("x10") = ylow;
    self.attr("x20") = yhigh;
    self.attr("t1") = xlow;
    self.attr("t2") = xhigh;
    self.attr("x1") = ylow;
    self.attr("x2") = yhigh;
}

// Two equal limits mean that the axis is not fixed: with x1 = x2 = 0 the y axis keeps the limits
// it has. Needs self.ax, so figureAxes has to run first.
void applyFixedPairs(handle self) {
    py::object ax = self.attr("ax");
    if (ne(self.attr("x1"), self.attr("x2"))) vx::charts::applyPair(ax, "set_ylim", self.attr("x1"), self.attr("x2"));
    if (ne(self.attr("t1"), self.attr("t2"))) vx::charts::applyPair(ax, "set_xlim", self.attr("t1"), self.attr("t2"));
}

// Leaves the axes in self.ax as well as returning them; the limit functions here read them from
// there.
py::object figureAxes(vx::Call& c, handle self, handle win, const vx::Geom& g, handle cb1, handle cb2, handle cf1) {
    py::object fig = vx::chartframe::pixelFigure(c, self, g);
    fig.attr("patch").attr("set_facecolor")(cb1);
    vx::chartframe::canvas(c, self, fig, win, g.x0, g.y0);
    py::object ax = fig.attr("add_subplot")(111, "facecolor"_a = cb2);
    self.attr("ax") = ax;
    ax.attr("tick_params")("labelcolor"_a = cf1);
    return ax;
}

// The grid and the mouse events on top of figureAxes. setInner and setInner1 must already be
// attributes of self, or connecting them raises.
void embedFigure(vx::Call& c, handle self, handle win, const vx::Geom& g, handle cb1, handle cb2, handle cf1,
                 handle cf2) {
    py::object ax = figureAxes(c, self, win, g, cb1, cb2, cf1);
    py::object fig = self.attr("fig");
    ax.attr("grid")("color"_a = cf2, "linestyle"_a = "-.", "linewidth"_a = 0.5);
    py::object canvas = fig.attr("canvas");
    canvas.attr("mpl_connect")("button_press_event", self.attr("setInner"));
    canvas.attr("mpl_connect")("motion_notify_event", self.attr("setInner1"));
}

// Turns fixed pixel margins into the figure fractions matplotlib wants: 60 left, 25 right, 10 top,
// 28 bottom. For 600 by 400 pixels this gives left 0.1, right about 0.958, top 0.975 and bottom
// 0.07. Fractions scale with the figure, so they must be set again after each change of size to
// keep the margins constant in pixels.
void setBorder(handle self, handle w, handle h) {
    using I = py::int_;
    self.attr("fig").attr("subplots_adjust")("left"_a = div(I(60), w), "right"_a = sub(I(1), div(I(25), w)),
                                             "top"_a = sub(I(1), div(I(10), h)), "bottom"_a = div(I(28), h));
}

// The first name in each row is the attribute placeYColumn reads back, so this has to run before
// it. The third is a Tk cursor name.
void makeYColumn(vx::tk::Control& k, handle label, handle parent, handle bg, handle fg) {
    k.arrows(label, parent,
             {{"ax1", "\u25B2", "sb_up_arrow", "upDown11"},
              {"ax2", "\u25BC", "sb_down_arrow", "downDown11"},
              {"ax3", "\u25BC", "sb_down_arrow", "downDown12"},
              {"ax4", "\u25B2", "sb_up_arrow", "upDown12"},
              {"ax5", "\u21BA", "exchange", "resetDown1"}},
             bg, fg, py::make_tuple("times new roman", 11));
}

// The column starts 22 pixels from the right edge and is 18 wide, so it fits in the 25 pixel
// margin of setBorder. With X = Y = 0, W = 600 and H = 400 the labels stand at x = 578 and, from
// the top, ax1 at 130, ax2 at 150, ax5 at 180, ax3 at 210 and ax4 at 230.
void placeYColumn(handle self, handle X, handle Y, handle W, handle H) {
    using I = py::int_;
    py::object col = sub(add(X, W), I(22));
    py::object midY = add(Y, div(H, I(2)));
    I s(18);
    put(self.attr("ax1"), col, sub(midY, I(70)), s, s);
    put(self.attr("ax2"), col, sub(midY, I(50)), s, s);
    put(self.attr("ax3"), col, add(midY, I(10)), s, s);
    put(self.attr("ax4"), col, add(midY, I(30)), s, s);
    put(self.attr("ax5"), col, sub(midY, I(20)), s, s);
}

void makeStrip(vx::Call& c, vx::tk::Control& k, handle cb1, handle cf1) {
    handle self = k.self, win = k.win;
    py::object Label = c.g("tk").attr("Label");
    py::object txt0 = Label(win, "text"_a = "");
    self.attr("txt0") = txt0;
    // One pixel in the corner keeps the readout out of sight until showReadout gives it a real
    // place.
    txt0.attr("place")("x"_a = 1, "y"_a = 1, "width"_a = 1, "height"_a = 1);

    makeYColumn(k, Label, win, cb1, cf1);
    k.arrows(Label, win,
             {{"ax0", "", nullptr, nullptr},
              {"ax6", "\u21BA", "exchange", "resetDown2"},
              {"ax7", "\u25C4", "sb_left_arrow", "leftDown21"},
              {"ax8", "\u25BA", "sb_right_arrow", "rightDown21"},
              {"ax9", "\u25C4", "sb_left_arrow", "leftDown22"},
              {"ax10", "\u25BA", "sb_right_arrow", "rightDown22"}},
             cb1, cf1, py::make_tuple("times new roman", 11));
    // Comes last because it reads ax0 to ax10 from self, and all of them must exist by then.
    placeStrip(self, k.g.x0, k.g.y0, k.g.w, k.g.h);
}

void placeStrip(handle self, handle X, handle Y, handle W, handle H) {
    using I = py::int_;
    py::object midX = add(X, div(W, I(2)));
    py::object rowY = sub(add(Y, H), I(22));
    I s(18);
    placeYColumn(self, X, Y, W, H);
    // ax0 is centred on midX: for W = 660 it starts 100 pixels to the left and is 200 wide. It
    // overlaps the arrows in the same row, so the stacking order of the labels matters.
    put(self.attr("ax0"), sub(midX, div(W, py::float_(6.6))), sub(add(Y, H), I(24)), div(W, py::float_(3.3)), I(22));
    put(self.attr("ax6"), midX, rowY, s, s);
    put(self.attr("ax7"), sub(midX, I(60)), rowY, s, s);
    put(self.attr("ax8"), sub(midX, I(30)), rowY, s, s);
    // From the left the row reads ax7, ax8, ax6, ax10, ax9: the right-hand pair mirrors the left
    // one, with ax9 on the outside.
    put(self.attr("ax9"), add(midX, I(60)), rowY, s, s);
    put(self.attr("ax10"), add(midX, I(30)), rowY, s, s);
}

vx::Geom plotGeometry(const vx::Call& c, handle self, handle rx, handle ry) {
    vx::Geom g = vx::scaledGeometry(self, rx, ry);
    // setBorder's margins as subplots_adjust takes them: left < right, bottom < top
    double w = vx::toDouble(g.w), h = vx::toDouble(g.h);
    // A width of 100 gives 0.6 < 0.75 and passes; 80 gives 0.75 < 0.6875 and is refused. The
    // negated comparison also refuses a NaN, which a plain >= would let through.
    if (!(60.0 / w < 1.0 - 25.0 / w))
        vx::wrongArgument(PyExc_ValueError, c.qualname(), "rx", "a factor leaving the chart over 85 pixels wide", rx);
    if (!(28.0 / h < 1.0 - 10.0 / h))
        vx::wrongArgument(PyExc_ValueError, c.qualname(), "ry", "a factor leaving the chart over 38 pixels high", ry);
    return g;
}

void resize(vx::Call& c, handle self, handle rx, handle ry) {
    // The factors are checked before anything moves, so a refused one leaves the strip and the
    // canvas where they were.
    vx::Geom g = plotGeometry(c, self, rx, ry);
    placeStrip(self, g.x0, g.y0, g.w, g.h);
    vx::place(self.attr("chart").attr("get_tk_widget")(), g);
    self.attr("delCursor")();
    self.attr("setBorder")(g.w, g.h);
}

// Position and width are read from the live widget, so the readout follows a resize. For a widget
// 600 wide at x = 0 it starts at 376 and is 200 wide, ending 24 pixels short of the right edge.
void showReadout(handle self, handle widget, handle text) {
    py::object txt0 = self.attr("txt0");
    txt0[py::str("text")] = text;
    py::object X = widget.attr("winfo_x")(), Y = widget.attr("winfo_y")(), W = widget.attr("winfo_width")();
    txt0.attr("place")("x"_a = sub(add(X, div(mul(py::int_(2), W), py::int_(3))), py::int_(24)),
                       "y"_a = add(Y, py::int_(14)), "width"_a = div(W, py::int_(3)), "height"_a = 20);
}

// Gives the limits in force: the stored pair when its ends differ, otherwise what the axes report
// through getter, since an equal pair is never applied to them.
std::pair<py::object, py::object> mappingPair(handle self, const char* lo, const char* hi, const char* getter) {
    py::object a = self.attr(lo), b = self.attr(hi);
    if (ne(a, b)) return {a, b};
    py::object cur = self.attr("ax").attr(getter)();
    return {cur[py::int_(0)], cur[py::int_(1)]};
}

namespace {

// The pair one strip step gives from (lo, hi); (lo0, hi0) is the reset pair.
std::pair<py::object, py::object> stepped(bool X, Step S, py::object lo, py::object hi, handle lo0, handle hi0) {
    if (S == RESET) return {py::reinterpret_borrow<py::object>(lo0), py::reinterpret_borrow<py::object>(hi0)};
    // Both limits are scaled, so the zoom is about zero and not about the middle of the window:
    // zooming in turns (-5, 5) into (-4, 4), but (10, 20) into (8, 16).
    if (S == ZOOM_IN || S == ZOOM_OUT) {
        py::float_ k(1.25);
        auto f = [&](handle v) { return S == ZOOM_IN ? div(v, k) : mul(v, k); };
        // The order decides which limit's error is raised when neither can be scaled.
        if (X) {  // on x the second limit first
            hi = f(hi);
            lo = f(lo);
        } else {
            lo = f(lo);
            hi = f(hi);
        }
        return {lo, hi};
    }
    // A shift is 2.5 percent of the span: (0, 100) becomes (2.5, 102.5) on SHIFT_PLUS. The span is
    // signed, so a reversed pair (100, 0) goes to (97.5, -2.5), and an equal pair stays put.
    py::object d = mul(py::float_(0.025), sub(hi, lo));
    if (S == SHIFT_PLUS) return {add(lo, d), add(hi, d)};
    return {sub(lo, d), sub(hi, d)};
}

}  // namespace

// The new pair is stored whether or not it is applied. An equal pair is stored but kept from the
// axes, as in applyFixedPairs; with apply false the axes are left as they are.
void stepPair(handle self, bool X, Step S, bool apply) {
    const Axis& a = X ? kX : kY;
    auto [lo, hi] = stepped(X, S, self.attr(a.lo), self.attr(a.hi), self.attr(a.lo0), self.attr(a.hi0));
    self.attr(a.lo) = lo;
    self.attr(a.hi) = hi;
    vx::plotargs::pairStored(self, X, lo, hi);
    if (apply && ne(lo, hi)) vx::charts::applyPair(self.attr("ax"), a.setter, lo, hi);
}

// A dry run of stepPair: it computes the pair with the same stepped and has it checked without
// writing to self. The current limits come from pairsFound, the reset pair from self. A change to
// the arithmetic belongs in stepped, so that the pair checked stays the pair stored.
void checkStep(handle self, bool X, Step S) {
    const Axis& a = X ? kX : kY;
    py::object pairs = vx::plotargs::pairsFound(self);
    auto [lo, hi] = stepped(X, S, pairs.attr(a.lo), pairs.attr(a.hi), self.attr(a.lo0), self.attr(a.hi0));
    vx::plotargs::pairChecked(self, X, lo, hi);
}

}  // namespace vx::plot
