// QvListBox: a QListWidget of the items of a comma-separated text; a click
// on a row reports its number to callBack1 and its text to callBack.  Setting
// the row from the program reports nothing.
#include "controlOps.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvListBox {

namespace {

// Measured offscreen: a list of 300000 rows is made and shown in about a
// second.
constexpr double kMostRows = 300000;

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle txt, handle fsize, handle val, handle rx, handle ry) {
    py::list l1 = vx::boundedItems(c, txt, kMostRows);
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    self.attr("cb") = cb;
    self.attr("cf") = cf;
    k.lists({"callBack", "callBack1"});
    k.widget(k.make("QListWidget")).geometry();
    k.storeItems(l1, false);
    for (handle item : l1) k.ax.attr("addItem")(item);
    k.connect("itemClicked", "onChanged");
    k.ax.attr("setCurrentRow")(vx::qt::nearestInt(val));
    k.style(self.attr("Css")()).font(fsize);
}

py::object css(handle self) {
    return vx::qt::fill("QListWidget{color: #yy; background-color : #xx;}",
                        {{"#xx", self.attr("cb")}, {"#yy", self.attr("cf")}});
}

// The text of row v; with no such row (no row current) IndexError.
py::object rowText(handle ax, handle v) {
    py::object item = ax.attr("item")(v);
    if (item.is_none()) vx::raise(PyExc_IndexError, "QvListBox: no row is current");
    return item.attr("text")();
}

// Any row of Qt's int (one past the rows leaves none current); beyond it
// OverflowError, checked on the calling thread too.
void setValueSingle(vx::Call& c, handle self, handle v) {
    self.attr("ax").attr("setCurrentRow")(vx::qtcontrols::nearestIndex(c.qualname(), "v", v));
}

py::object checkRow(vx::Call& c, handle, handle v) {
    vx::qtcontrols::nearestIndex(c.qualname(), "v", v);
    return py::bool_(true);
}

void onChanged(handle self, handle) {
    py::object ax = self.attr("ax");
    py::object v = ax.attr("currentRow")();
    vx::fire(self, "callBack1", v);
    vx::fire(self, "callBack", [&] { return rowText(self.attr("ax"), v); });
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvListBox) {
    m.cls("QvListBox")
        .def("__init__", init,
             {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("cb", "#ddffdd").text(), vx::P("cf", "#000000").text(),
              vx::P("txt", "1.Sin,2.Square,3.SawTooth,4.Random").text(), vx::P("fsize", 11).number(),
              vx::P("val", 0).number(), vx::P("rx", 1).number(), vx::P("ry", 1).number()})
        .def("Css", css, {"self"})
        .def("setStyleSheet", vx::qtcontrols::setStyleSheetAx, {"self", vx::P("txt").text()}, vx::SHOW)
        .def("onChanged", onChanged, {"self", vx::P("item").any()}, vx::GUARD)
        .def("addCallBackSingle", vx::qtcontrols::addCallBack1, {"self", vx::P("fun").any()})
        .def("addCallBackString", vx::qtcontrols::addCallBack, {"self", vx::P("fun").any()})
        .def("setValueSingle", setValueSingle, {"self", vx::P("v").number()}, vx::SHOW)
        .check("setValueSingle", checkRow)
        .def("getValueSingle", [](handle self) -> py::object { return self.attr("ax").attr("currentRow")(); }, {"self"})
        .def("getValueString",
             [](handle self) {
                 py::object ax = self.attr("ax");
                 return rowText(ax, ax.attr("currentRow")());
             },
             {"self"})
        .def("resize", vx::qtcontrols::resizeAx, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .make();
}

}  // namespace unit_QvListBox
