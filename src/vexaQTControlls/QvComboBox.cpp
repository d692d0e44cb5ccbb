// QvComboBox: a QComboBox of the items of a comma-separated text; every
// change of the index, also one set by setValueSingle, reports the index to
// callBack1 and the text to callBack.
#include "controlOps.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvComboBox {

namespace {

// Measured offscreen: 500 000 items are added and shown in about a second.
constexpr double kMostItems = 5e5;

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle txt, handle fSize, handle val, handle rx, handle ry) {
    py::list l1 = vx::qt::boundedItems(txt, "QvComboBox", kMostItems);
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    k.colours(cb, cf);
    self.attr("value") = val;
    k.lists({"callBack1", "callBack"});
    k.storeItems(l1);
    k.widget(k.make("QComboBox")).geometry().font(fSize);
    for (handle item : l1) k.ax.attr("addItem")(item);
    k.ax.attr("setCurrentIndex")(vx::qt::nearestInt(val));
    k.connect("currentIndexChanged", "selectionChange");
    self.attr("setStyleSheet")(self.attr("Css")());
}

py::object css(handle self) {
    return vx::qt::fill("QComboBox{color: #yy; background-color : #xx;}",
                        {{"#xx", self.attr("bg")}, {"#yy", self.attr("fg")}});
}

void selectionChange(handle self, handle v) {
    self.attr("value") = v;
    vx::fire(self, "callBack1", [&] { return py::object(self.attr("value")); });
    vx::fire(self, "callBack", [&] { return py::object(self.attr("ax").attr("currentText")()); });
}

// On the calling thread: a value beyond Qt's int never takes a pending
// index's place.
py::object checkIndex(vx::Call& c, handle, handle v) {
    vx::qtcontrols::nearestIndex(c.qualname(), "v", v);
    return py::bool_(true);
}

void setValueSingle(vx::Call& c, handle self, handle v) {
    int i = vx::qtcontrols::nearestIndex(c.qualname(), "v", v);
    self.attr("value") = v;
    self.attr("ax").attr("setCurrentIndex")(i);
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvComboBox) {
    m.cls("QvComboBox")
        .def("__init__", init,
             {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("cb", "#0099aa").text(), vx::P("cf", "#000000").text(),
              vx::P("txt", "1.Sin,2.Square,3.SawTooth,4.Random").text(), vx::P("fSize", 11).number(),
              vx::P("val", 0).number(), vx::P("rx", 1).number(), vx::P("ry", 1).number()})
        .def("Css", css, {"self"})
        .def("selectionChange", selectionChange, {"self", vx::P("v").any()}, vx::GUARD)
        .def("setStyleSheet", vx::qtcontrols::setStyleSheetAx, {"self", vx::P("txt").text()}, vx::SHOW)
        .def("addCallBackSingle", vx::qtcontrols::addCallBack1, {"self", vx::P("fun").any()})
        .def("setValueSingle", setValueSingle, {"self", vx::P("v").number()}, vx::SHOW)
        .check("setValueSingle", checkIndex)
        .def("getValueSingle", [](handle self) -> py::object { return self.attr("value"); }, {"self"})
        .def("addCallBackString", vx::qtcontrols::addCallBack, {"self", vx::P("fun").any()})
        .def("getValueString", [](handle self) -> py::object { return self.attr("ax").attr("currentText")(); },
             {"self"})
        .def("resize", vx::qtcontrols::resizeAx, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .make();
}

}  // namespace unit_QvComboBox
