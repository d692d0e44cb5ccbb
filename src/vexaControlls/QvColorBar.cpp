// QvColorBar: a colour key drawn as one canvas line per pixel row.  The map is
// looked up before anything changes, so an unknown name leaves the bar intact.
#include "standard.h"

#include <vector>

using namespace pybind11::literals;

namespace {

// The map at i/N for i < N, channels truncated to 0..255.
py::list colours(vx::Args& a, py::handle C, py::handle N) {
    py::object cmap = a.g("mpl").attr("colormaps")[C];
    Py_ssize_t n = py::len(vx::builtin("range")(N));
    py::list out;
    if (n == 0) return out;
    py::object np = a.g("np");
    py::object x = vx::div(np.attr("arange")(n), py::int_(n));
    py::list rgba = cmap(x).attr("tolist")();
    for (Py_ssize_t i = 0; i < n; ++i) {
        py::list c = rgba[i];
        long ch[3];
        for (int k = 0; k < 3; ++k) ch[k] = static_cast<long>(py::cast<double>(c[k]) * 255.0);
        out.append(vx::rgb(py::int_(ch[0]), py::int_(ch[1]), py::int_(ch[2])));
    }
    return out;
}

// h lines from (x0, y0 + i) to (x0 + w, y0 + i), the last colour on top.
py::list lines(py::handle canvas, py::handle x0, py::handle y0, py::handle w, py::list cols) {
    py::list ids;
    py::object line = canvas.attr("create_line");
    Py_ssize_t h = py::len(cols);
    py::object x1 = vx::add(x0, w);
    for (Py_ssize_t i = 0; i < h; ++i) {
        py::object y = vx::add(y0, py::int_(i));
        ids.append(line(x0, y, x1, y, "width"_a = 1, "fill"_a = cols[h - i - 1]));
    }
    return ids;
}

void replaceLines(py::handle self, py::handle w, py::list cols) {
    py::object ax = self.attr("ax");
    for (py::handle id : py::list(self.attr("axx"))) ax.attr("delete")(id);
    self.attr("axx") = lines(ax, py::int_(0), py::int_(0), w, cols);
}

py::object init(vx::Args& a) {
    py::handle self = a[0], win = a[1], cc = a[6];
    vx::Geom g = vx::storeGeometry(self, a[2], a[3], a[4], a[5], a[7], a[8]);
    self.attr("cc") = cc;
    py::list cols = colours(a, cc, g.h);
    py::object ax = a.g("tk").attr("Canvas")(win, "highlightthickness"_a = 0);
    self.attr("ax") = ax;
    vx::place(ax, g);
    self.attr("axx") = lines(ax, py::int_(0), py::int_(0), g.w, cols);
    return vx::none();
}

py::object reDraw(vx::Args& a) {
    py::handle self = a[0];
    py::list cols = colours(a, self.attr("cc"), a[4]);
    vx::Geom g{py::reinterpret_borrow<py::object>(a[1]), py::reinterpret_borrow<py::object>(a[2]),
               py::reinterpret_borrow<py::object>(a[3]), py::reinterpret_borrow<py::object>(a[4])};
    self.attr("x0") = g.x0;
    self.attr("y0") = g.y0;
    self.attr("w") = g.w;
    self.attr("h") = g.h;
    vx::place(self.attr("ax"), g);
    replaceLines(self, g.w, cols);
    return vx::none();
}

py::object changeMap(vx::Args& a) {
    py::handle self = a[0];
    py::list cols = colours(a, a[1], self.attr("h"));
    self.attr("cc") = a[1];
    replaceLines(self, self.attr("w"), cols);
    return vx::none();
}

}  // namespace

VX_DEFINE(vexaControlls, QvColorBar) {
    m.cls("QvColorBar")
        .def("__init__", init, {"self", "win", "x0", "y0", "w", "h", "cc", {"rx", 1}, {"ry", 1}})
        .def("rgb", [](vx::Args& a) { return vx::rgb(a[1], a[2], a[3]); }, {"self", "r", "g", "b"})
        .def("getColorMap", [](vx::Args& a) -> py::object { return colours(a, a[1], a[2]); }, {"self", "C", "N"})
        .def("drawColorRect",
             [](vx::Args& a) -> py::object {
                 py::list cols = colours(a, a[5], a[4]);
                 return lines(a[0].attr("ax"), a[1], a[2], a[3], cols);
             },
             {"self", "x0", "y0", "w", "h", "cc"})
        .def("reDraw", reDraw, {"self", "x0", "y0", "w", "h"})
        .def("changeMap", changeMap, {"self", "cc"})
        .make();
}
