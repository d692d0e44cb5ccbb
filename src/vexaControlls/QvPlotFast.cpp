// QvPlotFast: canvas, background items, tick texts, navigation and resize.
#include "QvPlotFast.h"
#include "../core/ndbuf.h"
#include "../toolkit/tk/control.h"

using namespace pybind11::literals;

namespace vx::plotfast {

namespace {

using py::handle;
using vx::add, vx::div, vx::mul, vx::sub;
using I = py::int_;

// Ids of the background items, in drawing order.
const char* const kBack[] = {"R0", "L1", "L2", "L3", "L4", "L5", "L6", "L7", "T1", "T2",
                             "T3", "T4", "T5", "T6", "T7", "T8", "T9", "Ta", "Tb"};

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb1, handle cb2,
          handle cf1, handle cf2, handle cf3, handle fsize, handle xlow, handle xhigh, handle ylow, handle yhigh,
          handle dx, handle yarray, handle rx, handle ry) {
    // Runs before the Control is made and before an attribute is set here, so arguments it throws
    // on leave nothing half built.
    checkFirst("QvPlotFast", "dx", dx, "yarray", yarray);
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    self.attr("size") = fsize;
    self.attr("LineWidth") = 2;
    self.attr("decY") = 4;
    self.attr("decX") = 4;
    self.attr("left") = 50;
    self.attr("right") = 25;
    self.attr("top") = 15;
    self.attr("bottom") = 30;
    // The base that resize multiplies. It stays fixed there, so scaling by 1.5 and then by 1 gives
    // back the first size instead of compounding.
    self.attr("w0") = k.g.w;
    self.attr("h0") = k.g.h;
    self.attr("cb1") = cb1;
    self.attr("cb2") = cb2;
    self.attr("cf1") = cf1;
    self.attr("cf2") = cf2;
    self.attr("cf3") = cf3;
    self.attr("xmin") = xlow;
    self.attr("xmax") = xhigh;
    self.attr("ymin") = ylow;
    self.attr("ymax") = yhigh;
    // Second copies of the limits: resetDown restores them and edge measures its span from them,
    // while zoom and edge change only the working four.
    self.attr("xmin0") = xlow;
    self.attr("xmax0") = xhigh;
    self.attr("ymin0") = ylow;
    self.attr("ymax0") = yhigh;
    self.attr("t") = 0;
    self.attr("x") = yarray;
    // Placeholders until the first drawBackGround: no item of a new canvas has them.
    long id = 200;
    // The first drawBackGround calls delBack, which reads each of these attributes, so all must
    // exist by then. They get 200 to 218, and Tk ignores the deletion of an id the canvas does not
    // have.
    for (const char* name : kBack) self.attr(name) = id++;
    self.attr("fLeft") = 0;
    self.attr("fRight") = 0;
    // No curve yet: 0 is never a canvas item id.
    self.attr("L") = 0;
    self.attr("pos") = py::list();

    py::object tk = c.g("tk");
    k.widget(tk.attr("Canvas")(win, "bg"_a = cb1, "highlightthickness"_a = 0)).place().bind("<Double-1>", "setInner");
    // The buttons get their positions from drawBackGround, which places ax1 to ax7 on each pass.
    k.arrows(tk.attr("Label"), k.ax,
             {{"ax1", "\u25C4", "sb_left_arrow", "leftDown1"},
              {"ax2", "\u25BA", "sb_right_arrow", "rightDown1"},
              {"ax3", "\u25B2", "sb_up_arrow", "upDown"},
              {"ax4", "\u25BC", "sb_down_arrow", "downDown"},
              {"ax5", "\u25C4", "sb_left_arrow", "leftDown2"},
              {"ax6", "\u25BA", "sb_right_arrow", "rightDown2"},
              {"ax7", "\u21BA", "exchange", "resetDown"}},
             cb1, cf1, py::make_tuple("times new roman", fsize));
    // Canvas items stack in order of creation, so the background has to be drawn before the curve
    // or its filled rectangle would cover it.
    self.attr("drawBackGround")();
    self.attr("setValue2DX")(dx, yarray);
}

// Formats a tick value: dec 0 cuts it to an integer (2.7 gives "2"), 1 to 9 gives that many
// decimals, and any other dec leaves the text empty.
py::object getStr(vx::Call& c, handle, handle v, handle dec) {
    py::object text = py::str("");
    if (vx::eq(dec, I(0))) {
        text = vx::pyStr(vx::pyInt(v));
    } else {
        for (int k = 1; k <= 9; ++k) {
            if (!vx::eq(dec, I(k))) continue;
            std::string fmt = "{:." + std::to_string(k) + "f}";
            text = vx::pyFormat(fmt.c_str(), v);
            break;
        }
    }
    // Strips trailing zeros after a decimal point. "0.0500" keeps group 2, ".05", and becomes
    // "0.05"; "1.0000" matches through the bare point, leaves group 2 empty and becomes "1". "100"
    // has no point and stays whole.
    py::object pat = c.g("re").attr("compile")(R"re((?:(\.)|(\.\d*?[1-9]\d*?))0+(?=\b|[^0-9]))re");
    return pat.attr("sub")(R"re(\2)re", text);
}

void setInner(vx::Call& c, handle self, handle) {
    py::object plt = c.g("plt");
    plt.attr("plot")(self.attr("t"), self.attr("x"));
    plt.attr("grid")();
    plt.attr("show")();
}

// The curve's item L is not in kBack, so it stays on the canvas. The attributes keep their old ids
// until drawBackGround stores new ones.
void delBack(handle self) {
    py::object ax = self.attr("ax");
    for (const char* name : kBack) ax.attr("delete")(self.attr(name));
}

// The new items lie above a curve already on the canvas, so a caller must set the curve again
// afterwards, as redraw does. The plot area is the working size less the margins: 400 by 300 px
// leaves 325 by 255 px at (50, 15).
void drawBackGround(handle self) {
    self.attr("delBack")();
    double X = py::cast<double>(self.attr("left")), Y = py::cast<double>(self.attr("top"));
    double W = py::cast<double>(sub(sub(self.attr("w"), self.attr("right")), self.attr("left")));
    double H = py::cast<double>(sub(sub(self.attr("h"), self.attr("top")), self.attr("bottom")));
    py::object ymin = self.attr("ymin"), ymax = self.attr("ymax"), xmin = self.attr("xmin"), xmax = self.attr("xmax");
    // Four steps in y and five in x, matching the three horizontal and four vertical grid lines.
    // Limits of -1 and 1 give sy = 0.5 and the labels 1, 0.5, 0, -0.5, -1.
    py::object sy = div(sub(ymax, ymin), I(4));
    py::object sx = div(sub(xmax, xmin), I(5));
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
    auto text = [&](const char* name, double x, double y, const char* anchor, handle v, handle dec) {
        self.attr(name) = ax.attr("create_text")(x, y, "anchor"_a = anchor, "text"_a = getStr(v, dec), "fill"_a = cf1,
                                                 "font"_a = font);
    };
    // Canvas y grows downwards, so ymax goes at the top and ymin at the bottom. Anchor "e" ends
    // each text 5 px left of the plot area.
    text("T1", X - 5, Y, "e", ymax, decY);
    text("T2", X - 5, Y + H / 4, "e", add(ymin, mul(I(3), sy)), decY);
    text("T3", X - 5, Y + H / 2, "e", add(ymin, mul(I(2), sy)), decY);
    text("T4", X - 5, Y + 3 * H / 4, "e", add(ymin, sy), decY);
    text("T5", X - 5, Y + H, "e", ymin, decY);
    // The end labels are anchored "nw" and "ne" so that they grow inwards from the plot's edges;
    // those between are centred on their grid lines.
    text("T6", X, Y + H + 5, "nw", xmin, decX);
    text("T7", X + W / 5, Y + H + 5, "n", add(xmin, sx), decX);
    text("T8", X + 2 * W / 5, Y + H + 5, "n", add(xmin, mul(I(2), sx)), decX);
    text("T9", X + 3 * W / 5, Y + H + 5, "n", add(xmin, mul(I(3), sx)), decX);
    text("Ta", X + 4 * W / 5, Y + H + 5, "n", add(xmin, mul(I(4), sx)), decX);
    text("Tb", X + W, Y + H + 5, "ne", xmax, decX);

    auto put = [&](const char* name, double x, double y) {
        self.attr(name).attr("place")("x"_a = x, "y"_a = y, "width"_a = 20, "height"_a = 20);
    };
    // Half the 20 px width is taken off to centre each button. Odd tenths of W, and W/2 for ax7,
    // fall midway between grid lines, which keeps the buttons between the tick labels sharing this
    // strip.
    put("ax1", X + W / 10 - 10, Y + H + 3);
    put("ax2", X + 3 * W / 10 - 10, Y + H + 3);
    put("ax3", X + W + 2, Y + H / 2 - 25);
    put("ax4", X + W + 2, Y + H / 2 + 5);
    put("ax5", X + 7 * W / 10 - 10, Y + H + 3);
    put("ax6", X + 9 * W / 10 - 10, Y + H + 3);
    put("ax7", X + W / 2 - 10, Y + H + 3);
}

// The background anew, then the curve over it.
void redraw(handle self) {
    self.attr("drawBackGround")();
    self.attr("setValue2D")(self.attr("t"), self.attr("x"));
}

// The edge fractions are cleared together with the limits; with fLeft left at 0.25, the next
// rightDown1 would jump to 0.30 instead of 0.05.
void resetDown(handle self, handle) {
    self.attr("ymin") = self.attr("ymin0");
    self.attr("ymax") = self.attr("ymax0");
    self.attr("xmin") = self.attr("xmin0");
    self.attr("xmax") = self.attr("xmax0");
    self.attr("fLeft") = 0;
    self.attr("fRight") = 0;
    redraw(self);
}

// Zoom: both y limits divided (into) or multiplied by 1.25.
template <bool Into>
void zoom(handle self, handle) {
    // Scaling is about zero, not about the middle of the view: zooming into -1..1 gives -0.8..0.8,
    // but 2..4 gives 1.6..3.2.
    py::float_ k(1.25);
    for (const char* lim : {"ymin", "ymax"}) self.attr(lim) = Into ? div(self.attr(lim), k) : mul(self.attr(lim), k);
    redraw(self);
}

// Moves one edge fraction by Step percent, bounded to [0, 0.9] (0 as the
// integer), then recomputes that edge from the construction span.
template <bool Left, int Step>
void edge(handle self, handle) {
    const char* frac = Left ? "fLeft" : "fRight";
    py::object f = add(self.attr(frac), py::float_(Step / 100.0));
    // Only the bound that the step moves towards is tested, as the other cannot be crossed by it.
    if (Step < 0 && vx::lt(f, I(0))) f = I(0);
    if (Step > 0 && vx::gt(f, py::float_(0.9))) f = py::float_(0.9);
    self.attr(frac) = f;
    // Measured from the construction limits, so the edge does not depend on its previous position.
    // With limits 0 and 0.05, a left fraction of 0.15 puts xmin at 0.0075, and a right fraction of
    // 0.05 puts xmax at 0.0475.
    py::object span = sub(self.attr("xmax0"), self.attr("xmin0"));
    if (Left)
        self.attr("xmin") = add(self.attr("xmin0"), mul(span, f));
    else
        self.attr("xmax") = sub(self.attr("xmax0"), mul(span, f));
    redraw(self);
}

// Scales the construction size (w0, h0) into the working size (w, h).
void resize(handle self, handle rx, handle ry) {
    // Conversion to integer drops the fraction: a w0 of 401 at rx 1.5 gives 601.
    vx::Geom g{vx::pyInt(mul(self.attr("x0"), rx)), vx::pyInt(mul(self.attr("y0"), ry)),
               vx::pyInt(mul(self.attr("w0"), rx)), vx::pyInt(mul(self.attr("h0"), ry))};
    // Stored before redraw, because drawBackGround lays everything out from w and h.
    self.attr("w") = g.w;
    self.attr("h") = g.h;
    vx::place(self.attr("ax"), g);
    redraw(self);
}

}  // namespace
}  // namespace vx::plotfast

VX_DEFINE(vexaControlls, QvPlotFast) {
    using namespace vx::plotfast;
    vx::Params ev = {"self", "event"};
    // The code above reaches several of these methods through self by name, and the arrows and the
    // double click are given theirs as strings, so a rename here has to be made there too. For the
    // edges, a positive step moves inwards: rightDown1 raises xmin and leftDown2 lowers xmax,
    // while leftDown1 and rightDown2 undo them.
    m.cls("QvPlotFast")
        .def("__init__", init,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"cb1", "#003355"},
              {"cb2", "#000000"},
              {"cf1", "#ffffff"},
              {"cf2", "#006677"},
              {"cf3", "#ffff00"},
              {"fsize", 12},
              {"xlow", 0},
              {"xhigh", 0.05},
              {"ylow", -1},
              {"yhigh", 1},
              vx::P("dx", 0).number(),  // the first call's step: 0 with no data
              {"yarray", 0},
              {"rx", 1},
              {"ry", 1}})
        .def("getStr", getStr, {"self", vx::P("v").real(), vx::P("dec").number()})
        .def("setInner", setInner, ev)
        .def("delBack", delBack, {"self"})
        .def("drawBackGround", drawBackGround, {"self"})
        .def("resetDown", resetDown, ev, vx::COUNT)
        .def("upDown", zoom<true>, ev, vx::COUNT)
        .def("downDown", zoom<false>, ev, vx::COUNT)
        .def("leftDown1", edge<true, -5>, ev, vx::COUNT)
        .def("rightDown1", edge<true, 5>, ev, vx::COUNT)
        .def("leftDown2", edge<false, 5>, ev, vx::COUNT)
        .def("rightDown2", edge<false, -5>, ev, vx::COUNT)
        // x as given, a mask kept: the setters check it themselves (plotargs::samples)
        // dx a step above 0 unless x is the integer 0 (checkSetX)
        .def("setValue2DX", setValue2DX, {"self", vx::P("dx").real(), "x"}, vx::nogil(vx::kNoGilSize, vx::SHOW))
        .check("setValue2DX", checkSetX)
        .def("setValue2D", setValue2D, {"self", "t", "x"}, vx::nogil(vx::kNoGilSize, vx::SHOW))
        .check("setValue2D", checkSet)
        .def("resize", resize, {"self", "rx", "ry"})
        .make();
}
