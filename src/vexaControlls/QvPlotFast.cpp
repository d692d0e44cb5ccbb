// QvPlotFast: canvas, background items, tick texts, navigation and resize.
#include "QvPlotFast.h"
#include "../core/ndbuf.h"

using namespace pybind11::literals;

namespace qvfast {

namespace {

using vx::add;
using vx::div;
using vx::mul;
using vx::sub;

py::object n(long v) { return py::int_(v); }

// Ids of the background items, in drawing order.
const char* const kBack[] = {"R0", "L1", "L2", "L3", "L4", "L5", "L6", "L7", "T1", "T2",
                             "T3", "T4", "T5", "T6", "T7", "T8", "T9", "Ta", "Tb"};

struct Btn {
    const char *name, *text, *cursor, *handler;
};
const Btn kButtons[] = {{"ax1", "\u25C4", "sb_left_arrow", "leftDown1"}, {"ax2", "\u25BA", "sb_right_arrow", "rightDown1"},
                        {"ax3", "\u25B2", "sb_up_arrow", "upDown"},      {"ax4", "\u25BC", "sb_down_arrow", "downDown"},
                        {"ax5", "\u25C4", "sb_left_arrow", "leftDown2"}, {"ax6", "\u25BA", "sb_right_arrow", "rightDown2"},
                        {"ax7", "\u21BA", "exchange", "resetDown"}};

py::object init(vx::Args& a) {
    py::handle self = a[0], win = a[1];
    vx::Geom g = vx::storeGeometry(self, a[2], a[3], a[4], a[5], a[18], a[19]);
    vx::tkStartPump(a[1]);
    self.attr("size") = a[11];
    self.attr("LineWidth") = 2;
    self.attr("decY") = 4;
    self.attr("decX") = 4;
    self.attr("left") = 50;
    self.attr("right") = 25;
    self.attr("top") = 15;
    self.attr("bottom") = 30;
    self.attr("w0") = g.w;
    self.attr("h0") = g.h;
    self.attr("cb1") = a[6];
    self.attr("cb2") = a[7];
    self.attr("cf1") = a[8];
    self.attr("cf2") = a[9];
    self.attr("cf3") = a[10];
    self.attr("xmin") = a[12];
    self.attr("xmax") = a[13];
    self.attr("ymin") = a[14];
    self.attr("ymax") = a[15];
    self.attr("xmin0") = a[12];
    self.attr("xmax0") = a[13];
    self.attr("ymin0") = a[14];
    self.attr("ymax0") = a[15];
    self.attr("t") = 0;
    self.attr("x") = a[17];
    // Placeholders until the first drawBackGround: no item of a new canvas has them.
    long id = 200;
    for (const char* name : kBack) self.attr(name) = id++;
    self.attr("fLeft") = 0;
    self.attr("fRight") = 0;
    // No curve yet: 0 is never a canvas item id.
    self.attr("L") = 0;
    self.attr("pos") = py::list();

    py::object tk = a.g("tk");
    py::object ax = tk.attr("Canvas")(win, "bg"_a = a[6], "highlightthickness"_a = 0);
    self.attr("ax") = ax;
    vx::place(ax, g);
    ax.attr("bind")("<Double-1>", self.attr("setInner"));
    py::object font = py::make_tuple("times new roman", a[11]);
    for (const Btn& b : kButtons) {
        py::object l = tk.attr("Label")(ax, "bg"_a = a[6], "fg"_a = a[8], "text"_a = b.text, "cursor"_a = b.cursor,
                                        "font"_a = font);
        self.attr(b.name) = l;
        l.attr("bind")("<ButtonPress-1>", self.attr(b.handler));
    }
    self.attr("drawBackGround")();
    self.attr("setValue2DX")(a[16], a[17]);
    return vx::none();
}

py::object getStr(vx::Args& a) {
    py::handle v = a[1], dec = a[2];
    py::object text = py::str("");
    if (vx::eq(dec, n(0))) {
        text = vx::pyStr(vx::pyInt(v));
    } else {
        for (int k = 1; k <= 9; ++k) {
            if (!vx::eq(dec, n(k))) continue;
            std::string fmt = "{:." + std::to_string(k) + "f}";
            text = vx::pyFormat(fmt.c_str(), v);
            break;
        }
    }
    py::object pat = a.g("re").attr("compile")(R"re((?:(\.)|(\.\d*?[1-9]\d*?))0+(?=\b|[^0-9]))re");
    return pat.attr("sub")(R"re(\2)re", text);
}

py::object setInner(vx::Args& a) {
    py::object plt = a.g("plt");
    plt.attr("plot")(a[0].attr("t"), a[0].attr("x"));
    plt.attr("grid")();
    plt.attr("show")();
    return vx::none();
}

py::object delBack(vx::Args& a) {
    py::object ax = a[0].attr("ax");
    for (const char* name : kBack) ax.attr("delete")(a[0].attr(name));
    return vx::none();
}

py::object drawBackGround(vx::Args& a) {
    py::handle self = a[0];
    self.attr("delBack")();
    double X = py::cast<double>(self.attr("left")), Y = py::cast<double>(self.attr("top"));
    double W = py::cast<double>(sub(sub(self.attr("w"), self.attr("right")), self.attr("left")));
    double H = py::cast<double>(sub(sub(self.attr("h"), self.attr("top")), self.attr("bottom")));
    py::object ymin = self.attr("ymin"), ymax = self.attr("ymax"), xmin = self.attr("xmin"), xmax = self.attr("xmax");
    py::object sy = div(sub(ymax, ymin), n(4));
    py::object sx = div(sub(xmax, xmin), n(5));
    py::object ax = self.attr("ax"), cf2 = self.attr("cf2"), cf1 = self.attr("cf1");
    py::object font = py::make_tuple("times new roman", self.attr("size"));
    py::object dash = py::make_tuple(4, 4);
    py::object getStr = self.attr("getStr");
    py::object decY = self.attr("decY"), decX = self.attr("decX");

    self.attr("R0") = ax.attr("create_rectangle")(X, Y, X + W, Y + H, "outline"_a = cf2, "fill"_a = self.attr("cb2"));
    const char* hl[] = {"L1", "L2", "L3"};
    for (int i = 1; i <= 3; ++i) {
        double y = Y + i * H / 4;
        self.attr(hl[i - 1]) = ax.attr("create_line")(X, y, X + W, y, "fill"_a = cf2, "dash"_a = dash);
    }
    const char* vl[] = {"L4", "L5", "L6", "L7"};
    for (int i = 1; i <= 4; ++i) {
        double x = X + i * W / 5;
        self.attr(vl[i - 1]) = ax.attr("create_line")(x, Y, x, Y + H, "fill"_a = cf2, "dash"_a = dash);
    }
    auto text = [&](const char* name, double x, double y, const char* anchor, py::handle v, py::handle dec) {
        self.attr(name) =
            ax.attr("create_text")(x, y, "anchor"_a = anchor, "text"_a = getStr(v, dec), "fill"_a = cf1, "font"_a = font);
    };
    text("T1", X - 5, Y, "e", ymax, decY);
    text("T2", X - 5, Y + H / 4, "e", add(ymin, mul(n(3), sy)), decY);
    text("T3", X - 5, Y + H / 2, "e", add(ymin, mul(n(2), sy)), decY);
    text("T4", X - 5, Y + 3 * H / 4, "e", add(ymin, sy), decY);
    text("T5", X - 5, Y + H, "e", ymin, decY);
    text("T6", X, Y + H + 5, "nw", xmin, decX);
    text("T7", X + W / 5, Y + H + 5, "n", add(xmin, sx), decX);
    text("T8", X + 2 * W / 5, Y + H + 5, "n", add(xmin, mul(n(2), sx)), decX);
    text("T9", X + 3 * W / 5, Y + H + 5, "n", add(xmin, mul(n(3), sx)), decX);
    text("Ta", X + 4 * W / 5, Y + H + 5, "n", add(xmin, mul(n(4), sx)), decX);
    text("Tb", X + W, Y + H + 5, "ne", xmax, decX);

    auto put = [&](const char* name, double x, double y) {
        self.attr(name).attr("place")("x"_a = x, "y"_a = y, "width"_a = 20, "height"_a = 20);
    };
    put("ax1", X + W / 10 - 10, Y + H + 3);
    put("ax2", X + 3 * W / 10 - 10, Y + H + 3);
    put("ax3", X + W + 2, Y + H / 2 - 25);
    put("ax4", X + W + 2, Y + H / 2 + 5);
    put("ax5", X + 7 * W / 10 - 10, Y + H + 3);
    put("ax6", X + 9 * W / 10 - 10, Y + H + 3);
    put("ax7", X + W / 2 - 10, Y + H + 3);
    return vx::none();
}

void redraw(py::handle self) {
    self.attr("drawBackGround")();
    self.attr("setValue2D")(self.attr("t"), self.attr("x"));
}

py::object resetDown(vx::Args& a) {
    py::handle self = a[0];
    self.attr("ymin") = self.attr("ymin0");
    self.attr("ymax") = self.attr("ymax0");
    self.attr("xmin") = self.attr("xmin0");
    self.attr("xmax") = self.attr("xmax0");
    self.attr("fLeft") = 0;
    self.attr("fRight") = 0;
    redraw(self);
    return vx::none();
}

void zoom(py::handle self, bool into) {
    py::float_ k(1.25);
    self.attr("ymin") = into ? div(self.attr("ymin"), k) : mul(self.attr("ymin"), k);
    self.attr("ymax") = into ? div(self.attr("ymax"), k) : mul(self.attr("ymax"), k);
    redraw(self);
}

py::object upDown(vx::Args& a) {
    zoom(a[0], true);
    return vx::none();
}

py::object downDown(vx::Args& a) {
    zoom(a[0], false);
    return vx::none();
}

// Moves one edge fraction by step, bounded to [0, 0.9] (0 as the integer),
// then recomputes that edge from the construction span.
void edge(py::handle self, const char* frac, double step) {
    py::object f = add(self.attr(frac), py::float_(step));
    if (step < 0 && f < n(0)) f = n(0);
    if (step > 0 && f > py::float_(0.9)) f = py::float_(0.9);
    self.attr(frac) = f;
    py::object span = sub(self.attr("xmax0"), self.attr("xmin0"));
    if (std::string(frac) == "fLeft")
        self.attr("xmin") = add(self.attr("xmin0"), mul(span, f));
    else
        self.attr("xmax") = sub(self.attr("xmax0"), mul(span, f));
    redraw(self);
}

py::object leftDown1(vx::Args& a) {
    edge(a[0], "fLeft", -0.05);
    return vx::none();
}

py::object rightDown1(vx::Args& a) {
    edge(a[0], "fLeft", 0.05);
    return vx::none();
}

py::object leftDown2(vx::Args& a) {
    edge(a[0], "fRight", 0.05);
    return vx::none();
}

py::object rightDown2(vx::Args& a) {
    edge(a[0], "fRight", -0.05);
    return vx::none();
}

py::object resize(vx::Args& a) {
    py::handle self = a[0];
    py::handle rx = a[1], ry = a[2];
    vx::Geom g{vx::pyInt(mul(self.attr("x0"), rx)), vx::pyInt(mul(self.attr("y0"), ry)),
               vx::pyInt(mul(self.attr("w0"), rx)), vx::pyInt(mul(self.attr("h0"), ry))};
    self.attr("w") = g.w;
    self.attr("h") = g.h;
    vx::place(self.attr("ax"), g);
    redraw(self);
    return vx::none();
}

}  // namespace
}  // namespace qvfast

VX_DEFINE(vexaControlls, QvPlotFast) {
    using namespace qvfast;
    m.cls("QvPlotFast")
        .def("__init__", init,
             {"self", "win", "x0", "y0", "w", "h", {"cb1", "#003355"}, {"cb2", "#000000"}, {"cf1", "#ffffff"},
              {"cf2", "#006677"}, {"cf3", "#ffff00"}, {"fsize", 12}, {"xlow", 0}, {"xhigh", 0.05}, {"ylow", -1},
              {"yhigh", 1}, {"dx", 0}, {"yarray", 0}, {"rx", 1}, {"ry", 1}})
        .def("getStr", getStr, {"self", "v", "dec"})
        .def("setInner", setInner, {"self", "event"})
        .def("delBack", delBack, {"self"})
        .def("drawBackGround", drawBackGround, {"self"})
        .def("resetDown", resetDown, {"self", "event"})
        .def("upDown", upDown, {"self", "event"})
        .def("downDown", downDown, {"self", "event"})
        .def("leftDown1", leftDown1, {"self", "event"})
        .def("rightDown1", rightDown1, {"self", "event"})
        .def("leftDown2", leftDown2, {"self", "event"})
        .def("rightDown2", rightDown2, {"self", "event"})
        .def("setValue2DX", setValue2DX, {"self", "dx", "x"}, vx::nogil(vx::kNoGilSize, vx::SHOW))
        .def("setValue2D", setValue2D, {"self", "t", "x"}, vx::nogil(vx::kNoGilSize, vx::SHOW))
        .def("resize", resize, {"self", "rx", "ry"})
        .make();
}
