// QvHScale and QvVScale: a Tk scale of 100 steps; the value is taken at release.
#include "standard.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvScale {

namespace {

// Builds a horizontal and a vertical Tk slider from one template, whose flag selects the orient
// option. The range is split into 100 steps, so 0 to 5 gives a resolution of 0.05. Dragging moves
// the widget alone; on release setInner copies its value to self.v, passes it to vx::setLinked and
// fires the callBack handlers. setValueSingle sets widget and v without firing them.
// getValueSingle returns v, so during a drag it still gives the value from before.
template <bool Horizontal>
void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle mlow, handle mhigh, handle val, handle fsize, handle rx, handle ry) {
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    k.colours(cb, cf);
    self.attr("vmin") = mlow;
    self.attr("vmax") = mhigh;
    py::object res = vx::div(vx::sub(mhigh, mlow), py::int_(100));
    self.attr("v") = val;
    k.lists({"callBack"});
    py::object tk = c.g("tk");
    k.widget(tk.attr("Scale")(win, "bg"_a = win.attr("cget")("bg"), "fg"_a = cf, "from_"_a = mlow, "to"_a = mhigh,
                              "resolution"_a = res, "orient"_a = tk.attr(Horizontal ? "HORIZONTAL" : "VERTICAL"),
                              "highlightthickness"_a = 0, "troughcolor"_a = cb));
    k.font(fsize).place();
    k.ax.attr("set")(val);
    k.bind("<ButtonRelease-1>", "setInner");
}

void setInner(handle self, handle) {
    self.attr("v") = self.attr("ax").attr("get")();
    vx::setLinked(self, self.attr("v"));
    // The lambda reads v when it is called, so v has to be stored before this.
    vx::fire(self, "callBack", [&] { return py::object(self.attr("v")); });
}

void setValueSingle(handle self, handle v) {
    // Tk rounds the slider to its resolution while v keeps the number as given: at resolution 1,
    // 10.4 shows as 10 and v stays 10.4 until the next release.
    self.attr("ax").attr("set")(v);
    self.attr("v") = v;
}

py::object getValueSingle(handle self) { return self.attr("v"); }

template <bool Horizontal>
void defScale(vx::Module& m, const char* name) {
    m.cls(name)
        .def("__init__", init<Horizontal>,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"cb", "#002266"},
              {"cf", "#000000"},
              {"mlow", 0},
              {"mhigh", 100},
              vx::P("val", 10).number(),
              {"fsize", 12},
              {"rx", 1},
              {"ry", 1}})
        .def("setInner", setInner, {"self", "event"})
        .def("setValueSingle", setValueSingle, {"self", vx::P("v").number()}, vx::SHOW)
        .def("getValueSingle", getValueSingle, {"self"})
        .def("addCallBackSingle", vx::tk::addCallBackSingle, {"self", "fun"})
        .def("resize", vx::tk::resize, {"self", "rx", "ry"})
        .make();
}

}  // namespace

VX_DEFINE(vexaControlls, QvHScale) { defScale<true>(m, "QvHScale"); }
VX_DEFINE(vexaControlls, QvVScale) { defScale<false>(m, "QvVScale"); }

}  // namespace unit_QvScale
