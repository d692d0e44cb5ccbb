// QvLamp: a three-state indicator lamp drawn on a canvas.
#include "../core/convert.h"
#include "choice.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvLamp {

namespace {

// The one oval of the lamp, 3 px in from the top left and 6 px short of the size.
void drawOval(handle self, handle fill, handle outline) {
    py::object ax = self.attr("ax");
    py::int_ three(3), six(6);
    self.attr("L") = ax.attr("create_oval")(three, three, vx::sub(self.attr("w"), six), vx::sub(self.attr("h"), six),
                                            "width"_a = self.attr("border"), "outline"_a = outline, "fill"_a = fill);
}

py::object drawLamp(handle self, handle v) {
    int state = vx::lampState(v);
    self.attr("ax").attr("delete")(self.attr("L"));
    const char* fills[] = {"cb", "cb1", "cb2"};
    if (state >= 0) drawOval(self, self.attr(fills[state]), self.attr("cf"));
    return vx::none();
}

py::object init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cb1,
                handle cb2, handle cf, handle lw, handle val, handle rx, handle ry) {
    vx::lampState(val);  // refused before the canvas is made
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    self.attr("w0") = k.g.w;
    self.attr("h0") = k.g.h;
    self.attr("cb") = cb;
    self.attr("cb1") = cb1;
    self.attr("cb2") = cb2;
    self.attr("cf") = cf;
    self.attr("border") = lw;
    self.attr("v") = val;
    k.widget(vx::tkcontrols::parentCanvas(c, win)).place();
    self.attr("L") = 111;
    self.attr("drawLamp")(val);
    return vx::none();
}

py::object setValueSingle(handle self, handle v) {
    self.attr("v") = v;
    self.attr("drawLamp")(v);
    return vx::none();
}

// A colour the canvas takes for an oval: None and "" (no colour) or one Tk
// knows; checked before anything is drawn (a failed oval still uses an id).
void needColour(const vx::Call& c, handle ax, const char* arg, handle colour) {
    if (colour.is_none() || (py::isinstance<py::str>(colour) && py::len(colour) == 0)) return;
    try {
        ax.attr("winfo_rgb")(colour);
    } catch (py::error_already_set&) {
        vx::wrongArgument(PyExc_ValueError, c.qualname(), arg, "a colour Tk knows", colour);
    }
}

// The check of setValueColor on the calling thread: colours Tk takes, known
// without asking Tk.
py::object checkColours(vx::Call& c, handle, handle cb, handle cf) {
    for (auto [arg, colour] : {std::pair<const char*, handle>{"cb", cb}, {"cf", cf}}) {
        if (colour.is_none()) continue;
        Py_ssize_t n = 0;
        const char* text = PyUnicode_Check(colour.ptr()) ? PyUnicode_AsUTF8AndSize(colour.ptr(), &n) : nullptr;
        if (!text) vx::dropException();  // a str with lone surrogates
        if (text && (n == 0 || vx::tk::knownColour(std::string(text, size_t(n))))) continue;
        vx::wrongArgument(PyExc_ValueError, c.qualname(), arg, "a colour Tk knows", colour);
    }
    return py::bool_(true);
}

// Draws once in the given colours, whatever the state; stores neither.
py::object setValueColor(vx::Call& c, handle self, handle cb, handle cf) {
    py::object ax = self.attr("ax");
    needColour(c, ax, "cb", cb);
    needColour(c, ax, "cf", cf);
    ax.attr("delete")(self.attr("L"));
    drawOval(self, cb, cf);
    return vx::none();
}

py::object resize(handle self, handle rx, handle ry) {
    vx::Geom g = vx::tkcontrols::scaledFrom(self, rx, ry, "w0", "h0");
    self.attr("w") = g.w;
    self.attr("h") = g.h;
    vx::place(self.attr("ax"), g);
    self.attr("drawLamp")(self.attr("v"));
    return vx::none();
}

}  // namespace

VX_DEFINE(vexaControlls, QvLamp) {
    m.cls("QvLamp")
        .def("__init__", init,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"cb", "#00aa00"},
              {"cb1", "#cccc00"},
              {"cb2", "#cc0000"},
              {"cf", "#888888"},
              {"lw", 5},
              vx::P("val", 0).any(),
              {"rx", 1},
              {"ry", 1}})
        .def("drawLamp", drawLamp, {"self", vx::P("v").any()}, vx::SHOW)
        .check("drawLamp", vx::checkLampState)
        .def("setValueSingle", setValueSingle, {"self", vx::P("v").any()}, vx::SHOW)
        .check("setValueSingle", vx::checkLampState)
        .def("setValueColor", setValueColor, {"self", "cb", "cf"}, vx::SHOW)
        .check("setValueColor", checkColours)
        .def("resize", resize, {"self", "rx", "ry"})
        .make();
}

}  // namespace unit_QvLamp
