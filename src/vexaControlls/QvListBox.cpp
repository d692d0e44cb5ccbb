// QvListBox: a Tk list box over a comma-separated item text; every user
// selection reports the selected row's text and its index.
#include "standard.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvListBox {

namespace {

// Measured under Xvfb: a list of 2 000 000 rows is made and shown in about a
// second; rows inserted one by one (updateItems) cost more the more there
// are, 30000 about a second.
constexpr double kMostRows = 2e6;
constexpr double kMostInserted = 30000;

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle txt, handle fsize, handle val, handle rx, handle ry) {
    py::list l1 = vx::boundedItems(c, txt, kMostRows);
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    k.colours(cb, cf);
    self.attr("v") = val;
    self.attr("varx") = 0;  // the linked variable; var holds the list's own
    vx::tkcontrols::keepItems(self, l1);
    k.lists({"callBack", "callBack1"}, false);
    py::object tk = c.g("tk");
    py::object var = tk.attr("StringVar")();
    self.attr("var") = var;
    var.attr("set")(l1);
    k.widget(tk.attr("Listbox")(win, "listvariable"_a = var, "selectborderwidth"_a = 3, "activestyle"_a = "none"));
    k.font(fsize).place();
    k.ax.attr("configure")("bg"_a = cb);
    k.ax.attr("configure")("fg"_a = cf);
    k.ax.attr("select_set")(val);
    k.bind("<<ListboxSelect>>", "setInner");
    self.attr("sum") = 0;
}

// Reports the index of the last row equal to the selected row's text, so
// equal rows report equal values; an event with no selection (the selection
// went to another widget) is ignored.
void setInner(handle self, handle) {
    self.attr("sum") = vx::add(self.attr("sum"), py::int_(1));
    py::object sel = self.attr("ax").attr("curselection")();
    if (py::len(sel) == 0) return;
    py::object text = self.attr("ax").attr("get")(sel[py::int_(0)]);
    self.attr("v") = py::int_(vx::tkcontrols::lastEqual(self.attr("l1"), text));
    vx::setLinked(self, self.attr("v"), "varx");
    vx::fire(self, "callBack", [&] { return py::object(self.attr("v")); });
    vx::fire(self, "callBack1", [&] { return vx::tkcontrols::at(self, "l1", self.attr("v")); });
}

py::object getValueSingle(handle self) { return self.attr("v"); }

void setValueSingle(vx::Call& c, handle self, handle v) {
    py::int_ i = vx::tkcontrols::itemIndex(self, v, c.qualname());
    self.attr("v") = v;
    self.attr("ax").attr("selection_clear")(0, "last"_a = self.attr("M"));
    self.attr("ax").attr("select_set")(i);
}

py::object getValueString(handle self) { return vx::tkcontrols::at(self, "l1", self.attr("v")); }

// A stored index that falls outside the new rows becomes 0, selected.
void updateItems(vx::Call& c, handle self, handle txt) {
    py::list l1 = vx::boundedItems(c, txt, kMostInserted);
    py::object ax = self.attr("ax");
    py::object END = c.g("END");
    ax.attr("delete")(0, END);
    vx::tkcontrols::keepItems(self, l1);
    for (handle row : l1) ax.attr("insert")(END, row);
    if (!vx::tkcontrols::inRange(self.attr("v"), self.attr("M"))) {
        self.attr("v") = 0;
        ax.attr("select_set")(0);
    }
}

}  // namespace

VX_DEFINE(vexaControlls, QvListBox) {
    m.cls("QvListBox")
        .def("__init__", init,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"cb", "#ddffdd"},
              {"cf", "#000000"},
              vx::P("txt", "1.Sin,2.Square,3.SawTooth,4.Random").text(),
              {"fsize", 12},
              vx::P("val", 0).any(),
              {"rx", 1},
              {"ry", 1}})
        .def("setInner", setInner, {"self", "event"})
        .def("getValueSingle", getValueSingle, {"self"})
        .def("setValueSingle", setValueSingle, {"self", vx::P("v").any()}, vx::SHOW)
        .check("setValueSingle", vx::tkcontrols::checkItemIndex)
        .def("getValueString", getValueString, {"self"})
        .def("addCallBackSingle", vx::tk::addCallBackSingle, {"self", "fun"})
        .def("addCallBackString", vx::tk::addCallBackString, {"self", "fun"})
        .def("updateItems", updateItems, {"self", vx::P("txt").text()}, vx::SHOW | vx::REDEFINES)
        .def("resize", vx::tk::resize, {"self", "rx", "ry"})
        .make();
}

}  // namespace unit_QvListBox
