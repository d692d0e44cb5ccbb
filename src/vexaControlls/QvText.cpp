// QvText: a multi-line Tk text area; getValueString returns the text last set.
#include "standard.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvText {

namespace {

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle txt, handle fsize, handle rx, handle ry) {
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    k.colours(cb, cf);
    // data keeps the object passed in, apart from the widget's own contents, and getValueString
    // answers from it.
    self.attr("data") = txt;
    k.widget(c.g("tk").attr("Text")(win)).place().font(fsize);
    k.ax.attr("config")("bg"_a = cb);
    k.ax.attr("config")("fg"_a = cf);
    // Tk counts text lines from 1 and characters from 0, so 1.0 is the very start.
    k.ax.attr("insert")("1.0", txt);
}

// Replaces the whole text: without the delete, the insert at 1.0 would put the new text in front
// of the old.
void setValueString(handle self, handle data) {
    self.attr("data") = data;
    py::object ax = self.attr("ax");
    ax.attr("delete")("1.0", "end");
    ax.attr("insert")("1.0", data);
}

// Reads the stored value, not the widget, so text the user types into the area does not show up
// here.
py::object getValueString(handle self) { return self.attr("data"); }

}  // namespace

VX_DEFINE(vexaControlls, QvText) {
    m.cls("QvText")
        .def("__init__", init,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"cb", "#ffffff"},
              {"cf", "#000000"},
              vx::P("txt", "").any(),
              {"fsize", 11},
              {"rx", 1},
              {"ry", 1}})
        .def("setValueString", setValueString, {"self", vx::P("data").any()}, vx::SHOW)
        .def("getValueString", getValueString, {"self"})
        .def("resize", vx::tk::resize, {"self", "rx", "ry"})
        .make();
}

}  // namespace unit_QvText
