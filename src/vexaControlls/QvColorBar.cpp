// QvColorBar: a colour key drawn as one canvas line per pixel row.  The map is
// looked up before anything changes, so an unknown name leaves the bar intact.
#include "standard.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvColorBar {

namespace {

// The map at i/N for i < N, channels truncated to 0..255.
py::list colours(const vx::Call& c, handle C, handle N) {
    py::object cmap = c.g("mpl").attr("colormaps")[C];
    Py_ssize_t n = py::len(vx::builtin("range")(N));
    py::list out;
    if (n == 0) return out;
    py::object np = c.g("np");
    py::object x = vx::div(np.attr("arange")(n), py::int_(n));
    py::list rgba = cmap(x).attr("tolist")();
    for (Py_ssize_t i = 0; i < n; ++i) {
        py::list col = rgba[i];
        long ch[3];
        for (int k = 0; k < 3; ++k) ch[k] = static_cast<long>(py::cast<double>(col[k]) * 255.0);
        out.append(vx::rgb(py::int_(ch[0]), py::int_(ch[1]), py::int_(ch[2])));
    }
    return out;
}

// What colours refuses, on the calling thread (ClassDef::check): an unknown
// map name or a count range() refuses never takes a pending map's place.
void needMap(const vx::Call& c, handle C, handle N) {
    py::object cmap = c.g("mpl").attr("colormaps")[C];  // an accessor looks up only when read
    vx::builtin("range")(N);
}

void deleteLines(handle canvas, const py::list& ids) {
    for (handle id : ids) canvas.attr("delete")(id);
}

// h lines from (x0, y0 + i) to (x0 + w, y0 + i), the last colour on top.
// When one cannot be made, those made are deleted again.
py::list lines(handle canvas, handle x0, handle y0, handle w, py::list cols) {
    py::list ids;
    py::object line = canvas.attr("create_line");
    Py_ssize_t h = py::len(cols);
    try {
        py::object x1 = vx::add(x0, w);
        for (Py_ssize_t i = 0; i < h; ++i) {
            py::object y = vx::add(y0, py::int_(i));
            ids.append(line(x0, y, x1, y, "width"_a = 1, "fill"_a = cols[h - i - 1]));
        }
    } catch (py::error_already_set&) {
        deleteLines(canvas, ids);
        throw;
    }
    return ids;
}

// The bar's new lines, made before the old ones go, take their place.
void replaceLines(handle self, const py::list& ids) {
    deleteLines(self.attr("ax"), self.attr("axx"));
    self.attr("axx") = ids;
}

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cc, handle rx,
          handle ry) {
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    self.attr("cc") = cc;
    py::list cols = colours(c, cc, k.g.h);
    k.widget(c.g("tk").attr("Canvas")(win, "highlightthickness"_a = 0)).place();
    self.attr("axx") = lines(k.ax, py::int_(0), py::int_(0), k.g.w, cols);
}

py::object rgb(handle, handle r, handle g, handle b) { return vx::rgb(r, g, b); }

py::object getColorMap(vx::Call& c, handle, handle C, handle N) { return colours(c, C, N); }

py::object drawColorRect(vx::Call& c, handle self, handle x0, handle y0, handle w, handle h, handle cc) {
    vx::tk::checkSize(w, h);  // one line per pixel row: a size X makes bounds their count
    py::list cols = colours(c, cc, h);
    return lines(self.attr("ax"), x0, y0, w, cols);
}

// The bar is placed first (Tk refuses a bad geometry there, before any
// line is made), then its lines are made; the geometry is stored last.
void reDraw(vx::Call& c, handle self, handle x0, handle y0, handle w, handle h) {
    py::list cols = colours(c, self.attr("cc"), h);
    auto own = [](handle o) { return py::reinterpret_borrow<py::object>(o); };
    vx::Geom g{own(x0), own(y0), own(w), own(h)};
    py::object ax = self.attr("ax");
    vx::place(ax, g);
    py::list ids;
    try {
        ids = lines(ax, py::int_(0), py::int_(0), g.w, cols);
    } catch (py::error_already_set&) {
        vx::place(ax, vx::Geom{self.attr("x0"), self.attr("y0"), self.attr("w"), self.attr("h")});
        throw;
    }
    replaceLines(self, ids);
    self.attr("x0") = g.x0;
    self.attr("y0") = g.y0;
    self.attr("w") = g.w;
    self.attr("h") = g.h;
}

void changeMap(vx::Call& c, handle self, handle cc) {
    py::list cols = colours(c, cc, self.attr("h"));
    replaceLines(self, lines(self.attr("ax"), py::int_(0), py::int_(0), self.attr("w"), cols));
    self.attr("cc") = cc;
}

py::object checkMap(vx::Call& c, handle self, handle cc) {
    needMap(c, cc, self.attr("h"));
    return py::bool_(true);
}

py::object checkRedraw(vx::Call& c, handle self, handle, handle, handle w, handle h) {
    vx::tk::checkSize(w, h);  // one line per pixel row: a size X makes bounds their count
    needMap(c, self.attr("cc"), h);
    return py::bool_(true);
}

}  // namespace

VX_DEFINE(vexaControlls, QvColorBar) {
    m.cls("QvColorBar")
        .def("__init__", init, {"self", "win", "x0", "y0", "w", "h", vx::P("cc").any(), {"rx", 1}, {"ry", 1}})
        .def("rgb", rgb, {"self", vx::P("r").size(0, 255), vx::P("g").size(0, 255), vx::P("b").size(0, 255)})
        .def("getColorMap", getColorMap, {"self", vx::P("C").any(), vx::P("N").number()})
        .def("drawColorRect", drawColorRect, {"self", "x0", "y0", "w", "h", vx::P("cc").any()})
        .def("reDraw", reDraw, {"self", "x0", "y0", vx::P("w").size(0), vx::P("h").size(0)}, vx::SHOW)
        .check("reDraw", checkRedraw)
        .def("changeMap", changeMap, {"self", vx::P("cc").any()}, vx::SHOW)
        .check("changeMap", checkMap)
        .make();
}

}  // namespace unit_QvColorBar
