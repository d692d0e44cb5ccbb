// QvOptionMenu: a QToolButton showing the current item, with a menu of the
// first ten items.  A choice reports the index to callBack, then the item's
// text to callBack1, also when it repeats the current one.
#include "controlOps.h"

#include <algorithm>
#include <string>

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvOptionMenu {

namespace {

// Each menu entry needs its own registered slot, on_a0 to on_a9, because init looks the slots up
// by name. Raising this number without adding matching slots makes that lookup fail for the first
// entry past on_a9.
constexpr int kEntries = 10;

// Builds the button first and the menu after it, since the menu takes the button as its parent. v,
// LL and M go into self because the slots later work from self alone.
void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle txt, handle fSize, handle val, handle rx, handle ry) {
    py::list LL = vx::boundedItems(c, txt);
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    k.colours(cb, cf);
    self.attr("v") = val;
    self.attr("LL") = LL;
    // Four items give M = 4; twelve give M = 10, and items 10 and 11 get no menu entry although
    // they stay in LL.
    long M = std::min<long>(static_cast<long>(py::len(LL)), kEntries);
    self.attr("M") = M;
    k.lists({"callBack", "callBack1"});
    k.widget(k.make("QToolButton"));
    // With twelve items, val 11 shows the last one even though the menu stops at index 9, and val
    // -1 shows it too. An index outside the list, which includes any index into an empty one,
    // raises here before the menu is made.
    k.ax.attr("setText")(LL[val]);  // the whole list, by Python's index rules
    k.geometry();
    py::object menu = c.g("QMenu")(k.ax);
    self.attr("menu") = menu;
    py::object QAction = c.g("QAction");
    for (long i = 0; i < M; ++i) {
        // addAction does not take ownership of an action, so the parent win is what keeps it alive
        // once the local a is gone.
        py::object a = QAction(LL[static_cast<size_t>(i)], win);
        a.attr("triggered").attr("connect")(self.attr(("on_a" + std::to_string(i)).c_str()));
        menu.attr("addAction")(a);
    }
    k.ax.attr("setMenu")(menu);
    // In this mode only the arrow part of the button opens the menu; a click on the rest does not.
    k.ax.attr("setPopupMode")(c.g("QToolButton").attr("MenuButtonPopup"));
    k.style(vx::qt::fill(vx::qtcontrols::kButtonSheet, {{"#xx", cb}, {"#yy", cf}}));
    k.font(fSize);
}

py::object current(handle self) { return self.attr("LL")[self.attr("v")]; }

// v is stored before either list is fired, so a callback that asks getValueSingle gets the new
// index. The two values are passed as lambdas that read self at the moment they are called.
void myAction(handle self, handle v) {
    self.attr("v") = v;
    self.attr("ax").attr("setText")(self.attr("LL")[v]);
    vx::fire(self, "callBack", [&] { return py::object(self.attr("v")); });
    vx::fire(self, "callBack1", [&] { return current(self); });
}

// The index is fixed at compile time: on_a3 calls myAction(3), which shows LL[3]. The call goes
// through the Python attribute, so a subclass's myAction is used. The argument of triggered is
// ignored.
template <int K>
void onA(handle self, handle) {
    self.attr("myAction")(K);
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvOptionMenu) {
    vx::ClassDef cls = m.cls("QvOptionMenu");
    cls.def("__init__", init,
            {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
             vx::P("cb", "#006644").text(), vx::P("cf", "#ffffff").text(), vx::P("txt", "A,B,C,D").text(),
             vx::P("fSize", 11).number(), vx::P("val", 0).number(), vx::P("rx", 1).number(), vx::P("ry", 1).number()});
    // All ten slots exist whatever M is; init connects just the first M of them. The names must
    // match the strings init builds from "on_a" and the index.
    cls.def("on_a0", onA<0>, {"self", vx::P("e").any()}, vx::GUARD)
        .def("on_a1", onA<1>, {"self", vx::P("e").any()}, vx::GUARD)
        .def("on_a2", onA<2>, {"self", vx::P("e").any()}, vx::GUARD)
        .def("on_a3", onA<3>, {"self", vx::P("e").any()}, vx::GUARD)
        .def("on_a4", onA<4>, {"self", vx::P("e").any()}, vx::GUARD)
        .def("on_a5", onA<5>, {"self", vx::P("e").any()}, vx::GUARD)
        .def("on_a6", onA<6>, {"self", vx::P("e").any()}, vx::GUARD)
        .def("on_a7", onA<7>, {"self", vx::P("e").any()}, vx::GUARD)
        .def("on_a8", onA<8>, {"self", vx::P("e").any()}, vx::GUARD)
        .def("on_a9", onA<9>, {"self", vx::P("e").any()}, vx::GUARD);
    // Called directly, myAction is not held to the menu's ten entries: any index that LL accepts
    // can be selected.
    cls.def("myAction", myAction, {"self", vx::P("v").any()})
        .def("getValueSingle", [](handle self) -> py::object { return self.attr("v"); }, {"self"})
        .def("getValueString", current, {"self"})
        .def("addCallBackSingle", vx::qtcontrols::addCallBack, {"self", vx::P("fun").any()})
        .def("addCallBackString", vx::qtcontrols::addCallBack1, {"self", vx::P("fun").any()})
        .def("setStyleSheet", vx::qtcontrols::setStyleSheetAx, {"self", vx::P("txt").text()}, vx::SHOW)
        .def("resize", vx::qtcontrols::resizeAx, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .make();
}

}  // namespace unit_QvOptionMenu
