// Bar, pie, polar, 3-D, surface and contour chart operations of both control modules (charts3.h).
#include "charts3.h"
#include "view.h"

#include "QvPlotBlit.h"
#include "bars.h"
#include "fontfamily.h"
#include "ownlook.h"
#include "panels/args.h"
#include "plotargs.h"
#include "redraw.h"

#include "../core/convert.h"

#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>

using namespace pybind11::literals;

namespace vx::charts {

namespace args = vx::panels::args;

namespace {

bool doubleClick(py::handle event) { return eq(event.attr("dblclick"), py::bool_(true)); }

// Stores x, y, z; true when x holds no data (an int).
bool storeXYZ(py::handle self, py::handle x, py::handle y, py::handle z) {
    self.attr("x") = x;
    self.attr("y") = y;
    self.attr("z") = z;
    return isInt(x);
}

// The drawn arrays of a data set: x, y and z as data() gives them.  The 3-D
// axes drop a mask where they broadcast or project, and draw NaN as a gap:
// there a masked value becomes NaN (gaps).
struct Xyz {
    py::object x, y, z;
};
Xyz drawn(const std::string& where, py::handle x, py::handle y, py::handle z, bool gaps = true) {
    auto as = gaps ? args::gapsAsNaN : args::data;
    auto fit = [&](const char* arg, py::handle v) {
        py::object a = as(where, arg, v);
        // the 3-D projection fails on long double: drawn as the float64 it stands for
        if (eq(a.attr("dtype").attr("kind"), py::str("f")) && gt(a.attr("dtype").attr("itemsize"), py::int_(8)))
            a = a.attr("astype")("float64");
        return plotargs::fits(where, arg, v, a);
    };
    return {fit("x", x), fit("y", y), fit("z", z)};
}

// The stored x, y, z.
Xyz stored(py::handle self) { return {self.attr("x"), self.attr("y"), self.attr("z")}; }

// plot_surface's data: z of two dimensions, x and y broadcasting with it to
// two dimensions (ValueError, as matplotlib).
Xyz surfaceGrid(const std::string& where, py::handle x, py::handle y, py::handle z) {
    Xyz d = drawn(where, x, y, z);
    args::Dims all = args::shape(d.z);
    if (all.size() != 2) wrongArgument(PyExc_ValueError, where, "z", "a 2-D array", z);
    for (auto [n, v, a] : {std::tuple<const char*, py::handle, py::handle>{"x", x, d.x}, {"y", y, d.y}})
        if (!args::broadcast(args::shape(a), all, all) || all.size() != 2)
            wrongArgument(PyExc_ValueError, where, n, "an array that broadcasts with z", v);
    return d;
}

// contourf's data: z of at least 2 x 2 values, x and y of its shape, or 1-D
// of its columns (x) and rows (y) (TypeError, as matplotlib).
Xyz contourGrid(const std::string& where, py::handle x, py::handle y, py::handle z) {
    Xyz d = drawn(where, x, y, z, false);  // contourf keeps a mask
    args::Dims zs = args::shape(d.z), xs = args::shape(d.x), ys = args::shape(d.y);
    if (zs.size() != 2 || zs[0] < 2 || zs[1] < 2)
        wrongArgument(PyExc_TypeError, where, "z", "a 2-D array of at least 2 x 2 values", z);
    bool flat = xs == args::Dims{zs[1]};
    if (!flat && xs != zs) wrongArgument(PyExc_TypeError, where, "x", "of z's shape or 1-D of z's column count", x);
    if (flat ? ys != args::Dims{zs[0]} : ys != zs)
        wrongArgument(PyExc_TypeError, where, "y", flat ? "1-D of z's row count (as x)" : "of z's shape (as x)", y);
    return d;
}

}  // namespace

py::object barSetInner(Call& call, py::handle self, py::handle event) {
    if (!doubleClick(event)) return py::int_(0);
    py::object plt = call.g("plt");
    plt.attr("bar")(self.attr("t"), self.attr("x"));
    plt.attr("grid")();
    plt.attr("show")();
    return none();
}

void pieFonts(const Call& call) {
    py::object rc = call.g("mpl").attr("rcParams");
    py::list fonts;
    fonts.append(installedFamily("FangSong"));
    rc["font.sans-serif"] = fonts;
    rc["axes.unicode_minus"] = false;
}

py::object pieSetInner(Call& call, py::handle self, py::handle event) {
    if (!doubleClick(event)) return py::int_(0);
    py::object plt = call.g("plt");
    plt.attr("pie")(self.attr("x"), "labels"_a = self.attr("t"));
    plt.attr("show")();
    return none();
}

void pieSetValue2DStringSingle(py::handle self, py::handle t, py::handle x) {
    self.attr("t") = t;
    self.attr("x") = x;
    if (isInt(x)) return;
    py::object ax = self.attr("ax");
    ax.attr("clear")();
    ax.attr("set_title")(self.attr("title"));
    ax.attr("pie")(self.attr("x"), "labels"_a = self.attr("t"));
    ax.attr("grid")();
    redraw(self);
}

py::object polarSetInner(Call& call, py::handle self, py::handle event) {
    if (!doubleClick(event)) return py::int_(0);
    py::object plt = call.g("plt");
    plt.attr("polar")(self.attr("t"), self.attr("x"));
    // Counted with len: added curves may differ in length.
    py::object tt = self.attr("tt"), xx = self.attr("xx");
    size_t n = py::len(tt);
    for (size_t i = 0; i < n; ++i) plt.attr("polar")(tt[py::int_(i)], xx[py::int_(i)]);
    plt.attr("show")();
    return none();
}

namespace {

// What the polar chart's full redraw draws with: title, colours.
py::object polarLook(py::handle self) {
    return py::make_tuple(self.attr("title"), self.attr("cf1"), self.attr("cf2"), self.attr("cf3"));
}

// The polar state the full redraw's clearing sets: the origin following the
// inner radius, the angle's offset and direction as made, the whole circle.
bool asCleared(py::handle ax) {
    py::object origin = vx::getattr(ax, "_originViewLim", py::none());
    if (origin.is_none() || !vx::getattr(origin, "locked_y0", py::int_(0)).is_none()) return false;
    return eq(ax.attr("get_theta_offset")(), vx::getattr(ax, "_default_theta_offset", py::none())) &&
           eq(ax.attr("get_theta_direction")(), vx::getattr(ax, "_default_theta_direction", py::none())) &&
           eq(ax.attr("get_xlim")(), py::make_tuple(0.0, 2 * M_PI));
}

// Whether setValue2D may put (t, x) into the chart's own curve: the polar
// axes hold only that curve as its last full redraw left them (same title,
// colours and look), and nothing else in the figure changed since it was
// drawn but what the chart's own calls pending a showing did.  Nothing is
// touched.
bool polarReusable(py::handle self, py::handle t, py::handle x) {
    py::object ax = self.attr("ax");
    py::list lines = ax.attr("lines");
    if (py::len(lines) != 1 || !bareAxes(ax, {"lines"}) || !plotargs::plainFinite(t, x) || !asCleared(ax)) return false;
    py::object line = lines[0];
    py::object made = vx::getattr(line, "_vexa_made", py::none());
    if (made.is_none() || !eq(made, polarLook(self))) return false;
    py::object title = ax.attr("title");
    if (!eq(title.attr("get_text")(), made[py::int_(0)]) || !eq(title.attr("get_color")(), made[py::int_(1)]))
        return false;
    if (!viewMarked(self) && blit::changed(self.attr("fig"))) return false;
    return own::unchanged(ax, py::make_tuple(line));
}

// The polar chart shown after its calls: the view (the automatic radius of
// every curve shown; the angle stays as the axes were made) made once, then
// the chart's own curve alone drawn over the kept background where the axes
// hold only it (vx::blit; whole where anything else changed), else the
// figure drawn whole.
void polarViewed(py::handle self) {
    std::optional<ViewMark> m = viewMarked(self);
    if (!m) return;
    py::object ax = self.attr("ax");
    dropScaling(ax);  // no scaling left for the drawing to do again
    ax.attr("relim")();
    ax.attr("autoscale_view")();
    viewMade(self);
    if (m->remade)  // axes made anew: their look kept; else ticks as a plain redraw's
        own::keep(ax, py::tuple(py::list(ax.attr("lines"))));
    else if (m->call)
        own::freshTicks(ax);
}

void polarShown(py::handle self) {
    std::optional<ViewMark> m = takeView(self);
    if (!m) return;
    py::object ax = self.attr("ax");
    py::list lines = ax.attr("lines");
    py::object made = py::len(lines) == 1 ? vx::getattr(lines[0], "_vexa_made", py::none()) : py::none();
    if (!m->call || made.is_none()) {
        redraw(self);
        return;
    }
    py::tuple line = py::make_tuple(lines[0]);
    blit::showAll(*m->call, self, ax, line, made, m->dirty || m->rebuilt);
}

}  // namespace

void polarSetValue2D(const Call& call, py::handle self, py::handle t, py::handle x) {
    self.attr("t") = t;
    self.attr("x") = x;
    if (isInt(x)) return;
    bool reuse = polarReusable(self, t, x);
    markView(call, self, !reuse);
    py::object ax = self.attr("ax");
    if (reuse) {  // the new data into the drawn curve
        py::object line = py::list(ax.attr("lines"))[0];
        line.attr("set_data")(t, x);
        if (blit::grid(ax, self.attr("cf2"))) {
            markView(call, self, true);
            own::keep(ax, py::make_tuple(line));
        }
    } else {
        dropScaling(ax);  // no scaling asked for by an earlier call made from the curves cleared away
        clearAxes(ax);
        ax.attr("set_title")(self.attr("title"), "color"_a = self.attr("cf1"));
        py::list drawn = ax.attr("plot")(t, x, self.attr("cf3"));
        ax.attr("grid")("color"_a = self.attr("cf2"), "linestyle"_a = "-.", "linewidth"_a = 0.5);
        if (py::len(drawn) == 1) drawn[0].attr("_vexa_made") = polarLook(self);
    }
    self.attr("tt") = py::list();
    self.attr("xx") = py::list();
    show<polarViewed, polarShown>(self);
}

void polarAddValue2D(const Call& call, py::handle self, py::handle t, py::handle x) {
    py::object ax = self.attr("ax");
    // on axes with no data yet the first curve makes them as setValue2D would (title, grid)
    bool first = isInt(self.attr("x")) && py::len(ax.attr("lines")) == 0;
    markView(call, self, first);
    if (first) {
        dropScaling(ax);
        clearAxes(ax);
        ax.attr("set_title")(self.attr("title"), "color"_a = self.attr("cf1"));
    }
    ax.attr("plot")(t, x, self.attr("cf3"));
    if (first) ax.attr("grid")("color"_a = self.attr("cf2"), "linestyle"_a = "-.", "linewidth"_a = 0.5);
    self.attr("tt").attr("append")(t);
    self.attr("xx").attr("append")(x);
    show<polarViewed, polarShown>(self);
}

Set3D check3D(const std::string& where, py::handle x, py::handle y, py::handle z, py::handle c, py::handle s) {
    int style = -1;
    for (int n = 0; n < 3 && style < 0; ++n)
        if (eq(s, py::int_(n))) style = n;
    Set3D d{py::reinterpret_borrow<py::object>(x), py::reinterpret_borrow<py::object>(y),
            py::reinterpret_borrow<py::object>(z), py::reinterpret_borrow<py::object>(c), style};
    if (style < 0) return d;
    Xyz a = drawn(where, x, y, z);
    args::Dims xs = args::shape(a.x), zs = args::shape(a.z), all;
    if (style < 2) {     // a line, or stems with their markers drawn as one
        if (style == 1)  // stems of one value each: a column counts as a row
            for (auto [n, v, b] :
                 {std::tuple<const char*, py::handle, py::object*>{"x", x, &a.x}, {"y", y, &a.y}, {"z", z, &a.z}}) {
                args::Dims bs = args::shape(*b);
                if (bs.size() == 2 && bs[1] == 1) *b = b->attr("ravel")();
                if (bs.size() < 1 || bs.size() > 2 || (bs.size() == 2 && bs[1] != 1) || bs[0] < 1)
                    wrongArgument(PyExc_ValueError, where, n, "an array of at least one value, in one column", v);
            }
        else  // one line: numbers or arrays of one dimension (a column counts as a row)
            for (auto [n, v, b] :
                 {std::tuple<const char*, py::handle, py::object*>{"x", x, &a.x}, {"y", y, &a.y}, {"z", z, &a.z}}) {
                args::Dims bs = args::shape(*b);
                if (bs.size() == 2 && bs[1] == 1) *b = b->attr("ravel")();
                if (bs.size() > 2 || (bs.size() == 2 && bs[1] != 1))
                    wrongArgument(PyExc_ValueError, where, n, "a number or an array of one dimension (one line)", v);
            }
        xs = args::shape(a.x);
        zs = args::shape(a.z);
        args::sameLength(where, "x", a.x, "y", a.y);
        if (!args::broadcast(zs, xs, all) || all != xs)
            wrongArgument(PyExc_ValueError, where, "z", "a number or of x's shape", z);
        if (style == 0)
            args::colour(where, "c", c);
        else
            args::lineFormat(where, "c", c);
    } else {
        auto size = [](py::handle b) { return args::Dims{b.attr("size").cast<Py_ssize_t>()}; };
        if (!args::broadcast(size(a.x), size(a.y), all)) args::sameSize(where, "x", a.x, "y", a.y);
        if (!args::broadcast(all, size(a.z), all)) args::sameSize(where, "x", a.x, "z", a.z);
    }
    d.x = a.x;
    d.y = a.y;
    d.z = a.z;
    return d;
}

void plot3DCheck(Call& call, py::handle, py::handle x, py::handle y, py::handle z, py::handle c, py::handle s) {
    if (!isInt(x)) check3D(call.qualname(), x, y, z, c, s);
}

void addValue3DCheck(Call& call, py::handle, py::handle x, py::handle y, py::handle z, py::handle c, py::handle s) {
    check3D(call.qualname(), x, y, z, c, s);
}

void draw3D(py::handle ax, const Set3D& d) {
    if (d.style == 0) {
        ax.attr("plot3D")(d.x, d.y, d.z, "color"_a = d.c);
    } else if (d.style == 1) {
        ax.attr("stem")(d.x, d.y, d.z, "markerfmt"_a = " ", "linefmt"_a = d.c);
    } else if (d.style == 2) {
        ax.attr("scatter")(d.x, d.y, d.z);
    }
}

void plot3DState(py::handle self, py::handle cb1, py::handle cb2, py::handle cf1, py::handle cf2, py::handle xlow,
                 py::handle xhigh, py::handle ylow, py::handle yhigh, py::handle zlow, py::handle zhigh) {
    for (auto [n, v] : {std::pair<const char*, py::handle>{"cb1", cb1},
                        {"cb2", cb2},
                        {"cf1", cf1},
                        {"cf2", cf2},
                        {"xlow", xlow},
                        {"xhigh", xhigh},
                        {"ylow", ylow},
                        {"yhigh", yhigh},
                        {"zlow", zlow},
                        {"zhigh", zhigh}})
        self.attr(n) = v;
}

std::optional<Set3D> plot3DPrepare(const Call& call, py::handle self, py::handle x, py::handle y, py::handle z,
                                   py::handle c, py::handle s, const char* gridColour) {
    std::optional<Set3D> d;
    if (!isInt(x)) d = check3D(call.qualname(), x, y, z, c, s);
    self.attr("x") = x;
    self.attr("y") = y;
    self.attr("z") = z;
    self.attr("xx") = py::list();
    self.attr("yy") = py::list();
    self.attr("zz") = py::list();
    if (!d) return d;
    py::object ax = self.attr("ax");
    vx::charts::clearAxes3D(ax);
    const char* limits[][3] = {
        {"xlow", "xhigh", "set_xlim"}, {"ylow", "yhigh", "set_ylim"}, {"zlow", "zhigh", "set_zlim"}};
    for (auto& l : limits) {
        py::object lo = self.attr(l[0]), hi = self.attr(l[1]);
        if (cmp(lo, hi, Py_NE)) ax.attr(l[2])(lo, hi);
    }
    ax.attr("set_facecolor")(self.attr("cb1"));
    ax.attr("tick_params")("colors"_a = self.attr("cf1"));
    ax.attr("grid")("off");  // a true value: the grid stays
    py::object cf2 = self.attr("cf2");
    for (const char* a : {"xaxis", "yaxis", "zaxis"}) {
        py::object grid = ax.attr(a).attr("_axinfo")["grid"];
        grid["linewidth"] = 0.25;
        if (std::strchr(gridColour, a[0])) grid["color"] = cf2;
    }
    if (cmp(self.attr("rate"), py::int_(0), Py_NE)) {
        py::object fig = self.attr("fig");
        fig.attr("subplots_adjust")("top"_a = 1.3, "bottom"_a = -0.2, "right"_a = 1.1, "left"_a = -0.15);
        fig.attr("gca")().attr("set_box_aspect")(
            py::make_tuple(div(self.attr("w"), self.attr("h")), py::int_(1), py::float_(0.7)));
    }
    return d;
}

namespace {

// A stored data set drawn as a line in the pop-up, from the arrays the chart
// drew (drawn(): a masked value or None a gap), one-column arrays as rows;
// the no-data int as stored.
void popupLine(const std::string& where, py::handle ax, py::handle x, py::handle y, py::handle z) {
    if (isInt(x)) {
        ax.attr("plot3D")(x, y, z);
        return;
    }
    Xyz d = drawn(where, x, y, z);
    for (py::object* a : {&d.x, &d.y, &d.z}) {
        args::Dims s = args::shape(*a);
        if (s.size() == 2 && s[1] == 1) *a = a->attr("ravel")();
    }
    ax.attr("plot3D")(d.x, d.y, d.z);
}

}  // namespace

py::object plot3DSetInner(Call& call, py::handle self, py::handle event) {
    if (!doubleClick(event)) return py::int_(0);
    py::object plt = call.g("plt");
    plt.attr("figure")();
    py::object ax = plt.attr("axes")("projection"_a = "3d");
    const std::string& where = call.qualname();
    popupLine(where, ax, self.attr("x"), self.attr("y"), self.attr("z"));
    // Counted with len: added data sets may differ in length.
    py::object xx = self.attr("xx"), yy = self.attr("yy"), zz = self.attr("zz");
    size_t n = py::len(xx);
    for (size_t i = 0; i < n; ++i) {
        py::int_ k(i);
        popupLine(where, ax, xx[k], yy[k], zz[k]);
    }
    plt.attr("show")();
    return none();
}

void plot3DAddValue3D(Call& call, py::handle self, py::handle x, py::handle y, py::handle z, py::handle c,
                      py::handle s) {
    Set3D d = check3D(call.qualname(), x, y, z, c, s);
    draw3D(self.attr("ax"), d);
    self.attr("xx").attr("append")(x);
    self.attr("yy").attr("append")(y);
    self.attr("zz").attr("append")(z);
    redraw(self);
}

void surfaceCheck(Call& call, py::handle, py::handle x, py::handle y, py::handle z) {
    if (!isInt(x)) surfaceGrid(call.qualname(), x, y, z);
}

void surfaceSetValue3D(Call& call, py::handle self, py::handle x, py::handle y, py::handle z) {
    Xyz d;
    if (!isInt(x)) d = surfaceGrid(call.qualname(), x, y, z);
    if (storeXYZ(self, x, y, z)) return;
    py::object fig = self.attr("fig");
    fig.attr("clear")();
    fig.attr("tight_layout")("pad"_a = 0);
    // The axes made in the chart's own figure, whatever figure pyplot holds current.
    py::object ax = fig.attr("add_subplot")("projection"_a = "3d");
    self.attr("ax") = ax;
    fig.attr("subplots_adjust")("top"_a = 1.3, "bottom"_a = -0.2, "right"_a = 1.1, "left"_a = -0.15);
    fig.attr("gca")().attr("set_box_aspect")(
        py::make_tuple(div(self.attr("w"), self.attr("h")), py::int_(1), py::float_(0.7)));
    py::object surf = ax.attr("plot_surface")(d.x, d.y, d.z, "cmap"_a = call.g("cm").attr("coolwarm"));
    fig.attr("colorbar")(surf, "shrink"_a = 0.7, "ax"_a = ax);
    ax.attr("set_title")(self.attr("title"));
    redraw(self);
}

py::object surfaceSetInner(Call& call, py::handle self, py::handle event) {
    if (!doubleClick(event)) return py::int_(0);
    py::object plt = call.g("plt");
    py::object fig = plt.attr("figure")();
    py::object ax = plt.attr("axes")("projection"_a = "3d");
    Xyz d = stored(self);
    if (!isInt(d.x)) d = surfaceGrid(call.qualname(), d.x, d.y, d.z);  // the arrays the chart drew
    py::object surf = ax.attr("plot_surface")(d.x, d.y, d.z, "cmap"_a = call.g("cm").attr("coolwarm"));
    fig.attr("colorbar")(surf, "shrink"_a = 0.7);
    plt.attr("show")();
    return none();
}

void contourCheck(Call& call, py::handle, py::handle x, py::handle y, py::handle z) {
    if (!isInt(x)) contourGrid(call.qualname(), x, y, z);
}

void contourSetValue3D(Call& call, py::handle self, py::handle x, py::handle y, py::handle z) {
    Xyz d;
    if (!isInt(x)) d = contourGrid(call.qualname(), x, y, z);
    if (storeXYZ(self, x, y, z)) return;
    py::object fig = self.attr("fig");
    fig.attr("clear")();
    // The axes made in the chart's own figure, whatever figure pyplot holds current.
    py::object ax = fig.attr("add_subplot")();
    py::object cp = ax.attr("contourf")(d.x, d.y, d.z, self.attr("scale"), "cmap"_a = self.attr("color"));
    ax.attr("set_title")(self.attr("title"));
    fig.attr("colorbar")(cp, "ax"_a = ax);
    redraw(self);
}

py::object contourSetInner(Call& call, py::handle self, py::handle event) {
    if (!doubleClick(event)) return py::int_(0);
    py::object plt = call.g("plt");
    py::object fig = plt.attr("figure")();
    Xyz d = stored(self);
    if (!isInt(d.x)) d = contourGrid(call.qualname(), d.x, d.y, d.z);  // the arrays the chart drew
    py::object cp = plt.attr("contourf")(d.x, d.y, d.z, self.attr("scale"), "cmap"_a = self.attr("color"));
    fig.attr("colorbar")(cp);
    plt.attr("show")();
    return none();
}

}  // namespace vx::charts
