// QvEntry: a one-line entry; Return commits the text, then the number.
#include "standard.h"

using namespace pybind11::literals;

namespace {

// A number to the entry: isNumber accepts it and float() converts it.
// Returns the float, or a null object.
py::object number(py::handle t) {
    if (!vx::isNumber(t)) return py::object();
    PyObject* f = PyNumber_Float(t.ptr());
    if (f) return py::reinterpret_steal<py::object>(f);
    if (PyErr_ExceptionMatches(PyExc_ValueError) || PyErr_ExceptionMatches(PyExc_TypeError)) {
        PyErr_Clear();
        return py::object();
    }
    throw py::error_already_set();
}

py::object readText(py::handle self) {
    py::object t = self.attr("ax").attr("get")();
    self.attr("data") = t;
    return t;
}

void show(py::handle self, py::handle text) {
    py::object ax = self.attr("ax");
    ax.attr("delete")(0, "end");
    ax.attr("insert")(0, text);
}

py::object init(vx::Args& a) {
    py::handle self = a[0], win = a[1], cb = a[6], cf = a[7], txt = a[8], fsize = a[9];
    vx::Geom g = vx::storeGeometry(self, a[2], a[3], a[4], a[5], a[10], a[11]);
    self.attr("bg") = cb;
    self.attr("fg") = cf;
    self.attr("data") = txt;
    self.attr("callBack1") = py::list();
    self.attr("callBack") = py::list();
    py::object tk = a.g("tk");
    py::object ax = tk.attr("Entry")(win, "bg"_a = cb, "fg"_a = cf, "justify"_a = tk.attr("CENTER"));
    self.attr("ax") = ax;
    ax.attr("configure")("font"_a = vxc::font(fsize));
    vx::place(ax, g);
    ax.attr("insert")(0, txt);
    ax.attr("bind")("<Return>", self.attr("setInner"));
    return vx::none();
}

py::object setInner(vx::Args& a) {
    py::handle self = a[0];
    py::object t = a[1].attr("widget").attr("get")();
    self.attr("data") = t;
    vx::fire(self, "callBack1", [&] { return py::object(self.attr("data")); });
    py::object n = number(t);
    if (!n) return vx::none();
    vx::fire(self, "callBack", n);
    return vx::none();
}

}  // namespace

VX_DEFINE(vexaControlls, QvEntry) {
    m.cls("QvEntry")
        .def("__init__", init,
             {"self", "win", "x0", "y0", "w", "h", {"cb", "#ffffff"}, {"cf", "#000000"}, {"txt", "0"}, {"fsize", 12},
              {"rx", 1}, {"ry", 1}})
        .def("setInner", setInner, {"self", "event"})
        .def("isNumber", [](vx::Args& a) -> py::object { return py::bool_(vx::isNumber(a[1])); }, {"self", "s"})
        .def("setValueString",
             [](vx::Args& a) {
                 a[0].attr("data") = a[1];
                 show(a[0], a[1]);
                 return vx::none();
             },
             {"self", "v"}, vx::SHOW)
        .def("getValueString", [](vx::Args& a) { return readText(a[0]); }, {"self"})
        .def("addCallBackString", vxc::addCallBack1, {"self", "fun"})
        .def("setValueSingle",
             [](vx::Args& a) {
                 py::object text = vx::pyFormat("{:.6g}", a[1]);
                 a[0].attr("data") = text;
                 show(a[0], text);
                 return vx::none();
             },
             {"self", "v"}, vx::SHOW)
        .def("getValueSingle",
             [](vx::Args& a) -> py::object {
                 py::object n = number(readText(a[0]));
                 if (!n) return py::bool_(false);
                 return n;
             },
             {"self"})
        .def("addCallBackSingle", vxc::addCallBack, {"self", "fun"})
        .def("resize", vxc::resizeAx, {"self", "rx", "ry"})
        .make();
}
