// QvScatter and QvColormesh: point clouds and time-frequency maps on the
// chart host.  Their drawing and pop-ups are the shared panel operations
// (charts/panels/panels.h).
#include "../charts/panels/panels.h"
#include "../toolkit/qt/chart.h"
#include "../toolkit/qt/control.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvScatter {

namespace {

// One axes in cb1 with tick labels in cf1 on a figure in cb1, laid out, the
// press connected, then the host widget.
void host(const vx::Call& c, handle self, handle win, const vx::Geom& g, handle cb1, handle cf1) {
    vx::qt::chart::Host h;
    // Listed in order of need: a canvas takes its figure, a layout needs axes to fit, and a press
    // can be connected once there is a canvas.
    h.steps = {vx::qt::chart::FIGURE, vx::qt::chart::CANVAS,  vx::qt::chart::AXES, vx::qt::chart::LAYOUT,
               vx::qt::chart::PLT,    vx::qt::chart::CONNECT, vx::qt::chart::HOST};
    h.patch = cb1;
    h.axes = vx::qt::chart::plainAxes(cb1, cf1);
    vx::qt::chart::build(c, self, win, g, h);
}

// Keeps the settings on self and builds the chart last, so the attributes and empty lists already
// stand when the press is connected. The parameters must follow the argument list in the class
// definition place by place.
void initScatter(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb1, handle cf1,
                 handle cf2, handle cmap, handle dot, handle xlow, handle xhigh, handle ylow, handle yhigh, handle zlow,
                 handle zhigh, handle rx, handle ry) {
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    // The first pair spells out its type because the loop deduces its element type from it; bare
    // braces alone would give none. Each string is the attribute name its value is stored under.
    for (auto [n, v] : {std::pair<const char*, handle>{"xlow", xlow},
                        {"xhigh", xhigh},
                        {"ylow", ylow},
                        {"yhigh", yhigh},
                        {"zlow", zlow},
                        {"zhigh", zhigh},
                        {"dot", dot},
                        {"cmap", cmap},
                        {"cb1", cb1},
                        {"cf1", cf1},
                        {"cf2", cf2}})
        self.attr(n) = v;
    // A new list is made for each name, so appending to one leaves the others empty.
    for (const char* n : {"tt", "ff", "Z", "t", "x"}) self.attr(n) = py::list();
    self.attr("add") = 0;
    self.attr("add1") = 0;
    host(c, self, win, k.g, cb1, cf1);
}

// The two unnamed parameters are cb2 and cf2, which have no effect here. As in initScatter, the
// chart is built after the attributes are set.
void initMesh(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb1, handle,
              handle cf1, handle, handle ylog, handle rx, handle ry) {
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    self.attr("cb1") = cb1;
    self.attr("cf1") = cf1;
    self.attr("ylog") = ylog;
    // The constructor has no argument for the colour map, so it starts from this fixed name, while
    // QvScatter takes its own from the caller.
    self.attr("cmap") = "bwr";
    for (const char* n : {"t1", "t2", "x1", "x2"}) self.attr(n) = 0;
    host(c, self, win, k.g, cb1, cf1);
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvScatter) {
    // The class stays open in k so that the constructor, the shared panel methods and resize can
    // be added in turn; make() comes after the last of them.
    vx::ClassDef k = m.cls("QvScatter").widget({"wdi"});
    k.def("__init__", initScatter,
          {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
           vx::P("cb1", "#ffffff").any(), vx::P("cf1", "#000000").any(), vx::P("cf2", "#00eeff").any(),
           vx::P("cmap", "cool").any(), vx::P("dot", 5).number(), vx::P("xlow", 0).number(), vx::P("xhigh", 0).number(),
           vx::P("ylow", 0).number(), vx::P("yhigh", 0).number(), vx::P("zlow", 0).number(), vx::P("zhigh", 0).number(),
           vx::P("rx", 1).number(), vx::P("ry", 1).number()});
    vx::panels::scatter(k, {"setValue3DC", "addValue3DC", "setValue2D", "addValue2D", "reDraw", "setInner"});
    k.def("resize", vx::qt::chart::resize, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW).make();
}

VX_DEFINE(vexaQTControlls, QvColormesh) {
    vx::ClassDef k = m.cls("QvColormesh").widget({"wdi"});
    // cb2 and cf2 stay in the list although initMesh drops them: without them the positional
    // arguments after cb1 would shift.
    k.def("__init__", initMesh,
          {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
           vx::P("cb1", "#113344").any(), vx::P("cb2", "#000000").any(), vx::P("cf1", "#ffffff").any(),
           vx::P("cf2", "#00eeff").any(), vx::P("ylog", 0).number(), vx::P("rx", 1).number(), vx::P("ry", 1).number()});
    vx::panels::colormesh(k, {"setValue3D", "reDraw", "setCmap", "setXlim", "setYlim", "setInner"});
    k.def("resize", vx::qt::chart::resize, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW).make();
}

}  // namespace unit_QvScatter
