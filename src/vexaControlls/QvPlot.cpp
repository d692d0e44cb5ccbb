// QvPlot: the figure, the axis button strip, the margins and the strip handlers.
#include "QvPlot.h"
#include "QvPlotStrip.h"

using namespace pybind11::literals;

namespace qvplot {

using vx::add, vx::div, vx::mul, vx::sub;

namespace {

void put(handle label, handle x, handle y, handle w, handle h) {
    label.attr("place")("x"_a = x, "y"_a = y, "width"_a = w, "height"_a = h);
}

}  // namespace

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

void makeYColumn(vx::tk::Control& k, handle label, handle parent, handle bg, handle fg) {
    k.arrows(label, parent,
             {{"ax1", "\u25B2", "sb_up_arrow", "upDown11"},
              {"ax2", "\u25BC", "sb_down_arrow", "downDown11"},
              {"ax3", "\u25BC", "sb_down_arrow", "downDown12"},
              {"ax4", "\u25B2", "sb_up_arrow", "upDown12"},
              {"ax5", "\u21BA", "exchange", "resetDown1"}},
             bg, fg, py::make_tuple("times new roman", 11));
}

void placeStrip(handle self, handle X, handle Y, handle W, handle H) {
    using I = py::int_;
    py::object midX = add(X, div(W, I(2)));
    py::object rowY = sub(add(Y, H), I(22));
    I s(18);
    placeYColumn(self, X, Y, W, H);
    put(self.attr("ax0"), sub(midX, div(W, py::float_(6.6))), sub(add(Y, H), I(24)), div(W, py::float_(3.3)), I(22));
    put(self.attr("ax6"), midX, rowY, s, s);
    put(self.attr("ax7"), sub(midX, I(60)), rowY, s, s);
    put(self.attr("ax8"), sub(midX, I(30)), rowY, s, s);
    put(self.attr("ax9"), add(midX, I(60)), rowY, s, s);
    put(self.attr("ax10"), add(midX, I(30)), rowY, s, s);
}

namespace {

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle /*title*/, handle cb1,
          handle cb2, handle cf1, handle cf2, handle cf3, handle xlow, handle xhigh, handle ylow, handle yhigh,
          handle xarray, handle yarray, handle xtype, handle ytype, handle rx, handle ry) {
    c.g("mplstyle").attr("use")("fast");
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    const vx::Geom& g = k.g;
    storePairs(self, xlow, xhigh, ylow, yhigh);
    self.attr("curve") = 0;
    self.attr("t") = xarray;
    self.attr("x") = yarray;
    self.attr("tt") = py::list();
    self.attr("xx") = py::list();
    self.attr("cb1") = cb1;
    self.attr("cb2") = cb2;
    self.attr("cf1") = cf1;
    self.attr("cf2") = cf2;
    self.attr("cf3") = cf3;
    self.attr("line2") = 0;
    self.attr("line3") = 0;
    self.attr("text2") = 0;
    self.attr("text3") = 0;
    self.attr("xscale") = xtype;
    self.attr("yscale") = ytype;
    self.attr("add") = 0;

    py::object plt = c.g("plt");
    py::object px = div(py::int_(1), plt.attr("rcParams")["figure.dpi"]);
    py::object fig = plt.attr("Figure")("figsize"_a = py::make_tuple(mul(g.w, px), mul(g.h, px)));
    self.attr("fig") = fig;
    fig.attr("patch").attr("set_facecolor")(cb1);
    py::object chart = c.g("FigureCanvasTkAgg")(fig, win);
    self.attr("chart") = chart;
    chart.attr("get_tk_widget")().attr("place")("x"_a = g.x0, "y"_a = g.y0);
    py::object ax = fig.attr("add_subplot")(111, "facecolor"_a = cb2);
    self.attr("ax") = ax;
    ax.attr("tick_params")("labelcolor"_a = cf1);
    ax.attr("grid")("color"_a = cf2, "linestyle"_a = "-.", "linewidth"_a = 0.5);
    py::object canvas = fig.attr("canvas");
    canvas.attr("mpl_connect")("button_press_event", self.attr("setInner"));
    canvas.attr("mpl_connect")("motion_notify_event", self.attr("setInner1"));
    self.attr("plt") = plt;
    fig.attr("tight_layout")();
    self.attr("ccc") = py::none();
    self.attr("setValue2D")(xarray, yarray);

    py::object Label = c.g("tk").attr("Label");
    py::object txt0 = Label(win, "text"_a = "");
    self.attr("txt0") = txt0;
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
    placeStrip(self, g.x0, g.y0, g.w, g.h);

    if (ne(self.attr("x1"), self.attr("x2"))) ax.attr("set_ylim")(py::make_tuple(self.attr("x1"), self.attr("x2")));
    if (ne(self.attr("t1"), self.attr("t2"))) ax.attr("set_xlim")(py::make_tuple(self.attr("t1"), self.attr("t2")));
    self.attr("setBorder")(g.w, g.h);
}

}  // namespace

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

void setBorder(handle self, handle w, handle h) {
    using I = py::int_;
    self.attr("fig").attr("subplots_adjust")("left"_a = div(I(60), w), "right"_a = sub(I(1), div(I(25), w)),
                                             "top"_a = sub(I(1), div(I(10), h)), "bottom"_a = div(I(28), h));
}

namespace {

// The limit pair an arrow acts on: y (x1, x2) or x (t1, t2), its pair of
// construction and the axes' setter.
struct Axis {
    const char *lo, *hi, *lo0, *hi0, *setter;
};
const Axis kY{"x1", "x2", "x10", "x20", "set_ylim"};
const Axis kX{"t1", "t2", "t10", "t20", "set_xlim"};

}  // namespace

void stepPair(handle self, bool X, Step S) {
    const Axis& a = X ? kX : kY;
    if (S == RESET) {
        self.attr(a.lo) = self.attr(a.lo0);
        self.attr(a.hi) = self.attr(a.hi0);
    } else if (S == ZOOM_IN || S == ZOOM_OUT) {
        py::float_ k(1.25);
        const char* order[] = {X ? a.hi : a.lo, X ? a.lo : a.hi};
        for (const char* lim : order)
            self.attr(lim) = S == ZOOM_IN ? div(self.attr(lim), k) : mul(self.attr(lim), k);
    } else {
        py::object d = mul(py::float_(0.025), sub(self.attr(a.hi), self.attr(a.lo)));
        for (const char* lim : {a.lo, a.hi})
            self.attr(lim) = S == SHIFT_PLUS ? add(self.attr(lim), d) : sub(self.attr(lim), d);
    }
    if (ne(self.attr(a.lo), self.attr(a.hi)))
        self.attr("ax").attr(a.setter)(py::make_tuple(self.attr(a.lo), self.attr(a.hi)));
}

namespace {

// One strip handler: the step on the pair, the crosshair removed and a redraw.
template <bool X, Step S>
void strip(handle self, handle) {
    stepPair(self, X, S);
    self.attr("delCursor")();
    self.attr("chart").attr("draw")();
}

void delCursor(handle self) {
    if (!vx::isInt(self.attr("line2"))) {
        self.attr("line2")[py::int_(0)].attr("remove")();
        self.attr("line3")[py::int_(0)].attr("remove")();
    }
    self.attr("line2") = 0;
    self.attr("line3") = 0;
    self.attr("txt0").attr("place")("x"_a = 1, "y"_a = 1, "width"_a = 1, "height"_a = 1);
}

}  // namespace
}  // namespace qvplot

VX_DEFINE(vexaControlls, QvPlot) {
    using namespace qvplot;
    vx::Params curve = {"self", "t", "x", {"c", nullptr}, {"lw", nullptr}};
    vx::Params curveX = {"self", "dx", "x", {"c", nullptr}, {"lw", nullptr}};
    m.cls("QvPlot")
        .def("__init__", init,
             {"self", "win", "x0", "y0", "w", "h", {"title", ""}, {"cb1", "#003355"}, {"cb2", "#000000"},
              {"cf1", "#ffffff"}, {"cf2", "#00eeff"}, {"cf3", "#ffff00"}, {"xlow", 0}, {"xhigh", 0}, {"ylow", 0},
              {"yhigh", 0}, {"xarray", 0}, {"yarray", 0}, {"xtype", 0}, {"ytype", 0}, {"rx", 1}, {"ry", 1}})
        .def("setBorder", setBorder, {"self", "w", "h"})
        .def("resetDown1", strip<false, RESET>, {"self", "event1"})
        .def("upDown11", strip<false, ZOOM_IN>, {"self", "event"})
        .def("downDown11", strip<false, ZOOM_OUT>, {"self", "event"})
        .def("downDown12", strip<false, SHIFT_PLUS>, {"self", "event"})
        .def("upDown12", strip<false, SHIFT_MINUS>, {"self", "event"})
        .def("resetDown2", strip<true, RESET>, {"self", "event1"})
        .def("leftDown21", strip<true, ZOOM_IN>, {"self", "event"})
        .def("rightDown21", strip<true, ZOOM_OUT>, {"self", "event"})
        .def("rightDown22", strip<true, SHIFT_MINUS>, {"self", "event"})
        .def("leftDown22", strip<true, SHIFT_PLUS>, {"self", "event"})
        .def("delCursor", delCursor, {"self"})
        .def("setInner1", setInner1, {"self", "event"})
        .def("setInner", setInner, {"self", "event"})
        .def("setValue2D_old", setValue2D_old, {"self", "t", "x"}, vx::SHOW)
        .def("setValue2D", setValue2D, curve, vx::SHOW)
        .def("addValue2D", addValue2D, curve, vx::ADD)
        .def("setValue2DX", setValue2DX, curveX, vx::SHOW)
        .def("addValue2DX", addValue2DX, curveX, vx::ADD)
        .def("setXlim", setXlim, {"self", "tt1", "tt2"}, vx::SHOW)
        .def("setYlim", setYlim, {"self", "xx1", "xx2"}, vx::SHOW)
        .def("setValue2DFast", setValue2DFast, {"self", "t", "x"}, vx::SHOW)
        .def("setValue2DXFast", setValue2DXFast, {"self", "dx", "x"}, vx::SHOW)
        .def("resize", resize, {"self", "rx", "ry"})
        .def("addValue2D1", addValue2D1, {"self", "t", "x", "c"}, vx::ADD)
        .def("addValue2DX1", addValue2DX1, {"self", "dx", "x", "c"}, vx::ADD)
        .make();
}
