// QvLabel: a text label, plain (form 0) or turned by 90 degrees on a canvas (form 1).
#include "standard.h"

using namespace pybind11::literals;

namespace {

const char* kFamily = "微软雅黑";

// The one turned text item of form 1, centred at W/2 + (W - F)/4, H/2.
void drawTurned(py::handle self, py::handle W, py::handle H, py::handle F) {
    py::int_ two(2), four(4);
    py::object x = vx::add(vx::div(W, two), vx::div(vx::sub(W, F), four));
    py::object y = vx::div(H, two);
    self.attr("canvas").attr("create_text")(x, y, "text"_a = self.attr("data"), "angle"_a = 90,
                                            "fill"_a = self.attr("fg"), "font"_a = vxc::font(F, kFamily));
}

bool form(py::handle self, int d) { return vx::eq(self.attr("d"), py::int_(d)); }

// Shows a text: form 0 on the label, form 1 on the canvas item at once.
void show(py::handle self, py::handle label, py::handle turned) {
    if (form(self, 0))
        self.attr("ax").attr("configure")("text"_a = label);
    else if (form(self, 1))
        self.attr("canvas").attr("itemconfigure")("all", "text"_a = turned);
}

py::object init(vx::Args& a) {
    py::handle self = a[0], win = a[1], cb = a[6], cf = a[7], txt = a[8], fsize = a[9], d = a[10];
    vx::Geom g = vx::storeGeometry(self, a[2], a[3], a[4], a[5], a[11], a[12]);
    self.attr("bg") = cb;
    self.attr("fg") = cf;
    self.attr("data") = txt;
    self.attr("d") = d;
    self.attr("fsize") = fsize;
    py::object tk = a.g("tk");
    if (vx::eq(d, py::int_(0))) {
        py::object ax = tk.attr("Label")(win, "bg"_a = cb, "fg"_a = cf, "text"_a = txt, "justify"_a = a.g("CENTER"));
        ax.attr("configure")("font"_a = vxc::font(fsize, kFamily));
        vx::place(ax, g);
        self.attr("ax") = ax;
    } else if (vx::eq(d, py::int_(1))) {
        py::object c = tk.attr("Canvas")(win, "width"_a = g.w, "height"_a = g.h, "bg"_a = cb, "highlightbackground"_a = cb);
        self.attr("canvas") = c;
        c.attr("place")("x"_a = g.x0, "y"_a = g.y0);
        drawTurned(self, g.w, g.h, fsize);
    }
    return vx::none();
}

py::object setValueSingle(vx::Args& a) {
    py::handle self = a[0];
    py::object shown = vx::pyFormat("{:.6g}", a[1]);  // a value it refuses changes nothing
    self.attr("v") = a[1];
    self.attr("data") = vx::pyStr(a[1]);
    show(self, shown, self.attr("data"));
    return vx::none();
}

// float(data) whenever float() takes it, else -1.
py::object getValueSingle(vx::Args& a) {
    PyObject* f = PyNumber_Float(a[0].attr("data").ptr());
    if (f) return py::reinterpret_steal<py::object>(f);
    if (PyErr_ExceptionMatches(PyExc_ValueError) || PyErr_ExceptionMatches(PyExc_TypeError)) {
        PyErr_Clear();
        return py::int_(-1);
    }
    throw py::error_already_set();
}

py::object setValueString(vx::Args& a) {
    a[0].attr("data") = a[1];
    show(a[0], a[1], a[1]);
    return vx::none();
}

py::object resize(vx::Args& a) {
    py::handle self = a[0];
    vx::Geom g = vx::scaledGeometry(self, a[1], a[2]);
    if (form(self, 0)) {
        vx::place(self.attr("ax"), g);
    } else if (form(self, 1)) {
        py::object F = vx::pyInt(vx::mul(self.attr("fsize"), a[1]));
        vx::place(self.attr("canvas"), g);
        self.attr("canvas").attr("delete")("all");
        drawTurned(self, g.w, g.h, F);
    }
    return vx::none();
}

}  // namespace

VX_DEFINE(vexaControlls, QvLabel) {
    m.cls("QvLabel")
        .def("__init__", init,
             {"self", "win", "x0", "y0", "w", "h", {"cb", "#bbeeff"}, {"cf", "#000000"}, {"txt", "Label"},
              {"fsize", 12}, {"d", 0}, {"rx", 1}, {"ry", 1}})
        .def("setValueSingle", setValueSingle, {"self", "v"}, vx::SHOW)
        .def("getValueSingle", getValueSingle, {"self"})
        .def("setValueString", setValueString, {"self", "v"}, vx::SHOW)
        .def("getValueString", [](vx::Args& a) -> py::object { return a[0].attr("data"); }, {"self"})
        .def("resize", resize, {"self", "rx", "ry"})
        .make();
}
