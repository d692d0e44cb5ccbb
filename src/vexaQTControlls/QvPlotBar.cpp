// QvPlotBar: QvPlot's host and buttons with bars at the stored limit pairs;
// its pop-up is the bar chart's shared one.
#include "../core/charts3.h"
#include "plot2d.h"

namespace {

using py::handle;

const plot2d::Kind kBar{"bar", false, false};

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle title, handle cb1,
          handle cb2, handle cf1, handle cf2, handle cf3, handle xlow, handle xhigh, handle ylow, handle yhigh,
          handle xarray, handle yarray, handle rx, handle ry) {
    plot2d::init(c, kBar, self, win, x0, y0, w, h, title, cb1, cb2, cf1, cf2, cf3, xlow, xhigh, ylow, yhigh, xarray,
                 yarray, rx, ry);
}

void setValue2D(handle self, handle t, handle x) { plot2d::setValue2D(kBar, self, t, x); }

}  // namespace

VX_DEFINE(vexaQTControlls, QvPlotBar) {
    vx::ClassDef cls = m.cls("QvPlotBar");
    cls.def("__init__", init,
            {"self", "win", "x0", "y0", "w", "h", {"title", ""}, {"cb1", "#003355"}, {"cb2", "#000000"},
             {"cf1", "#ffffff"}, {"cf2", "#00eeff"}, {"cf3", "#ffff00"}, {"xlow", 0}, {"xhigh", 0}, {"ylow", 0},
             {"yhigh", 0}, {"xarray", 0}, {"yarray", 0}, {"rx", 1}, {"ry", 1}});
    plot2d::buttons(cls);
    cls.def("setInner", vx::charts::barSetInner, {"self", "event"}, vx::GUARD)
        .def("setValue2D", setValue2D, {"self", "t", "x"}, vx::SHOW)
        .def("setXlim", plot2d::setXlim, {"self", "tt1", "tt2"}, vx::SHOW)
        .def("setYlim", plot2d::setYlim, {"self", "xx1", "xx2"}, vx::SHOW)
        .def("resize", plot2d::resize, {"self", "rx", "ry"}, vx::SHOW)
        .make();
}
