// QvSubImages: N x M QLabel tiles with 5-pixel gaps, addressed row by row.
// Each tile shows its number until a picture is set on it; pilImage keeps the
// value last shown on each tile (None for a tile never set).
#include "../core/convert.h"
#include "../shared/grid.h"
#include "pixmap.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvSubImages {

namespace {

// Every tile placed in the grid rectangle g, then ww and hh stored.
void layout(handle self, const vx::Geom& g, bool label) {
    py::object N = self.attr("N"), M = self.attr("M");
    py::int_ gap(5), one(1);
    py::object ww = vx::qtcontrols::floorDiv(vx::sub(g.w, vx::mul(gap, vx::sub(M, one))), M);
    py::object hh = vx::qtcontrols::floorDiv(vx::sub(g.h, vx::mul(gap, vx::sub(N, one))), N);
    py::object ax = self.attr("ax");
    py::object sheet;
    if (label) sheet = vx::qt::fill("background-color : #xx; color: #ffffff;", {{"#xx", self.attr("bg")}});
    long n = long(vx::sizeAsInt(N, "QvSubImages: N")), m = long(vx::sizeAsInt(M, "QvSubImages: M")), k = 0;
    for (long i = 0; i < n; ++i)
        for (long j = 0; j < m; ++j, ++k) {
            py::object tile = ax[py::int_(k)];
            if (label) tile.attr("setText")(std::to_string(k));
            vx::qt::setGeometry(tile, vx::add(g.x0, vx::mul(py::int_(j), vx::add(ww, gap))),
                                vx::add(g.y0, vx::mul(py::int_(i), vx::add(hh, gap))), ww, hh);
            if (label) tile.attr("setStyleSheet")(sheet);
        }
    self.attr("ww") = ww;  // once every tile took its place
    self.attr("hh") = hh;
}

// Measured offscreen: 5000 tiles (70 x 70) are made and first shown in about a second.
constexpr long kMaxTiles = 5000;

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle N_,
          handle M_, handle rx, handle ry) {
    auto [N, M] = vx::checkGrid("QvSubImages", N_, M_, kMaxTiles, "tiles");
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    self.attr("bg") = cb;
    self.attr("win") = win;
    self.attr("N") = N;
    self.attr("M") = M;
    py::object KK = vx::mul(N, M);
    self.attr("KK") = KK;
    long kk = long(vx::sizeAsInt(KK, "QvSubImages: N x M"));
    py::list tiles, shown;
    for (long i = 0; i < kk; ++i) {
        tiles.append(k.make("QLabel"));
        shown.append(py::none());
    }
    self.attr("ax") = tiles;
    self.attr("pilImage") = shown;
    layout(self, k.g, true);
}

void show(handle self, handle k, handle pix, handle data) {
    py::object tile = self.attr("ax")[k];
    vx::qtcontrols::showPixmap(tile, pix);
    self.attr("pilImage")[k] = data;
}

void setValueImageK(vx::Call& c, handle self, handle k, handle data) {
    py::object tile = self.attr("ax")[k];  // a bad index raises before anything is shown
    py::object pix = vx::qtcontrols::asPixmap(c, data);
    if (pix) show(self, k, pix, data);
}

void setValueImgArrayK(vx::Call& c, handle self, handle k, handle data) {
    py::object tile = self.attr("ax")[k];
    show(self, k, vx::qtcontrols::arrayPixmap(c, data), data);
}

template <int K>
void setTile(vx::Call& c, handle self, handle data) {
    setValueImageK(c, self, py::int_(K), data);
}

py::object getValueImageK(handle self, handle k) { return self.attr("pilImage")[k]; }

void resize(handle self, handle rx, handle ry) { layout(self, vx::scaledGeometry(self, rx, ry), false); }

// The checks on the calling thread: the tile index as the body reads it, and
// the picture.
template <bool Array>
void checkTile(vx::Call& c, handle self, handle k, handle data) {
    vx::check(PyObject_GetItem(self.attr("ax").ptr(), k.ptr()));
    if (Array)
        vx::qtcontrols::checkRgbArray(data);
    else
        vx::qtcontrols::checkPixmap(c, data);
}

template <int K>
void checkTileK(vx::Call& c, handle self, handle data) {
    checkTile<false>(c, self, py::int_(K), data);
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvSubImages) {
    m.cls("QvSubImages")
        .def("__init__", init,
             {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("cb", "#dddddd").text(), vx::P("N", 2).any(), vx::P("M", 3).any(), vx::P("rx", 1).number(),
              vx::P("ry", 1).number()})
        .def("setValueImageK", setValueImageK, {"self", vx::P("k").whole(), vx::P("data").any()},
             vx::SHOW | vx::PER_PANEL)
        .check("setValueImageK", checkTile<false>)
        .def("setValueImgArrayK", setValueImgArrayK, {"self", vx::P("k").whole(), vx::P("data").any()},
             vx::SHOW | vx::PER_PANEL)
        .check("setValueImgArrayK", checkTile<true>)
        .def("setValueImage", setTile<0>, {"self", vx::P("data").any()}, vx::SHOW)
        .check("setValueImage", checkTileK<0>)
        .def("setValueImage1", setTile<1>, {"self", vx::P("data").any()}, vx::SHOW)
        .check("setValueImage1", checkTileK<1>)
        .def("setValueImage2", setTile<2>, {"self", vx::P("data").any()}, vx::SHOW)
        .check("setValueImage2", checkTileK<2>)
        .def("setValueImage3", setTile<3>, {"self", vx::P("data").any()}, vx::SHOW)
        .check("setValueImage3", checkTileK<3>)
        .def("getValueImageK", getValueImageK, {"self", "k"})
        .def("resize", resize, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .make();
}

}  // namespace unit_QvSubImages
