// QvSubImages: N x M picture tiles with 5-pixel gaps, addressed row by row.
#include <optional>
#include <vector>

#include "../shared/grid.h"
#include "standard.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvSubImages {

namespace {

struct Tiles {
    py::object ww, hh;
};

// Tile size from the grid size.
Tiles tileSize(handle self, const vx::Geom& g) {
    py::object N = self.attr("N"), M = self.attr("M");
    py::int_ gap(5), one(1);
    return {vx::tkcontrols::floorDiv(vx::sub(g.w, vx::mul(gap, vx::sub(M, one))), M),
            vx::tkcontrols::floorDiv(vx::sub(g.h, vx::mul(gap, vx::sub(N, one))), N)};
}

// Every tile labelled and placed at that size.
void layout(handle self, const vx::Geom& g, const Tiles& t) {
    py::object N = self.attr("N"), M = self.attr("M");
    py::int_ gap(5);
    const py::object &ww = t.ww, &hh = t.hh;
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

// The scaled picture p of data shown in tile k.
void put(handle self, handle tile, handle k, handle data, const vx::tkcontrols::Photo& p) {
    self.attr("pilImage")[k] = data;
    self.attr("img")[k] = p.img;
    tile.attr("config")("image"_a = p.img);
}

// Shows a picture in tile k; it is scaled before anything is stored.
void show(const vx::Call& c, handle self, handle k, handle data) {
    py::object tile = self.attr("ax")[k];
    put(self, tile, k, data, vx::tkcontrols::scaledPhoto(c, data, self.attr("ww"), self.attr("hh"), false));
}

// Measured under Xvfb: 50 x 50 tiles are made and first shown in about a second.
constexpr long kMaxTiles = 2500;

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle N_,
          handle M_, handle rx, handle ry) {
    auto [N, M] = vx::checkGrid("QvSubImages", N_, M_, kMaxTiles, "tiles");
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    k.colours(cb).keepWin();
    self.attr("N") = N;
    self.attr("M") = M;
    py::object KK = vx::mul(N, M);
    self.attr("KK") = KK;
    long kk = py::cast<long>(KK);
    py::list tiles, pics, imgs;
    py::object Label = c.g("tk").attr("Label");
    for (long i = 0; i < kk; ++i) {
        tiles.append(Label(win, "bg"_a = cb));
        pics.append(py::none());
        imgs.append(py::none());
    }
    k.widget(tiles);
    self.attr("pilImage") = pics;
    self.attr("img") = imgs;
    layout(self, k.g, tileSize(self, k.g));
}

void setValueImageK(vx::Call& c, handle self, handle k, handle data) {
    show(c, self, k, vx::tkcontrols::asPicture(c, data));
}

void setValueImgArrayK(vx::Call& c, handle self, handle k, handle data) {
    show(c, self, k, c.g("Image").attr("fromarray")(data));
}

template <int K>
void setTile(vx::Call& c, handle self, handle data) {
    show(c, self, py::int_(K), vx::tkcontrols::asPicture(c, data));
}

py::object getValueImageK(handle self, handle k) { return vx::tkcontrols::at(self, "pilImage", k); }

// Lays the tiles out anew and scales every picture to the new tile size,
// the pictures first: a size they cannot take changes nothing.
void resize(vx::Call& c, handle self, handle rx, handle ry) {
    vx::Geom g = vx::scaledGeometry(self, rx, ry);
    Tiles t = tileSize(self, g);
    py::list pics(self.attr("pilImage"));
    std::vector<std::optional<vx::tkcontrols::Photo>> scaled(pics.size());
    for (size_t k = 0; k < pics.size(); ++k)
        if (!pics[k].is_none()) scaled[k] = vx::tkcontrols::scaledPhoto(c, pics[k], t.ww, t.hh, false);
    layout(self, g, t);
    for (size_t k = 0; k < pics.size(); ++k)
        if (scaled[k]) put(self, self.attr("ax")[py::int_(k)], py::int_(k), pics[k], *scaled[k]);
}

// The checks on the calling thread: the tile index and the picture, scaled as
// the body would.
template <bool FromArray>
py::object checkTile(vx::Call& c, handle self, handle k, handle data) {
    py::object tile = self.attr("ax")[k];  // the index, as the body reads it
    vx::tkcontrols::shownAt(c, "data", vx::tkcontrols::pictureOf(c, "data", data, FromArray), self.attr("ww"),
                            self.attr("hh"), false);
    return py::bool_(true);
}

template <int K>
py::object checkTileK(vx::Call& c, handle self, handle data) {
    return checkTile<false>(c, self, py::int_(K), data);
}

}  // namespace

VX_DEFINE(vexaControlls, QvSubImages) {
    m.cls("QvSubImages")
        .def("__init__", init,
             {"self", "win", "x0", "y0", "w", "h", {"cb", "#dddddd"}, {"N", 2}, {"M", 3}, {"rx", 1}, {"ry", 1}})
        .kinds("__init__", {vx::P("N").number(), vx::P("M").number()})
        .def("setValueImgArrayK", setValueImgArrayK, {"self", "k", vx::P("data").any()}, vx::SHOW | vx::PER_PANEL)
        .check("setValueImgArrayK", checkTile<true>)
        .def("setValueImageK", setValueImageK, {"self", "k", vx::P("data").any()}, vx::SHOW | vx::PER_PANEL)
        .check("setValueImageK", checkTile<false>)
        .def("setValueImage", setTile<0>, {"self", vx::P("data").any()}, vx::SHOW)
        .check("setValueImage", checkTileK<0>)
        .def("setValueImage1", setTile<1>, {"self", vx::P("data").any()}, vx::SHOW)
        .check("setValueImage1", checkTileK<1>)
        .def("setValueImage2", setTile<2>, {"self", vx::P("data").any()}, vx::SHOW)
        .check("setValueImage2", checkTileK<2>)
        .def("setValueImage3", setTile<3>, {"self", vx::P("data").any()}, vx::SHOW)
        .check("setValueImage3", checkTileK<3>)
        .def("getValueImageK", getValueImageK, {"self", "k"})
        .def("resize", resize, {"self", "rx", "ry"})
        .make();
}

}  // namespace unit_QvSubImages
