// QvRadioBut and QvCheckButton: one exclusive group of radio buttons or check
// boxes in a column (d 0) or a row (d 1).  A move of the check mark reports
// the index to callBack1 and the item's text to callBack; a set that moves it
// reports the item that had it first, then the new one.  Every item is
// connected, however many there are.
#include "controlOps.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvChoiceGroup {

namespace {

struct Kind {
    const char* name;
    const char* widget;
    const char* cf;
    const char* css;
};
const Kind kRadio{"QvRadioBut", "QRadioButton", "#005577",
                  "QRadioButton::hover{color: #xx;}            QRadioButton{color: #yy;}"};
const Kind kCheck{"QvCheckButton", "QCheckBox", "#007799",
                  "QCheckBox::hover{color: #xx;}            QCheckBox{color: #yy;}"};

// Column: button i at (x0, y0 + i*hh, w, hh); row: (x0 + i*ww, y0, ww, h); any
// other d leaves the buttons where Qt put them.
void place(handle self, handle button, const vx::Geom& g, Py_ssize_t i) {
    py::object d = self.attr("d");
    py::object M = self.attr("M");
    py::int_ k(i);
    if (vx::eq(d, py::int_(0))) {
        py::object hh = vx::pyInt(vx::div(g.h, M));
        vx::qt::setGeometry(button, g.x0, vx::add(g.y0, vx::mul(k, hh)), g.w, hh);
    }
    if (vx::eq(d, py::int_(1))) {
        py::object ww = vx::pyInt(vx::div(g.w, M));
        vx::qt::setGeometry(button, vx::add(g.x0, vx::mul(k, ww)), g.y0, ww, g.h);
    }
}

// Measured offscreen: 6000 buttons are made and shown in about a second,
// and the time grows faster than their count.
constexpr double kMostButtons = 6000;

template <const Kind& K>
void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle, handle cf,
          handle txt, handle fSize, handle val, handle d, handle rx, handle ry) {
    py::list l1 = vx::qt::boundedItems(txt, K.name, kMostButtons);
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    k.colours(cb, cf);
    self.attr("value") = val;
    self.attr("d") = d;
    k.lists({"callBack1", "callBack"});
    k.storeItems(l1);
    Py_ssize_t M = py::len(l1);
    py::object group = c.g("QButtonGroup")(win);
    self.attr("bGroup") = group;
    py::list ax = vx::qt::placeholders(size_t(M));
    self.attr("ax") = ax;
    py::object font = vx::qt::font(c, fSize);
    for (Py_ssize_t i = 0; i < M; ++i) {
        py::object b = k.make(K.widget);
        ax[static_cast<size_t>(i)] = b;
        group.attr("addButton")(b);
        b.attr("setText")(l1[static_cast<size_t>(i)]);
        b.attr("setFont")(font);
        place(self, b, k.g, i);
        b.attr("toggled").attr("connect")(vx::qt::itemSlot(self, "onChanged", py::int_(i)));
    }
    ax[vx::qt::nearestInt(val)].attr("setChecked")(true);
    self.attr("setStyleSheet")(self.attr("Css")());
}

template <const Kind& K>
py::object css(handle self) {
    return vx::qt::fill(K.css, {{"#xx", self.attr("fg")}, {"#yy", self.attr("bg")}});
}

py::object valueText(handle self) { return self.attr("ax")[self.attr("value")].attr("text")(); }

void onChanged(handle self, handle v) {
    if (vx::eq(self.attr("value"), v)) return;
    self.attr("value") = v;
    vx::fire(self, "callBack1", [&] { return py::object(self.attr("value")); });
    vx::fire(self, "callBack", [&] { return valueText(self); });
}

// The button of index v (the buttons are made once, with the control).
int buttonIndex(const vx::Call& c, handle self, handle v) {
    return vx::qtcontrols::nearestIndex(c.qualname(), "v", v, static_cast<long>(py::len(self.attr("ax"))));
}

// On the calling thread: an index no button has never takes a pending one's
// place.
py::object checkIndex(vx::Call& c, handle self, handle v) {
    buttonIndex(c, self, v);
    return py::bool_(true);
}

void setValueSingle(vx::Call& c, handle self, handle v) {
    py::object b = self.attr("ax")[py::int_(buttonIndex(c, self, v))];
    self.attr("value") = v;
    b.attr("setChecked")(true);
}

void resize(handle self, handle rx, handle ry) {
    vx::Geom g = vx::scaledGeometry(self, rx, ry);
    py::object ax = self.attr("ax");
    Py_ssize_t n = py::len(ax);
    for (Py_ssize_t i = 0; i < n; ++i) place(self, ax[py::int_(i)], g, i);
}

template <const Kind& K>
void define(vx::Module& m) {
    m.cls(K.name)
        .def("__init__", init<K>,
             {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("cb", "#003355").text(), vx::P("cb1", "#003355").any(), vx::P("cf", K.cf).text(),
              vx::P("txt", "A,B,C,D").text(), vx::P("fSize", 11).number(), vx::P("val", 0).number(),
              vx::P("d", 0).number(), vx::P("rx", 1).number(), vx::P("ry", 1).number()})
        .def("Css", css<K>, {"self"})
        .def(
            "setStyleSheet", [](handle self, handle txt) { vx::qt::setStyleSheetEach(self.attr("ax"), txt); },
            {"self", vx::P("txt").text()}, vx::SHOW)
        .def("addCallBackSingle", vx::qtcontrols::addCallBack1, {"self", vx::P("fun").any()})
        .def("addCallBackString", vx::qtcontrols::addCallBack, {"self", vx::P("fun").any()})
        .def("setValueSingle", setValueSingle, {"self", vx::P("v").number()}, vx::SHOW)
        .check("setValueSingle", checkIndex)
        .def("getValueSingle", [](handle self) -> py::object { return self.attr("value"); }, {"self"})
        .def("getValueString", valueText, {"self"})
        .def("onChanged", onChanged, {"self", vx::P("v").any()})
        .def("resize", resize, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .make();
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvCheckButton) { define<kCheck>(m); }
VX_DEFINE(vexaQTControlls, QvRadioBut) { define<kRadio>(m); }

}  // namespace unit_QvChoiceGroup
