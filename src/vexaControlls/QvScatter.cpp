// QvScatter: plain and colour-mapped point sets in one axes; every set drawn
// since the last replacing call is kept for the pop-up.  Its data operations
// are the shared panel operations (charts/panels/panels.h).
#include "panel.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvScatter {

namespace {

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb1, handle cf1,
          handle cf2, handle cmap, handle dot, handle xlow, handle xhigh, handle ylow, handle yhigh, handle zlow,
          handle zhigh, handle rx, handle ry) {
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    vx::tkpanel::keepSize(self, k.g);
    vx::tkpanel::keep(self, {{"xlow", xlow},
                             {"xhigh", xhigh},
                             {"ylow", ylow},
                             {"yhigh", yhigh},
                             {"zlow", zlow},
                             {"zhigh", zhigh},
                             {"dot", dot},
                             {"cmap", cmap},
                             {"cb1", cb1},
                             {"cf1", cf1},
                             {"cf2", cf2}});
    vx::tkpanel::singleAxes(c, self, win, k.g, cb1, cb1, cf1);
    for (const char* n : {"tt", "ff", "Z"}) self.attr(n) = py::list();
    self.attr("add") = 0;
    self.attr("t") = py::list();
    self.attr("x") = py::list();
    self.attr("add1") = 0;
}

void resize(handle self, handle rx, handle ry) { vx::tkpanel::placeChart(self, rx, ry, true); }

}  // namespace

VX_DEFINE(vexaControlls, QvScatter) {
    vx::ClassDef k = m.cls("QvScatter").widget({"chart"});
    k.def("__init__", init,
          {"self",
           "win",
           "x0",
           "y0",
           "w",
           "h",
           {"cb1", "#ffffff"},
           {"cf1", "#000000"},
           {"cf2", "#00eeff"},
           vx::P("cmap", "cool").any(),
           vx::P("dot", 5).any(),
           {"xlow", 0},
           {"xhigh", 0},
           {"ylow", 0},
           {"yhigh", 0},
           {"zlow", 0},
           {"zhigh", 0},
           {"rx", 1},
           {"ry", 1}});
    vx::panels::scatter(k, {"setInner", "setValue3DC", "addValue3DC", "setValue2D", "addValue2D", "reDraw"});
    k.def("resize", resize, {"self", "rx", "ry"}).make();
}

}  // namespace unit_QvScatter
