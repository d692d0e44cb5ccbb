// QvPlot: the matplotlib line chart with extra traces, zoom buttons and pop-up.
#include "plot2d.h"

namespace {

using py::handle;

const plot2d::Kind kPlot{"plot", true, true};

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle title, handle cb1,
          handle cb2, handle cf1, handle cf2, handle cf3, handle xlow, handle xhigh, handle ylow, handle yhigh,
          handle xarray, handle yarray, handle rx, handle ry) {
    plot2d::init(c, kPlot, self, win, x0, y0, w, h, title, cb1, cb2, cf1, cf2, cf3, xlow, xhigh, ylow, yhigh, xarray,
                 yarray, rx, ry);
}

void addValue2D(handle self, handle t, handle x) {
    self.attr("ax").attr("plot")(t, x, self.attr("cf3"));
    self.attr("chart").attr("draw")();
    self.attr("tt").attr("append")(t);
    self.attr("xx").attr("append")(x);
}

void setValue2DX(vx::Call& c, handle self, handle dx, handle x) {
    self.attr("setValue2D")(plot2d::abscissa(c, dx, x), x);
}

void addValue2DX(vx::Call& c, handle self, handle dx, handle x) {
    self.attr("addValue2D")(plot2d::abscissa(c, dx, x), x);
}

// shared with the Tk QvPlot: the lead folds it into the core body at merge
void setValue2DFast(handle self, handle t, handle x) { self.attr("setValue2D")(t, x); }

void setValue2DXFast(handle self, handle dx, handle x) { self.attr("setValue2DX")(dx, x); }

}  // namespace

VX_DEFINE(vexaQTControlls, QvPlot) {
    vx::ClassDef cls = m.cls("QvPlot");
    cls.def("__init__", init,
            {"self", "win", "x0", "y0", "w", "h", {"title", ""}, {"cb1", "#003355"}, {"cb2", "#000000"},
             {"cf1", "#ffffff"}, {"cf2", "#00eeff"}, {"cf3", "#ffff00"}, {"xlow", 0}, {"xhigh", 0}, {"ylow", 0},
             {"yhigh", 0}, {"xarray", 0}, {"yarray", 0}, {"rx", 1}, {"ry", 1}});
    plot2d::buttons(cls);
    cls.def("setInner", [](vx::Call& c, handle self, handle event) { return plot2d::setInner(c, kPlot, self, event); },
            {"self", "event"}, vx::GUARD)
        .def("setValue2D", [](handle self, handle t, handle x) { plot2d::setValue2D(kPlot, self, t, x); },
             {"self", "t", "x"}, vx::SHOW)
        .def("addValue2D", addValue2D, {"self", "t", "x"}, vx::ADD)
        .def("setValue2DX", setValue2DX, {"self", "dx", "x"}, vx::SHOW)
        .def("addValue2DX", addValue2DX, {"self", "dx", "x"}, vx::ADD)
        .def("setXlim", plot2d::setXlim, {"self", "tt1", "tt2"}, vx::SHOW)
        .def("setYlim", plot2d::setYlim, {"self", "xx1", "xx2"}, vx::SHOW)
        .def("setValue2DFast", setValue2DFast, {"self", "t", "x"}, vx::SHOW)
        .def("setValue2DXFast", setValue2DXFast, {"self", "dx", "x"}, vx::SHOW)
        .def("resize", plot2d::resize, {"self", "rx", "ry"}, vx::SHOW)
        .make();
}
