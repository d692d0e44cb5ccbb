// QvListBox: a Tk list box over a comma-separated item text; every user
// selection reports the selected row.
#include "standard.h"

using namespace pybind11::literals;

namespace {

py::object init(vx::Args& a) {
    py::handle self = a[0], win = a[1], cb = a[6], cf = a[7], txt = a[8], fsize = a[9], val = a[10];
    vx::Geom g = vx::storeGeometry(self, a[2], a[3], a[4], a[5], a[11], a[12]);
    self.attr("bg") = cb;
    self.attr("fg") = cf;
    self.attr("v") = val;
    self.attr("varx") = 0;
    py::list l1 = vxc::items(txt);
    self.attr("l1") = l1;
    self.attr("M") = py::len(l1);
    self.attr("callBack") = py::list();
    self.attr("callBack1") = py::list();
    py::object tk = a.g("tk");
    py::object var = tk.attr("StringVar")();
    self.attr("var") = var;
    var.attr("set")(l1);
    py::object ax = tk.attr("Listbox")(win, "listvariable"_a = var, "selectborderwidth"_a = 3, "activestyle"_a = "none");
    self.attr("ax") = ax;
    ax.attr("configure")("font"_a = vxc::font(fsize));
    vx::place(ax, g);
    ax.attr("configure")("bg"_a = cb);
    ax.attr("configure")("fg"_a = cf);
    ax.attr("select_set")(val);
    ax.attr("bind")("<<ListboxSelect>>", self.attr("setInner"));
    self.attr("sum") = 0;
    return vx::none();
}

// Reports the selected row's position; an event with no selection (the
// selection went to another widget) is ignored.
py::object setInner(vx::Args& a) {
    py::handle self = a[0];
    self.attr("sum") = vx::add(self.attr("sum"), py::int_(1));
    py::object sel = self.attr("ax").attr("curselection")();
    if (py::len(sel) == 0) return vx::none();
    self.attr("v") = vx::pyInt(sel[py::int_(0)]);
    vx::setLinked(self, self.attr("v"), "varx");
    vx::fire(self, "callBack", [&] { return py::object(self.attr("v")); });
    vx::fire(self, "callBack1", [&] { return vxc::at(self, "l1", self.attr("v")); });
    return vx::none();
}

py::object setValueSingle(vx::Args& a) {
    py::handle self = a[0];
    vxc::checkIndex(a[1], self.attr("M"), "QvListBox.setValueSingle");
    self.attr("v") = a[1];
    self.attr("ax").attr("selection_clear")(0, "last"_a = self.attr("M"));
    self.attr("ax").attr("select_set")(a[1]);
    return vx::none();
}

// A stored index that falls outside the new rows becomes 0, selected.
py::object updateItems(vx::Args& a) {
    py::handle self = a[0];
    py::object ax = self.attr("ax");
    py::object END = a.g("END");
    ax.attr("delete")(0, END);
    py::list l1 = vxc::items(a[1]);
    self.attr("l1") = l1;
    self.attr("M") = py::len(l1);
    for (py::handle row : l1) ax.attr("insert")(END, row);
    if (!vxc::inRange(self.attr("v"), self.attr("M"))) {
        self.attr("v") = 0;
        ax.attr("select_set")(0);
    }
    return vx::none();
}

}  // namespace

VX_DEFINE(vexaControlls, QvListBox) {
    m.cls("QvListBox")
        .def("__init__", init,
             {"self", "win", "x0", "y0", "w", "h", {"cb", "#ddffdd"}, {"cf", "#000000"},
              {"txt", "1.Sin,2.Square,3.SawTooth,4.Random"}, {"fsize", 12}, {"val", 0}, {"rx", 1}, {"ry", 1}})
        .def("setInner", setInner, {"self", "event"})
        .def("getValueSingle", [](vx::Args& a) -> py::object { return a[0].attr("v"); }, {"self"})
        .def("setValueSingle", setValueSingle, {"self", "v"}, vx::SHOW)
        .def("getValueString", [](vx::Args& a) { return vxc::at(a[0], "l1", a[0].attr("v")); }, {"self"})
        .def("addCallBackSingle", vxc::addCallBack, {"self", "fun"})
        .def("addCallBackString", vxc::addCallBack1, {"self", "fun"})
        .def("updateItems", updateItems, {"self", "txt"})
        .def("resize", vxc::resizeAx, {"self", "rx", "ry"})
        .make();
}
