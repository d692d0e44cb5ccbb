// QvEntry: a centred QLineEdit.  When editing finishes (Return, Enter, focus
// out) the text goes to callBack1, then a number to callBack.  A number is a
// text isNumber accepts and float() converts ("1j" and "(4)" are not).
// Setters change the text without any callback.
#include "controlOps.h"

#include "../shared/shared.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvEntry {

namespace {

// float(t) when t is a number, else a null object.
py::object number(handle t) {
    if (!vx::isNumber(t)) return py::object();
    PyObject* f = PyNumber_Float(t.ptr());
    if (f) return py::reinterpret_steal<py::object>(f);
    if (!PyErr_ExceptionMatches(PyExc_ValueError) && !PyErr_ExceptionMatches(PyExc_TypeError))
        throw py::error_already_set();
    PyErr_Clear();
    return py::object();
}

void show(handle self, handle text) {
    self.attr("data") = text;
    self.attr("ax").attr("setText")(text);
}

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle txt, handle fSize, handle rx, handle ry) {
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    k.colours(cb, cf);
    self.attr("data") = txt;
    k.lists({"callBack1", "callBack"});
    k.widget(k.make("QLineEdit"));
    k.ax.attr("setText")(txt);
    k.geometry();
    k.style(vx::qt::fill("QLineEdit{border : 1px solid ; border-color : #xx; background-color : #xx; color: #yy; }",
                         {{"#xx", cb}, {"#yy", cf}}));
    k.font(fSize);
    k.ax.attr("setAlignment")(c.g("Qt").attr("AlignCenter"));
    k.connect("textChanged", "onChanged");
    k.connect("editingFinished", "enterPress");
}

void onChanged(handle self, handle text) { self.attr("data") = text; }

void enterPress(handle self) {
    vx::fire(self, "callBack1", [&] { return py::object(self.attr("data")); });
    py::object n = number(self.attr("data"));
    if (n) vx::fire(self, "callBack", n);
}

py::object isNumber(handle, handle s) { return py::bool_(vx::isNumber(s)); }

// The format refuses a value before anything is stored.
void setValueSingle(handle self, handle v) { show(self, vx::pyFormat("{:.4f}", v)); }

py::object getValueSingle(handle self) {
    py::object n = number(self.attr("data"));
    return n ? n : py::bool_(false);
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvEntry) {
    m.cls("QvEntry")
        .def("__init__", init,
             {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("cb", "#000000").text(), vx::P("cf", "#ffffff").text(), vx::P("txt", "100").text(),
              vx::P("fSize", 11).number(), vx::P("rx", 1).number(), vx::P("ry", 1).number()})
        .def("onChanged", onChanged, {"self", vx::P("text").any()}, vx::GUARD)
        .def("enterPress", enterPress, {"self"}, vx::GUARD)
        .def("isNumber", isNumber, {"self", vx::P("s").any()})
        .def("setValueString", show, {"self", vx::P("v").text()}, vx::SHOW)
        .def("getValueString", [](handle self) -> py::object { return self.attr("data"); }, {"self"})
        .def("setValueSingle", setValueSingle, {"self", vx::P("v").number()}, vx::SHOW)
        .def("getValueSingle", getValueSingle, {"self"})
        .def("addCallBackString", vx::qtcontrols::addCallBack1, {"self", vx::P("fun").any()})
        .def("addCallBackSingle", vx::qtcontrols::addCallBack, {"self", vx::P("fun").any()})
        .def("setStyleSheet", vx::qtcontrols::setStyleSheetAx, {"self", vx::P("txt").text()}, vx::SHOW)
        .def("resize", vx::qtcontrols::resizeAx, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .make();
}

}  // namespace unit_QvEntry
