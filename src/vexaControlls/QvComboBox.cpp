// QvComboBox: a ttk combo box over a comma-separated item text.
#include "standard.h"

using namespace pybind11::literals;

namespace {

py::object init(vx::Args& a) {
    py::handle self = a[0], win = a[1], cb = a[6], cf = a[7], txt = a[8], fsize = a[9], val = a[10];
    vx::Geom g = vx::storeGeometry(self, a[2], a[3], a[4], a[5], a[11], a[12]);
    self.attr("v") = val;
    self.attr("var") = 0;
    self.attr("callBack") = py::list();
    self.attr("callBack1") = py::list();
    py::object ttk = a.g("ttk");
    py::object st = ttk.attr("Style")();
    st.attr("theme_use")("clam");
    st.attr("configure")("TCombobox", "fieldbackground"_a = cb, "background"_a = cb, "foreground"_a = cf);
    py::list l1 = vxc::items(txt);
    self.attr("l1") = l1;
    self.attr("M") = py::len(l1);
    py::object ax = ttk.attr("Combobox")(win, "values"_a = l1);
    self.attr("ax") = ax;
    ax.attr("configure")("font"_a = vxc::font(fsize));
    vx::place(ax, g);
    ax.attr("current")(val);
    ax.attr("bind")("<<ComboboxSelected>>", self.attr("setInner"));
    return vx::none();
}

// The chosen position (current()); where it does not name the field's text,
// the text scan (last equal item, else 0).
py::object setInner(vx::Args& a) {
    py::handle self = a[0];
    py::object widget = a[1].attr("widget");
    py::object text = widget.attr("get")();
    py::object l1 = self.attr("l1");
    py::object M = self.attr("M");
    py::object k = widget.attr("current")();
    if (!(vx::isInt(k) && vxc::inRange(k, M) && vx::eq(l1[k], text))) {
        long found = 0;
        Py_ssize_t n = py::len(l1);
        for (Py_ssize_t i = 0; i < n; ++i)
            if (vx::eq(l1[py::int_(i)], text)) found = static_cast<long>(i);
        k = py::int_(found);
    }
    self.attr("v") = k;
    vx::setLinked(self, k);
    vx::fire(self, "callBack", k);
    vx::fire(self, "callBack1", [&] { return vxc::at(self, "l1", self.attr("v")); });
    return vx::none();
}

py::object setValueSingle(vx::Args& a) {
    vxc::checkIndex(a[1], a[0].attr("M"), "QvComboBox.setValueSingle");
    a[0].attr("ax").attr("current")(a[1]);
    a[0].attr("v") = a[1];
    return vx::none();
}

// A stored index that falls outside the new items becomes 0.
py::object updateItems(vx::Args& a) {
    py::handle self = a[0];
    py::list l1 = vxc::items(a[1]);
    self.attr("l1") = l1;
    self.attr("M") = py::len(l1);
    self.attr("ax").attr("configure")("values"_a = l1);
    if (!vxc::inRange(self.attr("v"), self.attr("M"))) self.attr("v") = 0;
    self.attr("ax").attr("current")(self.attr("v"));
    return vx::none();
}

}  // namespace

VX_DEFINE(vexaControlls, QvComboBox) {
    m.cls("QvComboBox")
        .def("__init__", init,
             {"self", "win", "x0", "y0", "w", "h", {"cb", "#0099aa"}, {"cf", "#ffffff"},
              {"txt", "1.Sin,2.Square,3.SawTooth,4.Random"}, {"fsize", 12}, {"val", 0}, {"rx", 1}, {"ry", 1}})
        .def("setInner", setInner, {"self", "event"})
        .def("getValueSingle", [](vx::Args& a) -> py::object { return a[0].attr("v"); }, {"self"})
        .def("setValueSingle", setValueSingle, {"self", "v"}, vx::SHOW)
        .def("addCallBackSingle", vxc::addCallBack, {"self", "fun"})
        .def("getValueString", [](vx::Args& a) { return vxc::at(a[0], "l1", a[0].attr("v")); }, {"self"})
        .def("updateItems", updateItems, {"self", "txt"})
        .def("addCallBackString", vxc::addCallBack1, {"self", "fun"})
        .def("resize", vxc::resizeAx, {"self", "rx", "ry"})
        .make();
}
