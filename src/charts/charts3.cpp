// Bar, pie, polar, 3-D, surface and contour chart operations of both control modules (charts3.h).
#include "charts3.h"

#include "redraw.h"

#include <cstring>
#include <utility>

using namespace pybind11::literals;

namespace vx::charts {

namespace {

bool doubleClick(py::handle event) { return eq(event.attr("dblclick"), py::bool_(true)); }

// Stores x, y, z; true when x holds no data (an int).
bool storeXYZ(py::handle self, py::handle x, py::handle y, py::handle z) {
    self.attr("x") = x;
    self.attr("y") = y;
    self.attr("z") = z;
    return isInt(x);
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
    fonts.append("FangSong");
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

void polarSetValue2D(py::handle self, py::handle t, py::handle x) {
    self.attr("t") = t;
    self.attr("x") = x;
    if (isInt(x)) return;
    py::object ax = self.attr("ax");
    ax.attr("clear")();
    ax.attr("set_title")(self.attr("title"), "color"_a = self.attr("cf1"));
    ax.attr("plot")(t, x, self.attr("cf3"));
    ax.attr("grid")("color"_a = self.attr("cf2"), "linestyle"_a = "-.", "linewidth"_a = 0.5);
    redraw(self);
    self.attr("tt") = py::list();
    self.attr("xx") = py::list();
}

void polarAddValue2D(py::handle self, py::handle t, py::handle x) {
    self.attr("ax").attr("plot")(t, x, self.attr("cf3"));
    redraw(self);
    self.attr("tt").attr("append")(t);
    self.attr("xx").attr("append")(x);
}

void draw3D(py::handle ax, py::handle x, py::handle y, py::handle z, py::handle c, py::handle s) {
    if (eq(s, py::int_(0))) {
        ax.attr("plot3D")(x, y, z, "color"_a = c);
    } else if (eq(s, py::int_(1))) {
        ax.attr("stem")(x, y, z, "markerfmt"_a = " ", "linefmt"_a = c);
    } else if (eq(s, py::int_(2))) {
        ax.attr("scatter")(x, y, z);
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

bool plot3DPrepare(py::handle self, py::handle x, py::handle y, py::handle z, const char* gridColour) {
    self.attr("x") = x;
    self.attr("y") = y;
    self.attr("z") = z;
    self.attr("xx") = py::list();
    self.attr("yy") = py::list();
    self.attr("zz") = py::list();
    if (isInt(x)) return false;
    py::object ax = self.attr("ax");
    ax.attr("clear")();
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
    return true;
}

py::object plot3DSetInner(Call& call, py::handle self, py::handle event) {
    if (!doubleClick(event)) return py::int_(0);
    py::object plt = call.g("plt");
    plt.attr("figure")();
    py::object ax = plt.attr("axes")("projection"_a = "3d");
    ax.attr("plot3D")(self.attr("x"), self.attr("y"), self.attr("z"));
    // Counted with len: added data sets may differ in length.
    py::object xx = self.attr("xx"), yy = self.attr("yy"), zz = self.attr("zz");
    size_t n = py::len(xx);
    for (size_t i = 0; i < n; ++i) {
        py::int_ k(i);
        ax.attr("plot3D")(xx[k], yy[k], zz[k]);
    }
    plt.attr("show")();
    return none();
}

void plot3DAddValue3D(py::handle self, py::handle x, py::handle y, py::handle z, py::handle c, py::handle s) {
    self.attr("xx").attr("append")(x);
    self.attr("yy").attr("append")(y);
    self.attr("zz").attr("append")(z);
    draw3D(self.attr("ax"), x, y, z, c, s);
    redraw(self);
}

void surfaceSetValue3D(Call& call, py::handle self, py::handle x, py::handle y, py::handle z) {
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
    py::object surf = ax.attr("plot_surface")(x, y, z, "cmap"_a = call.g("cm").attr("coolwarm"));
    fig.attr("colorbar")(surf, "shrink"_a = 0.7, "ax"_a = ax);
    ax.attr("set_title")(self.attr("title"));
    redraw(self);
}

py::object surfaceSetInner(Call& call, py::handle self, py::handle event) {
    if (!doubleClick(event)) return py::int_(0);
    py::object plt = call.g("plt");
    py::object fig = plt.attr("figure")();
    py::object ax = plt.attr("axes")("projection"_a = "3d");
    py::object surf = ax.attr("plot_surface")(self.attr("x"), self.attr("y"), self.attr("z"),
                                              "cmap"_a = call.g("cm").attr("coolwarm"));
    fig.attr("colorbar")(surf, "shrink"_a = 0.7);
    plt.attr("show")();
    return none();
}

void contourSetValue3D(py::handle self, py::handle x, py::handle y, py::handle z) {
    if (storeXYZ(self, x, y, z)) return;
    py::object fig = self.attr("fig");
    fig.attr("clear")();
    // The axes made in the chart's own figure, whatever figure pyplot holds current.
    py::object ax = fig.attr("add_subplot")();
    py::object cp = ax.attr("contourf")(x, y, z, self.attr("scale"), "cmap"_a = self.attr("color"));
    ax.attr("set_title")(self.attr("title"));
    fig.attr("colorbar")(cp, "ax"_a = ax);
    redraw(self);
}

py::object contourSetInner(Call& call, py::handle self, py::handle event) {
    if (!doubleClick(event)) return py::int_(0);
    py::object plt = call.g("plt");
    py::object fig = plt.attr("figure")();
    py::object cp = plt.attr("contourf")(self.attr("x"), self.attr("y"), self.attr("z"), self.attr("scale"),
                                         "cmap"_a = self.attr("color"));
    fig.attr("colorbar")(cp);
    plt.attr("show")();
    return none();
}

}  // namespace vx::charts
