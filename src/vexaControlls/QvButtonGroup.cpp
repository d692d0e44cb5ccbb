// QvHButtonGroup and QvVButtonGroup: a row or column of buttons reporting
// the pressed one's index plus an offset.
#include "standard.h"

using namespace pybind11::literals;

namespace {

// Places the buttons over (X, Y, W, H), split along x (row) or y (column).
void layout(py::handle self, const vx::Geom& g, bool row) {
    py::object M = self.attr("M");
    py::object step = vx::div(row ? g.w : g.h, M);
    Py_ssize_t n = py::len(self.attr("ax"));
    for (Py_ssize_t i = 0; i < n; ++i) {
        py::object off = vx::add(row ? g.x0 : g.y0, vx::mul(py::int_(i), step));
        py::object b = self.attr("ax")[py::int_(i)];
        if (row)
            b.attr("place")("x"_a = off, "y"_a = g.y0, "width"_a = step, "height"_a = g.h);
        else
            b.attr("place")("x"_a = g.x0, "y"_a = off, "width"_a = g.w, "height"_a = step);
    }
}

py::object initGroup(vx::Args& a, bool row) {
    py::handle self = a[0], win = a[1], cb = a[6], cf = a[7], txt = a[8], fsize = a[9], val = a[10];
    vx::Geom g = vx::storeGeometry(self, a[2], a[3], a[4], a[5], a[11], a[12]);
    self.attr("bg") = cb;
    self.attr("fg") = cf;
    self.attr("v") = val;
    self.attr("data") = txt;
    self.attr("callBack") = py::list();
    self.attr("var") = 0;
    self.attr("vv") = 0;
    py::list l1 = vxc::items(txt);
    self.attr("l1") = l1;
    self.attr("M") = py::len(l1);
    py::object Button = a.g("tk").attr("Button");
    py::list buttons;
    self.attr("ax") = buttons;
    for (Py_ssize_t i = 0; i < static_cast<Py_ssize_t>(py::len(l1)); ++i) {
        py::object b = Button(win, "bg"_a = cb, "fg"_a = cf, "text"_a = l1[i], "activebackground"_a = cb,
                              "activeforeground"_a = cf);
        b.attr("configure")("font"_a = vxc::font(fsize));
        buttons.append(b);
    }
    layout(self, g, row);
    py::object handler = self.attr("setInner");
    for (py::handle b : buttons) b.attr("bind")("<ButtonRelease-1>", handler);
    return vx::none();
}

// The pressed button's position; a button whose caption no longer matches
// its item falls back to the caption scan (last equal item, else 0).
py::object setInner(vx::Args& a) {
    py::handle self = a[0];
    py::object widget = a[1].attr("widget");
    py::object caption = widget.attr("cget")("text");
    py::object l1 = self.attr("l1");
    Py_ssize_t n = py::len(l1);
    Py_ssize_t k = -1;
    py::object ax = self.attr("ax");
    Py_ssize_t nb = py::len(ax);
    for (Py_ssize_t i = 0; i < nb && i < n; ++i)
        if (py::object(ax[py::int_(i)]).is(widget) && vx::eq(l1[py::int_(i)], caption)) k = i;
    if (k < 0) {
        k = 0;
        for (Py_ssize_t i = 0; i < n; ++i)
            if (vx::eq(l1[py::int_(i)], caption)) k = i;
    }
    self.attr("vv") = k;
    vx::setLinked(self, vx::add(py::int_(k), self.attr("v")));
    vx::fire(self, "callBack", [&] { return vx::add(self.attr("vv"), self.attr("v")); });
    return vx::none();
}

py::object getValueSingle(vx::Args& a) { return vx::add(a[0].attr("vv"), a[0].attr("v")); }

void defGroup(vx::Module& m, const char* name, vx::Fn init, vx::Fn resize) {
    m.cls(name)
        .def("__init__", init,
             {"self", "win", "x0", "y0", "w", "h", {"cb", "#00aacc"}, {"cf", "#eeee00"}, {"txt", "Start,Stop,File"},
              {"fsize", 12}, {"val", 0}, {"rx", 1}, {"ry", 1}})
        .def("setInner", setInner, {"self", "event"})
        .def("getValueSingle", getValueSingle, {"self"})
        .def("addCallBackSingle", vxc::addCallBack, {"self", "fun"})
        .def("resize", resize, {"self", "rx", "ry"})
        .make();
}

}  // namespace

VX_DEFINE(vexaControlls, QvHButtonGroup) {
    defGroup(
        m, "QvHButtonGroup", [](vx::Args& a) { return initGroup(a, true); },
        [](vx::Args& a) {
            layout(a[0], vx::scaledGeometry(a[0], a[1], a[2]), true);
            return vx::none();
        });
}
VX_DEFINE(vexaControlls, QvVButtonGroup) {
    defGroup(
        m, "QvVButtonGroup", [](vx::Args& a) { return initGroup(a, false); },
        [](vx::Args& a) {
            layout(a[0], vx::scaledGeometry(a[0], a[1], a[2]), false);
            return vx::none();
        });
}
