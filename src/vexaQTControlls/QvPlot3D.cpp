// QvPlot3D, QvPlotSurface and QvPlotContour on the chart host.  Each draws
// into its own figure (not tracked by pyplot), so another chart's pop-up or
// plt.close("all") never redirects or blanks it.
#include "../charts/charts3.h"
#include "../charts/redraw.h"
#include "../toolkit/qt/chart.h"
#include "../toolkit/qt/control.h"

using namespace pybind11::literals;

// This file's own names, apart from those of the files built with it.
namespace unit_QvPlot3D {

namespace {

using py::handle;

// Puts the state into self, describes the chart as a Host with a list of steps and three lambdas,
// then lets build carry it out. The first data set is drawn from within the constructor.
void init3D(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb1, handle cb2,
            handle cf1, handle cf2, handle xarray, handle yarray, handle zarray, handle xlow, handle xhigh, handle ylow,
            handle yhigh, handle zlow, handle zhigh, handle rate, handle rx, handle ry) {
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    // Colours and axis limits must be in self before build runs, because its drawing step calls
    // setValue3D, which is given only the data and takes the rest from self.
    vx::charts::plot3DState(self, cb1, cb2, cf1, cf2, xlow, xhigh, ylow, yhigh, zlow, zhigh);
    vx::qt::chart::Host host;
    // The order matters: the axes need the figure, the connection needs the canvas, and DRAW comes
    // last because setValue3D uses the ax attribute.
    host.steps = {vx::qt::chart::PLT,     vx::qt::chart::FIGURE, vx::qt::chart::AXES, vx::qt::chart::CANVAS,
                  vx::qt::chart::CONNECT, vx::qt::chart::LAYOUT, vx::qt::chart::HOST, vx::qt::chart::DRAW};
    // Without the 3d projection matplotlib would make flat axes, which cannot take z values.
    host.axes = [](handle fig) { return fig.attr("add_subplot")("projection"_a = "3d"); };
    // This lambda and the draw one capture locals by reference, so they are valid only while
    // init3D is running. Neither may be kept for a later call.
    host.layout = [&](handle fig) {
        self.attr("rate") = rate;
        // Zero padding lets the axes use the figure up to its edge; cb1 colours what remains
        // around them.
        fig.attr("tight_layout")("pad"_a = 0);
        fig.attr("set_facecolor")(cb1);
    };
    // Goes through the Python method, so colour and size take the defaults registered there,
    // "#009999" and 0, and a subclass's setValue3D is used for the first drawing as well.
    host.draw = [&] { self.attr("setValue3D")(xarray, yarray, zarray); };
    vx::qt::chart::build(c, self, win, k.g, host);
}

// The call context is named call here because c is the colour of the points.
void setValue3D(vx::Call& call, handle self, handle x, handle y, handle z, handle c, handle s) {
    auto set = vx::charts::plot3DPrepare(call, self, x, y, z, c, s, "xyz");
    // An empty result ends the method before the axes are touched, so the picture already shown
    // stays as it is and no redraw is made.
    if (!set) return;
    vx::charts::draw3D(self.attr("ax"), *set);
    vx::charts::redraw(self);
}

// Stores the title before build, since the first drawing happens inside it and setValue3D has no
// title argument.
void initSurface(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle title,
                 handle xarray, handle yarray, handle zarray, handle rx, handle ry) {
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    self.attr("title") = title;
    vx::qt::chart::Host host;
    // There is no AXES step and no axes lambda, unlike in init3D. DRAW still comes last, after the
    // canvas is in its host, so the first surface is drawn into a finished chart.
    host.steps = {vx::qt::chart::FIGURE, vx::qt::chart::CANVAS, vx::qt::chart::CONNECT, vx::qt::chart::PLT,
                  vx::qt::chart::LAYOUT, vx::qt::chart::HOST,   vx::qt::chart::DRAW};
    host.draw = [&] { self.attr("setValue3D")(xarray, yarray, zarray); };
    vx::qt::chart::build(c, self, win, k.g, host);
}

// Works as initSurface does, with two more settings. scale, title and color are not arguments of
// setValue3D, so they have to be in self before build makes the first drawing.
void initContour(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle title,
                 handle xarray, handle yarray, handle zarray, handle scale, handle color, handle rx, handle ry) {
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    self.attr("scale") = scale;
    self.attr("title") = title;
    self.attr("color") = color;
    vx::qt::chart::Host host;
    // PLT comes before CANVAS here and after CONNECT in initSurface; in both lists FIGURE is first
    // and DRAW last.
    host.steps = {vx::qt::chart::FIGURE, vx::qt::chart::PLT,  vx::qt::chart::CANVAS, vx::qt::chart::CONNECT,
                  vx::qt::chart::LAYOUT, vx::qt::chart::HOST, vx::qt::chart::DRAW};
    host.draw = [&] { self.attr("setValue3D")(xarray, yarray, zarray); };
    vx::qt::chart::build(c, self, win, k.g, host);
}

}  // namespace

// setValue3D and addValue3D differ in their default colour, "#009999" against "#aa0000", so an
// added set stands out from the first without the caller choosing one. Each has its own check,
// which must go on accepting the same arguments as the method it is paired with.
VX_DEFINE(vexaQTControlls, QvPlot3D) {
    m.cls("QvPlot3D")
        .widget({"wdi"})
        .def("__init__", init3D,
             {"self",
              "win",
              vx::P("x0").number(),
              vx::P("y0").number(),
              vx::P("w").number(),
              vx::P("h").number(),
              vx::P("cb1", "#eeeeee").any(),
              vx::P("cb2", "#ffffff").any(),
              vx::P("cf1", "#000000").any(),
              vx::P("cf2", "#bbbbbb").any(),
              vx::P("xarray", 0).any(),
              vx::P("yarray", 0).any(),
              vx::P("zarray", 0).any(),
              vx::P("xlow", 0).number(),
              vx::P("xhigh", 0).number(),
              vx::P("ylow", 0).number(),
              vx::P("yhigh", 0).number(),
              vx::P("zlow", 0).number(),
              vx::P("zhigh", 0).number(),
              vx::P("rate", 1).number(),
              vx::P("rx", 1).number(),
              vx::P("ry", 1).number()})
        .def("setValue3D", setValue3D,
             {"self", vx::P("x").any(), vx::P("y").any(), vx::P("z").any(), vx::P("c", "#009999").any(),
              vx::P("s", 0).any()},
             vx::SHOW)
        .def("addValue3D", vx::charts::plot3DAddValue3D,
             {"self", vx::P("x").any(), vx::P("y").any(), vx::P("z").any(), vx::P("c", "#aa0000").any(),
              vx::P("s", 0).any()},
             vx::ADD)
        .check("setValue3D", vx::charts::plot3DCheck)
        .check("addValue3D", vx::charts::addValue3DCheck)
        .def("setInner", vx::charts::plot3DSetInner, {"self", "event"}, vx::GUARD)
        .def("resize", vx::qt::chart::resize, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .make();
}

// The data arguments default to 0 and not to arrays, and the constructor passes them on unchanged,
// so surfaceSetValue3D has to cope with plain zeros when a chart is made without data.
VX_DEFINE(vexaQTControlls, QvPlotSurface) {
    m.cls("QvPlotSurface")
        .widget({"wdi"})
        .def("__init__", initSurface,
             {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("title", "").text(), vx::P("xarray", 0).any(), vx::P("yarray", 0).any(), vx::P("zarray", 0).any(),
              vx::P("rx", 1).number(), vx::P("ry", 1).number()})
        .def("setValue3D", vx::charts::surfaceSetValue3D,
             {"self", vx::P("x").any(), vx::P("y").any(), vx::P("z").any()}, vx::SHOW)
        .check("setValue3D", vx::charts::surfaceCheck)
        .def("setInner", vx::charts::surfaceSetInner, {"self", "event"}, vx::GUARD)
        .def("resize", vx::qt::chart::resize, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .make();
}

// color defaults to "cool", the name of a matplotlib colour map and not of a single colour. It is
// declared with any(), unlike title, which is declared as text.
VX_DEFINE(vexaQTControlls, QvPlotContour) {
    m.cls("QvPlotContour")
        .widget({"wdi"})
        .def("__init__", initContour,
             {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("title", "").text(), vx::P("xarray", 0).any(), vx::P("yarray", 0).any(), vx::P("zarray", 0).any(),
              vx::P("scale", 64).number(), vx::P("color", "cool").any(), vx::P("rx", 1).number(),
              vx::P("ry", 1).number()})
        .def("setValue3D", vx::charts::contourSetValue3D,
             {"self", vx::P("x").any(), vx::P("y").any(), vx::P("z").any()}, vx::SHOW)
        .check("setValue3D", vx::charts::contourCheck)
        .def("setInner", vx::charts::contourSetInner, {"self", "event"}, vx::GUARD)
        .def("resize", vx::qt::chart::resize, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .make();
}

}  // namespace unit_QvPlot3D
