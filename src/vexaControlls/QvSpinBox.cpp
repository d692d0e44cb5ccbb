// QvSpinBox: a Tk spin box whose value lives in a DoubleVar; each step reports.
#include "standard.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvSpinBox {

namespace {

// Sets up the variable before the widget, so the box is tied to a variable that already holds val.
void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle val, handle step, handle mlow, handle mhigh, handle fsize, handle rx, handle ry) {
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    k.colours(cb, cf).lists({"callBack"});
    py::object tk = c.g("tk");
    py::object v = tk.attr("DoubleVar")();
    // Keeping the variable on self matters: tkinter unsets the Tcl variable once its Python object
    // is collected, and the box would lose its value.
    self.attr("v") = v;
    v.attr("set")(val);
    // Tk calls command without arguments, and only for arrow steps, so typing or setting the
    // variable does not run setInner.
    k.widget(tk.attr("Spinbox")(win, "textvariable"_a = v, "increment"_a = step, "from_"_a = mlow, "to"_a = mhigh,
                                "command"_a = self.attr("setInner"), "justify"_a = c.g("CENTER")));
    k.font(fsize).place();
    k.ax.attr("config")("bg"_a = cb);
    k.ax.attr("config")("fg"_a = cf);
}

py::object value(handle self) { return vx::pyFloat(self.attr("v").attr("get")()); }

// One arrow step: from 2 with step 0.5 the box already shows 2.5, which is read back as a float
// and stored before the linked value and callbacks get it.
void setInner(handle self) {
    py::object n = vx::pyFloat(self.attr("ax").attr("get")());
    self.attr("v").attr("set")(n);
    vx::setLinked(self, value(self));
    vx::fire(self, "callBack", [&] { return value(self); });
}

py::object getValueSingle(handle self) { return vx::pyFloat(self.attr("ax").attr("get")()); }

// Writes only the variable; textvariable refreshes the box and no callback fires.
void setValueSingle(handle self, handle v) { self.attr("v").attr("set")(v); }

}  // namespace

// init looks setInner up on self, so it must stay registered under that name.
VX_DEFINE(vexaControlls, QvSpinBox) {
    m.cls("QvSpinBox")
        .def("__init__", init,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"cb", "#ccffcc"},
              {"cf", "#000000"},
              vx::P("val", 2).number(),
              vx::P("step", 0.5).number(),
              {"mlow", 0},
              {"mhigh", 10},
              {"fsize", 12},
              {"rx", 1},
              {"ry", 1}})
        .def("setInner", setInner, {"self"})
        .def("getValueSingle", getValueSingle, {"self"})
        .def("setValueSingle", setValueSingle, {"self", vx::P("v").number()}, vx::SHOW)
        .def("addCallBackSingle", vx::tk::addCallBackSingle, {"self", "fun"})
        .def("resize", vx::tk::resize, {"self", "rx", "ry"})
        .make();
}

}  // namespace unit_QvSpinBox
