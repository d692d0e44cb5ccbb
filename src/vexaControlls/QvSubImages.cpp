// QvSubImages: N x M picture tiles with 5-pixel gaps, addressed row by row.
#include "standard.h"

using namespace pybind11::literals;

namespace {

py::object floorDiv(py::handle a, py::handle b) {
    PyObject* r = PyNumber_FloorDivide(a.ptr(), b.ptr());
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

// Tile size from the grid size, then every tile labelled and placed.
void layout(py::handle self, const vx::Geom& g) {
    py::object N = self.attr("N"), M = self.attr("M");
    py::int_ gap(5), one(1);
    py::object ww = floorDiv(vx::sub(g.w, vx::mul(gap, vx::sub(M, one))), M);
    py::object hh = floorDiv(vx::sub(g.h, vx::mul(gap, vx::sub(N, one))), N);
    self.attr("ww") = ww;
    self.attr("hh") = hh;
    long n = py::cast<long>(N), m = py::cast<long>(M), k = 0;
    py::object ax = self.attr("ax");
    for (long i = 0; i < n; ++i)
        for (long j = 0; j < m; ++j, ++k) {
            py::object tile = ax[py::int_(k)];
            tile.attr("configure")("text"_a = std::to_string(k));
            tile.attr("place")("x"_a = vx::add(g.x0, vx::mul(py::int_(j), vx::add(ww, gap))),
                               "y"_a = vx::add(g.y0, vx::mul(py::int_(i), vx::add(hh, gap))), "width"_a = ww,
                               "height"_a = hh);
        }
}

// Shows a picture in tile k; it is scaled before anything is stored.
void show(vx::Args& a, py::handle k, py::handle data) {
    py::handle self = a[0];
    py::object tile = self.attr("ax")[k];
    py::object scaled = data.attr("resize")(py::make_tuple(self.attr("ww"), self.attr("hh")));
    py::object img = a.g("ImageTk").attr("PhotoImage")("image"_a = scaled);
    self.attr("pilImage")[k] = data;
    self.attr("img")[k] = img;
    tile.attr("config")("image"_a = img);
}

py::object init(vx::Args& a) {
    py::handle self = a[0], win = a[1], cb = a[6], N = a[7], M = a[8];
    vx::Geom g = vx::storeGeometry(self, a[2], a[3], a[4], a[5], a[9], a[10]);
    self.attr("bg") = cb;
    self.attr("win") = win;
    self.attr("N") = N;
    self.attr("M") = M;
    py::object KK = vx::mul(N, M);
    self.attr("KK") = KK;
    long kk = py::cast<long>(KK);
    py::list tiles, pics, imgs;
    py::object Label = a.g("tk").attr("Label");
    for (long k = 0; k < kk; ++k) {
        tiles.append(Label(win, "bg"_a = cb));
        pics.append(py::none());
        imgs.append(py::none());
    }
    self.attr("ax") = tiles;
    self.attr("pilImage") = pics;
    self.attr("img") = imgs;
    layout(self, g);
    return vx::none();
}

py::object setValueImageK(vx::Args& a) {
    show(a, a[1], vxc::asPicture(a.call(), a[2]));
    return vx::none();
}

py::object setValueImgArrayK(vx::Args& a) {
    show(a, a[1], a.g("Image").attr("fromarray")(a[2]));
    return vx::none();
}

template <int K>
py::object setTile(vx::Args& a) {
    show(a, py::int_(K), vxc::asPicture(a.call(), a[1]));
    return vx::none();
}

// Lays the tiles out anew and scales every picture to the new tile size.
py::object resize(vx::Args& a) {
    py::handle self = a[0];
    layout(self, vx::scaledGeometry(self, a[1], a[2]));
    Py_ssize_t n = py::len(self.attr("pilImage"));
    for (Py_ssize_t k = 0; k < n; ++k) {
        py::object pic = self.attr("pilImage")[py::int_(k)];
        if (!pic.is_none()) show(a, py::int_(k), pic);
    }
    return vx::none();
}

}  // namespace

VX_DEFINE(vexaControlls, QvSubImages) {
    m.cls("QvSubImages")
        .def("__init__", init,
             {"self", "win", "x0", "y0", "w", "h", {"cb", "#dddddd"}, {"N", 2}, {"M", 3}, {"rx", 1}, {"ry", 1}})
        .def("setValueImgArrayK", setValueImgArrayK, {"self", "k", "data"})
        .def("setValueImageK", setValueImageK, {"self", "k", "data"})
        .def("setValueImage", setTile<0>, {"self", "data"}, vx::SHOW)
        .def("setValueImage1", setTile<1>, {"self", "data"}, vx::SHOW)
        .def("setValueImage2", setTile<2>, {"self", "data"}, vx::SHOW)
        .def("setValueImage3", setTile<3>, {"self", "data"}, vx::SHOW)
        .def("getValueImageK", [](vx::Args& a) { return vxc::at(a[0], "pilImage", a[1]); }, {"self", "k"})
        .def("resize", resize, {"self", "rx", "ry"})
        .make();
}
