// QvPlot: the figure, the axis button strip, the margins and the strip handlers.
#include "QvPlot.h"

using namespace pybind11::literals;

namespace qvplot {

bool ne(py::handle a, py::handle b) {
    int r = PyObject_RichCompareBool(a.ptr(), b.ptr(), Py_NE);
    if (r < 0) throw py::error_already_set();
    return r == 1;
}

namespace {

using vx::add;
using vx::div;
using vx::mul;
using vx::sub;

py::object n(long v) { return py::int_(v); }
py::object f(double v) { return py::float_(v); }

void put(py::handle label, py::handle x, py::handle y, py::handle w, py::handle h) {
    label.attr("place")("x"_a = x, "y"_a = y, "width"_a = w, "height"_a = h);
}

}  // namespace

void placeStrip(py::handle self, py::handle X, py::handle Y, py::handle W, py::handle H) {
    py::object col = sub(add(X, W), n(22));
    py::object midY = add(Y, div(H, n(2)));
    py::object midX = add(X, div(W, n(2)));
    py::object rowY = sub(add(Y, H), n(22));
    py::object s = n(18);
    put(self.attr("ax1"), col, sub(midY, n(70)), s, s);
    put(self.attr("ax2"), col, sub(midY, n(50)), s, s);
    put(self.attr("ax3"), col, add(midY, n(10)), s, s);
    put(self.attr("ax4"), col, add(midY, n(30)), s, s);
    put(self.attr("ax5"), col, sub(midY, n(20)), s, s);
    put(self.attr("ax0"), sub(midX, div(W, f(6.6))), sub(add(Y, H), n(24)), div(W, f(3.3)), n(22));
    put(self.attr("ax6"), midX, rowY, s, s);
    put(self.attr("ax7"), sub(midX, n(60)), rowY, s, s);
    put(self.attr("ax8"), sub(midX, n(30)), rowY, s, s);
    put(self.attr("ax9"), add(midX, n(60)), rowY, s, s);
    put(self.attr("ax10"), add(midX, n(30)), rowY, s, s);
}

namespace {

py::object init(vx::Args& a) {
    py::handle self = a[0], win = a[1];
    py::handle cb1 = a[7], cb2 = a[8], cf1 = a[9], cf2 = a[10], cf3 = a[11];
    py::handle xlow = a[12], xhigh = a[13], ylow = a[14], yhigh = a[15], xarray = a[16], yarray = a[17];
    a.g("mplstyle").attr("use")("fast");
    vx::Geom g = vx::storeGeometry(self, a[2], a[3], a[4], a[5], a[20], a[21]);
    vx::tkStartPump(win);
    self.attr("t10") = xlow;
    self.attr("t20") = xhigh;
    self.attr("x10") = ylow;
    self.attr("x20") = yhigh;
    self.attr("t1") = xlow;
    self.attr("t2") = xhigh;
    self.attr("x1") = ylow;
    self.attr("x2") = yhigh;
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
    self.attr("xscale") = a[18];
    self.attr("yscale") = a[19];
    self.attr("add") = 0;

    py::object plt = a.g("plt");
    py::object px = div(n(1), plt.attr("rcParams")["figure.dpi"]);
    py::object fig = plt.attr("Figure")("figsize"_a = py::make_tuple(mul(g.w, px), mul(g.h, px)));
    self.attr("fig") = fig;
    fig.attr("patch").attr("set_facecolor")(cb1);
    py::object chart = a.g("FigureCanvasTkAgg")(fig, win);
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

    py::object tk = a.g("tk");
    py::object txt0 = tk.attr("Label")(win, "text"_a = "");
    self.attr("txt0") = txt0;
    txt0.attr("place")("x"_a = 1, "y"_a = 1, "width"_a = 1, "height"_a = 1);

    struct Btn {
        const char *name, *text, *cursor, *handler;
    };
    static const Btn ys[] = {{"ax1", "\u25B2", "sb_up_arrow", "upDown11"},
                             {"ax2", "\u25BC", "sb_down_arrow", "downDown11"},
                             {"ax3", "\u25BC", "sb_down_arrow", "downDown12"},
                             {"ax4", "\u25B2", "sb_up_arrow", "upDown12"},
                             {"ax5", "\u21BA", "exchange", "resetDown1"}};
    static const Btn xs[] = {{"ax6", "\u21BA", "exchange", "resetDown2"},
                             {"ax7", "\u25C4", "sb_left_arrow", "leftDown21"},
                             {"ax8", "\u25BA", "sb_right_arrow", "rightDown21"},
                             {"ax9", "\u25C4", "sb_left_arrow", "leftDown22"},
                             {"ax10", "\u25BA", "sb_right_arrow", "rightDown22"}};
    auto make = [&](const Btn& b) {
        py::object l = tk.attr("Label")(win, "bg"_a = cb1, "fg"_a = cf1, "text"_a = b.text, "cursor"_a = b.cursor,
                                        "font"_a = py::make_tuple("times new roman", 11));
        self.attr(b.name) = l;
        l.attr("bind")("<ButtonPress-1>", self.attr(b.handler));
    };
    for (const Btn& b : ys) make(b);
    self.attr("ax0") = tk.attr("Label")(win, "bg"_a = cb1, "fg"_a = cf1, "text"_a = "");
    for (const Btn& b : xs) make(b);
    placeStrip(self, g.x0, g.y0, g.w, g.h);

    if (ne(self.attr("x1"), self.attr("x2"))) ax.attr("set_ylim")(py::make_tuple(self.attr("x1"), self.attr("x2")));
    if (ne(self.attr("t1"), self.attr("t2"))) ax.attr("set_xlim")(py::make_tuple(self.attr("t1"), self.attr("t2")));
    self.attr("setBorder")(g.w, g.h);
    return vx::none();
}

py::object setBorder(vx::Args& a) {
    py::handle w = a[1], h = a[2];
    a[0].attr("fig").attr("subplots_adjust")("left"_a = div(n(60), w), "right"_a = sub(n(1), div(n(25), w)),
                                             "top"_a = sub(n(1), div(n(10), h)), "bottom"_a = div(n(28), h));
    return vx::none();
}

// Applies the pair (lo, hi) to the axes when it is fixed, then redraws.
void finishY(py::handle self) {
    if (ne(self.attr("x1"), self.attr("x2")))
        self.attr("ax").attr("set_ylim")(py::make_tuple(self.attr("x1"), self.attr("x2")));
    self.attr("delCursor")();
    self.attr("chart").attr("draw")();
}

void finishX(py::handle self) {
    if (ne(self.attr("t1"), self.attr("t2")))
        self.attr("ax").attr("set_xlim")(py::make_tuple(self.attr("t1"), self.attr("t2")));
    self.attr("delCursor")();
    self.attr("chart").attr("draw")();
}

// Zoom: both limits divided (into) or multiplied (out) by 1.25, first then second.
void zoom(py::handle self, const char* first, const char* second, bool into) {
    py::object k = f(1.25);
    self.attr(first) = into ? div(self.attr(first), k) : mul(self.attr(first), k);
    self.attr(second) = into ? div(self.attr(second), k) : mul(self.attr(second), k);
}

// Shift: both limits moved by sign * 2.5 % of the span taken before either changes.
void shift(py::handle self, const char* lo, const char* hi, int sign) {
    py::object d = mul(f(0.025), sub(self.attr(hi), self.attr(lo)));
    if (sign > 0) {
        self.attr(lo) = add(self.attr(lo), d);
        self.attr(hi) = add(self.attr(hi), d);
    } else {
        self.attr(lo) = sub(self.attr(lo), d);
        self.attr(hi) = sub(self.attr(hi), d);
    }
}

py::object resetDown1(vx::Args& a) {
    py::handle self = a[0];
    self.attr("x1") = self.attr("x10");
    self.attr("x2") = self.attr("x20");
    finishY(self);
    return vx::none();
}

py::object upDown11(vx::Args& a) {
    zoom(a[0], "x1", "x2", true);
    finishY(a[0]);
    return vx::none();
}

py::object downDown11(vx::Args& a) {
    zoom(a[0], "x1", "x2", false);
    finishY(a[0]);
    return vx::none();
}

py::object downDown12(vx::Args& a) {
    shift(a[0], "x1", "x2", +1);
    finishY(a[0]);
    return vx::none();
}

py::object upDown12(vx::Args& a) {
    shift(a[0], "x1", "x2", -1);
    finishY(a[0]);
    return vx::none();
}

py::object resetDown2(vx::Args& a) {
    py::handle self = a[0];
    self.attr("t1") = self.attr("t10");
    self.attr("t2") = self.attr("t20");
    finishX(self);
    return vx::none();
}

py::object leftDown21(vx::Args& a) {
    zoom(a[0], "t2", "t1", true);
    finishX(a[0]);
    return vx::none();
}

py::object rightDown21(vx::Args& a) {
    zoom(a[0], "t2", "t1", false);
    finishX(a[0]);
    return vx::none();
}

py::object rightDown22(vx::Args& a) {
    shift(a[0], "t1", "t2", -1);
    finishX(a[0]);
    return vx::none();
}

py::object leftDown22(vx::Args& a) {
    shift(a[0], "t1", "t2", +1);
    finishX(a[0]);
    return vx::none();
}

py::object delCursor(vx::Args& a) {
    py::handle self = a[0];
    if (!vx::isInt(self.attr("line2"))) {
        self.attr("line2")[py::int_(0)].attr("remove")();
        self.attr("line3")[py::int_(0)].attr("remove")();
    }
    self.attr("line2") = 0;
    self.attr("line3") = 0;
    self.attr("txt0").attr("place")("x"_a = 1, "y"_a = 1, "width"_a = 1, "height"_a = 1);
    return vx::none();
}

}  // namespace
}  // namespace qvplot

VX_DEFINE(vexaControlls, QvPlot) {
    using namespace qvplot;
    m.cls("QvPlot")
        .def("__init__", init,
             {"self", "win", "x0", "y0", "w", "h", {"title", ""}, {"cb1", "#003355"}, {"cb2", "#000000"},
              {"cf1", "#ffffff"}, {"cf2", "#00eeff"}, {"cf3", "#ffff00"}, {"xlow", 0}, {"xhigh", 0}, {"ylow", 0},
              {"yhigh", 0}, {"xarray", 0}, {"yarray", 0}, {"xtype", 0}, {"ytype", 0}, {"rx", 1}, {"ry", 1}})
        .def("setBorder", setBorder, {"self", "w", "h"})
        .def("resetDown1", resetDown1, {"self", "event1"})
        .def("upDown11", upDown11, {"self", "event"})
        .def("downDown11", downDown11, {"self", "event"})
        .def("downDown12", downDown12, {"self", "event"})
        .def("upDown12", upDown12, {"self", "event"})
        .def("resetDown2", resetDown2, {"self", "event1"})
        .def("leftDown21", leftDown21, {"self", "event"})
        .def("rightDown21", rightDown21, {"self", "event"})
        .def("rightDown22", rightDown22, {"self", "event"})
        .def("leftDown22", leftDown22, {"self", "event"})
        .def("delCursor", delCursor, {"self"})
        .def("setInner1", setInner1, {"self", "event"})
        .def("setInner", setInner, {"self", "event"})
        .def("setValue2D_old", setValue2D_old, {"self", "t", "x"}, vx::SHOW)
        .def("setValue2D", setValue2D, {"self", "t", "x", {"c", nullptr}, {"lw", nullptr}}, vx::SHOW)
        .def("addValue2D", addValue2D, {"self", "t", "x", {"c", nullptr}, {"lw", nullptr}}, vx::ADD)
        .def("setValue2DX", setValue2DX, {"self", "dx", "x", {"c", nullptr}, {"lw", nullptr}})
        .def("addValue2DX", addValue2DX, {"self", "dx", "x", {"c", nullptr}, {"lw", nullptr}})
        .def("setXlim", setXlim, {"self", "tt1", "tt2"}, vx::SHOW)
        .def("setYlim", setYlim, {"self", "xx1", "xx2"}, vx::SHOW)
        .def("setValue2DFast", setValue2DFast, {"self", "t", "x"})
        .def("setValue2DXFast", setValue2DXFast, {"self", "dx", "x"})
        .def("resize", resize, {"self", "rx", "ry"})
        .def("addValue2D1", addValue2D1, {"self", "t", "x", "c"}, vx::ADD)
        .def("addValue2DX1", addValue2DX1, {"self", "dx", "x", "c"})
        .make();
}
