// QvwaterFall: a time-frequency map as a waterfall of filled spectra on the
// chart host, with a 3-D surface pop-up.  addFrame, setValue3D and reDraw are
// the shared panel operations (charts/panels/panels.h).
#include "../charts/panels/panels.h"
#include "../toolkit/qt/chart.h"
#include "../toolkit/qt/control.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvwaterFall {

namespace {

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb1, handle cb2,
          handle cf1, handle cf2, handle xDist, handle yDist, handle zDist, handle flow, handle fhigh, handle rx,
          handle ry) {
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    for (auto [n, v] : {std::pair<const char*, handle>{"cb1", cb1},
                        {"cb2", cb2},
                        {"cf1", cf1},
                        {"cf2", cf2},
                        {"xDist", xDist},
                        {"yDist", yDist},
                        {"zDist", zDist}})
        self.attr(n) = v;
    self.attr("fscale") = 1;
    self.attr("flow") = flow;
    self.attr("fhigh") = fhigh;
    self.attr("MM") = 0;
    vx::qt::chart::Host host;
    host.steps = {vx::qt::chart::FIGURE, vx::qt::chart::CANVAS, vx::qt::chart::AXES,
                  vx::qt::chart::LAYOUT, vx::qt::chart::PLT,    vx::qt::chart::CONNECT};
    host.patch = cb1;
    host.axes = vx::qt::chart::plainAxes(cb1, cf1);
    vx::qt::chart::build(c, self, win, k.g, host);
    py::object ax = self.attr("ax");
    ax.attr("set")("yticks"_a = py::list());
    for (const char* s : {"top", "bottom", "left", "right"}) ax.attr("spines")[s].attr("set_visible")(false);
    self.attr("ccc") = c.g("np").attr("empty")(8192, "dtype"_a = "object");
    self.attr("cccM") = 0;
    host.steps = {vx::qt::chart::HOST};
    vx::qt::chart::build(c, self, win, k.g, host);
}

// The map as a surface over (times, frequencies) in its own pyplot window,
// every other pyplot window closed first.  Before any data nothing opens.
py::object setInner(vx::Call& c, handle self, handle event) {
    if (!vx::panels::doubleClick(event)) return py::int_(0);
    if (!vx::panels::hasMap(self)) return vx::none();
    py::object plt = c.g("plt");
    plt.attr("close")("all");
    py::object fig = plt.attr("figure")();
    py::object ax = fig.attr("add_subplot")(111, "projection"_a = "3d");
    // the map as the chart draws it: a masked value or None a gap (NaN)
    vx::panels::WaterfallData map = vx::panels::waterfallData(c.qualname(), self);
    py::tuple grids = c.g("np").attr("meshgrid")(map.tt, map.ff);
    py::object surf = ax.attr("plot_surface")(grids[0], grids[1], map.Z, "cmap"_a = "cool");
    fig.attr("colorbar")(surf, "shrink"_a = 0.7, "aspect"_a = 16);
    plt.attr("show")();
    return vx::none();
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvwaterFall) {
    vx::ClassDef k = m.cls("QvwaterFall").widget({"wdi"});
    k.def("__init__", init,
          {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
           vx::P("cb1", "#113344").any(), vx::P("cb2", "#000000").any(), vx::P("cf1", "#ffffff").any(),
           vx::P("cf2", "#00eeff").any(), vx::P("xDist", 0.1).number(), vx::P("yDist", 0.1).number(),
           vx::P("zDist", 0.1).number(), vx::P("flow", 0).number(), vx::P("fhigh", 0).number(), vx::P("rx", 1).number(),
           vx::P("ry", 1).number()});
    vx::panels::waterfall(k, {"addFrame", "setValue3D", "reDraw"});
    k.def("setInner", setInner, {"self", "event"}, vx::GUARD);
    k.def("resize", vx::qt::chart::resize, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW).make();
}

}  // namespace unit_QvwaterFall
