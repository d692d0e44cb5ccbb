// QvLabel: a text label, plain (form 0) or turned by 90 degrees on a canvas (form 1).
#include "../core/convert.h"
#include "standard.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvLabel {

namespace {

const char* kFamily = "微软雅黑";

// The one turned text item of form 1, centred at W/2 + (W - F)/4, H/2.
void drawTurned(handle self, handle W, handle H, handle F) {
    py::int_ two(2), four(4);
    py::object x = vx::add(vx::div(W, two), vx::div(vx::sub(W, F), four));
    py::object y = vx::div(H, two);
    self.attr("canvas").attr("create_text")(x, y, "text"_a = self.attr("data"), "angle"_a = 90,
                                            "fill"_a = self.attr("fg"), "font"_a = vx::tk::fontSpec(F, kFamily));
}

bool form(handle self, int d) { return vx::eq(self.attr("d"), py::int_(d)); }

// Shows a text: form 0 on the label, form 1 on the canvas item at once.
void show(handle self, handle label, handle turned) {
    if (form(self, 0))
        self.attr("ax").attr("configure")("text"_a = label);
    else if (form(self, 1))
        self.attr("canvas").attr("itemconfigure")("all", "text"_a = turned);
}

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle txt, handle fsize, handle d, handle rx, handle ry) {
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    k.colours(cb, cf);
    self.attr("data") = txt;
    self.attr("d") = d;
    self.attr("fsize") = fsize;
    py::object tk = c.g("tk");
    if (vx::eq(d, py::int_(0))) {
        k.widget(tk.attr("Label")(win, "bg"_a = cb, "fg"_a = cf, "text"_a = txt, "justify"_a = c.g("CENTER")));
        k.font(fsize, kFamily).place();
    } else if (vx::eq(d, py::int_(1))) {
        // placed by x and y only: the canvas keeps its own width and height
        k.widget(
            tk.attr("Canvas")(win, "width"_a = k.g.w, "height"_a = k.g.h, "bg"_a = cb, "highlightbackground"_a = cb),
            "canvas");
        k.ax.attr("place")("x"_a = k.g.x0, "y"_a = k.g.y0);
        drawTurned(self, k.g.w, k.g.h, fsize);
    }
}

void setValueSingle(vx::Call& c, handle self, handle v) {
    // a value it refuses changes nothing
    py::object shown = vx::tkcontrols::sixDigits(c.qualname(), v);
    self.attr("v") = v;
    self.attr("data") = vx::pyStr(v);
    show(self, shown, self.attr("data"));
}

// float(data) whenever float() takes it, else -1.
py::object getValueSingle(handle self) {
    py::object f = vx::tkcontrols::tryFloat(self.attr("data"));
    return f ? f : py::int_(-1);
}

void setValueString(handle self, handle v) {
    self.attr("data") = v;
    show(self, v, v);
}

py::object getValueString(handle self) { return self.attr("data"); }

void resize(handle self, handle rx, handle ry) {
    vx::Geom g = vx::scaledGeometry(self, rx, ry);
    if (form(self, 0)) {
        vx::place(self.attr("ax"), g);
    } else if (form(self, 1)) {
        py::object F = vx::pyInt(vx::mul(self.attr("fsize"), rx));
        vx::place(self.attr("canvas"), g);
        self.attr("canvas").attr("delete")("all");
        drawTurned(self, g.w, g.h, F);
    }
}

}  // namespace

VX_DEFINE(vexaControlls, QvLabel) {
    m.cls("QvLabel")
        .def("__init__", init,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"cb", "#bbeeff"},
              {"cf", "#000000"},
              vx::P("txt", "Label").any(),
              {"fsize", 12},
              vx::P("d", 0).any(),
              {"rx", 1},
              {"ry", 1}})
        .def("setValueSingle", setValueSingle, {"self", vx::P("v").any()}, vx::SHOW)
        .check("setValueSingle", vx::tkcontrols::checkSixDigits)
        .def("getValueSingle", getValueSingle, {"self"})
        .def("setValueString", setValueString, {"self", vx::P("v").any()}, vx::SHOW)
        .def("getValueString", getValueString, {"self"})
        .def("resize", resize, {"self", "rx", "ry"})
        .make();
}

}  // namespace unit_QvLabel
