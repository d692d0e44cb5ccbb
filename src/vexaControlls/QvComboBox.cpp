// QvComboBox: a ttk combo box over a comma-separated item text.
#include "standard.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvComboBox {

namespace {

// Measured under Xvfb: a million items are set and shown in about a second.
constexpr double kMostItems = 1e6;

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle txt, handle fsize, handle val, handle rx, handle ry) {
    py::list l1 = vx::tkcontrols::boundedItems(txt, "QvComboBox", kMostItems);
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    self.attr("v") = val;
    k.lists({"callBack", "callBack1"});
    py::object ttk = c.g("ttk");
    py::object st = ttk.attr("Style")();
    st.attr("theme_use")("clam");
    st.attr("configure")("TCombobox", "fieldbackground"_a = cb, "background"_a = cb, "foreground"_a = cf);
    vx::tkcontrols::keepItems(self, l1);
    k.widget(ttk.attr("Combobox")(win, "values"_a = l1)).font(fsize).place();
    k.ax.attr("current")(val);
    k.bind("<<ComboboxSelected>>", "setInner");
}

// The index of the last item equal to the field's text (0 when none is):
// equal items report equal values.
void setInner(handle self, handle event) {
    py::object text = event.attr("widget").attr("get")();
    py::object k = py::int_(vx::tkcontrols::lastEqual(self.attr("l1"), text));
    self.attr("v") = k;
    vx::setLinked(self, k);
    vx::fire(self, "callBack", k);
    vx::fire(self, "callBack1", [&] { return vx::tkcontrols::at(self, "l1", self.attr("v")); });
}

py::object getValueSingle(handle self) { return self.attr("v"); }

void setValueSingle(vx::Call& c, handle self, handle v) {
    self.attr("ax").attr("current")(vx::tkcontrols::itemIndex(self, v, c.qualname()));
    self.attr("v") = v;
}

py::object getValueString(handle self) { return vx::tkcontrols::at(self, "l1", self.attr("v")); }

// A stored index that falls outside the new items becomes 0.
void updateItems(handle self, handle txt) {
    py::list l1 =
        vx::tkcontrols::keepItems(self, vx::tkcontrols::boundedItems(txt, "QvComboBox.updateItems", kMostItems));
    self.attr("ax").attr("configure")("values"_a = l1);
    if (!vx::tkcontrols::inRange(self.attr("v"), self.attr("M"))) self.attr("v") = 0;
    self.attr("ax").attr("current")(self.attr("v"));
}

}  // namespace

VX_DEFINE(vexaControlls, QvComboBox) {
    m.cls("QvComboBox")
        .def("__init__", init,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"cb", "#0099aa"},
              {"cf", "#ffffff"},
              vx::P("txt", "1.Sin,2.Square,3.SawTooth,4.Random").text(),
              {"fsize", 12},
              vx::P("val", 0).any(),
              {"rx", 1},
              {"ry", 1}})
        .def("setInner", setInner, {"self", "event"})
        .def("getValueSingle", getValueSingle, {"self"})
        .def("setValueSingle", setValueSingle, {"self", vx::P("v").any()}, vx::SHOW)
        .check("setValueSingle", vx::tkcontrols::checkItemIndex)
        .def("addCallBackSingle", vx::tk::addCallBackSingle, {"self", "fun"})
        .def("getValueString", getValueString, {"self"})
        .def("updateItems", updateItems, {"self", vx::P("txt").text()}, vx::SHOW | vx::REDEFINES)
        .def("addCallBackString", vx::tk::addCallBackString, {"self", "fun"})
        .def("resize", vx::tk::resize, {"self", "rx", "ry"})
        .make();
}

}  // namespace unit_QvComboBox
