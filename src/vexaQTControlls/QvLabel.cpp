// QvLabel: a bold, centred QLabel showing a text or a number.  QvText: an
// editable QPlainTextEdit whose text follows every change into data.
// Neither calls any callback.
#include "controlOps.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvLabel {

namespace {

// Builds the label from its text outwards: the text goes into data and onto the widget, then come
// place, colours and font. The getters read data and never ask the widget, so each change of the
// text has to go through setLabel.
void initLabel(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
               handle txt, handle fSize, handle rx, handle ry) {
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    k.colours(cb, cf);
    self.attr("data") = txt;
    k.lists({"callBack"});
    k.widget(k.make("QLabel"));
    k.ax.attr("setText")(txt);
    // The sheet names no selector, so it holds for the label itself; the defaults give
    // "background-color : #bbeeff; color: #000000;".
    k.geometry().style(vx::qt::fill("background-color : #xx; color: #yy;", {{"#xx", cb}, {"#yy", cf}}));
    py::object font = vx::qt::font(c, fSize);
    // The weight is set before setFont because the widget takes a copy of the font; a later change
    // to this object would not reach the label.
    font.attr("setWeight")(c.g("QFont").attr("Bold"));
    k.ax.attr("setFont")(font);
    k.ax.attr("setAlignment")(c.g("Qt").attr("AlignCenter"));
}

// data is stored first: a value setText refuses stays in data.
void setLabel(handle self, handle v) {
    self.attr("data") = v;
    self.attr("ax").attr("setText")(v);
}

// The value becomes text before it is stored, so data holds "12" after a call with 12, and
// getValueSingle gives 12.0 back. After 3.5 data holds "3.5", which is not digits only, and
// getValueSingle gives -1.
void setValueSingle(handle self, handle v) { setLabel(self, vx::pyStr(v)); }

// float(data) for a text of ASCII digits only, else -1.
py::object getValueSingle(handle self) {
    // Both tests are needed: isdigit() alone also accepts digits such as a superscript two, which
    // float() refuses. An empty text fails isdigit() and so gives -1.
    py::object d = self.attr("data");
    if (py::isinstance<py::str>(d) && vx::truthy(d.attr("isascii")()) && vx::truthy(d.attr("isdigit")()))
        return vx::pyFloat(d);
    // No text of digits alone reads as a negative number, so -1 cannot be mistaken for a stored
    // value; a text "-1" has a sign and ends here as well.
    return py::int_(-1);
}

// Serves getValueString of both classes. It returns the stored attribute, so for QvText it is as
// fresh as the last run of onChanged.
py::object getData(handle self) { return self.attr("data"); }

void initText(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
              handle txt, handle fSize, handle rx, handle ry) {
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    k.colours(cb, cf);
    // Stored before the box is built, so getValueString has an answer even if the text is never
    // edited.
    self.attr("data") = txt;
    vx::qtcontrols::plainTextBox(k, cb, cf, txt, fSize);
}

void onChanged(handle self) { vx::qtcontrols::readPlainText(self); }

}  // namespace

VX_DEFINE(vexaQTControlls, QvLabel) {
    m.cls("QvLabel")
        .def("__init__", initLabel,
             {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("cb", "#bbeeff").text(), vx::P("cf", "#000000").text(), vx::P("txt", "Label").text(),
              vx::P("fSize", 11).number(), vx::P("rx", 1).number(), vx::P("ry", 1).number()})
        .def("setValueString", setLabel, {"self", vx::P("v").text()}, vx::SHOW)
        .def("setValueSingle", setValueSingle, {"self", vx::P("v").any()}, vx::SHOW)
        .def("getValueSingle", getValueSingle, {"self"})
        .def("getValueString", getData, {"self"})
        .def("setStyleSheet", vx::qtcontrols::setStyleSheetAx, {"self", vx::P("txt").text()}, vx::SHOW)
        .def("resize", vx::qtcontrols::resizeAx, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .make();
}

// Unlike QvLabel, this class has no setValueSingle: a caller with a number must turn it into text
// first.
VX_DEFINE(vexaQTControlls, QvText) {
    m.cls("QvText")
        .def("__init__", initText,
             {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("cb", "#bbbbbb").text(), vx::P("cf", "#000000").text(), vx::P("txt", "ABCD\n1234").text(),
              vx::P("fSize", 11).number(), vx::P("rx", 1).number(), vx::P("ry", 1).number()})
        .def("onChanged", onChanged, {"self"}, vx::GUARD)
        .def("setValueString", vx::qtcontrols::setPlainText, {"self", vx::P("v").text()}, vx::SHOW)
        .def("getValueString", getData, {"self"})
        .def("setStyleSheet", vx::qtcontrols::setStyleSheetAx, {"self", vx::P("txt").text()}, vx::SHOW)
        .def("resize", vx::qtcontrols::resizeAx, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .make();
}

}  // namespace unit_QvLabel
