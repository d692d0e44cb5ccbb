// QvButton, QvGButton and QvIcon: a QPushButton (plain, gradient or picture
// face) whose every click reports the constant v to callBack.
#include "controlOps.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvButton {

namespace {

// The constructor arguments become the attributes bg, fg, v and data on self; v is the one a click
// reads back through setInner. The label text goes in twice, once to be stored as data and once as
// the button's face.
void initButton(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
                handle txt, handle fSize, handle val, handle rx, handle ry) {
    vx::qt::Control k = vx::qtcontrols::pushButton(c, self, win, x0, y0, w, h, rx, ry,
                                                   {{"bg", cb}, {"fg", cf}, {"v", val}, {"data", txt}}, txt);
    // The slot is given by name, so it must match the method name that defButton registers.
    k.connect("clicked", "setInner");
    k.style(vx::qt::fill(vx::qtcontrols::kButtonSheet, {{"#xx", cb}, {"#yy", cf}}));
    k.font(fSize);
}

// Indexed by the direction worked out from st. The two sheets differ only in the gradient's end
// point: (0, 1) runs down the face, (1, 0) runs across it. #xx is the starting colour, #yy the
// final one and #zz the text.
const char* kGradient[2] = {
    "background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 #xx, stop:1 #yy); color: #zz;",
    "background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:1, y2:0, stop:0 #xx, stop:1 #yy); color: #zz;",
};

// st 0: top to bottom, st 1: left to right; any other st raises ValueError
// after the button exists, before its sheet and font.
void initGButton(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb1, handle cb2,
                 handle cf, handle R, handle txt, handle fSize, handle val, handle st, handle rx, handle ry) {
    vx::qt::Control k = vx::qtcontrols::pushButton(
        c, self, win, x0, y0, w, h, rx, ry, {{"bg", cb1}, {"bg1", cb2}, {"fg", cf}, {"v", val}, {"data", txt}}, txt);
    k.connect("clicked", "setInner");
    // Compared by value, so a float 1.0 selects 1 just as an int does, while 0.5 matches neither
    // and gives -1.
    int dir = vx::eq(st, py::int_(1)) ? 1 : vx::eq(st, py::int_(0)) ? 0 : -1;
    // Must stay ahead of the sheet: a dir of -1 would index before the start of kGradient.
    if (dir < 0) vx::raise(PyExc_ValueError, "QvGButton: st must be 0 (top to bottom) or 1 (left to right)");
    // Later declarations win in a style sheet, so the gradient's color: #zz replaces the leading
    // white, and outset replaces groove.
    std::string sheet = std::string("color: rgb(255, 255, 255);") + kGradient[dir] +
                        "border-radius: XXpx; border: 1px groove gray;border-style: outset;";
    // R is a number and has to become text first; with the default 10 the sheet reads
    // border-radius: 10px.
    k.style(vx::qt::fill(sheet.c_str(), {{"#xx", cb1}, {"#yy", cb2}, {"#zz", cf}, {"XX", vx::pyStr(R)}}));
    k.font(fSize);
}

void initIcon(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle filename,
              handle val, handle rx, handle ry) {
    // A picture face has no colours or label, so only v is stored and an empty handle stands in
    // for the text.
    vx::qt::Control k = vx::qtcontrols::pushButton(c, self, win, x0, y0, w, h, rx, ry, {{"v", val}}, handle());
    k.ax.attr("setIcon")(c.g("QIcon")(filename));
    k.ax.attr("setIconSize")(c.g("QSize")(k.g.w, k.g.h));
    k.connect("clicked", "setInner");
    // QvIcon takes no font size; 11 equals the default fSize of the other two.
    k.font(py::int_(11));
}

// v is read at click time, so a value assigned to it after construction is the one reported.
void setInner(handle self) {
    vx::fire(self, "callBack", [&] { return py::object(self.attr("v")); });
}

// F lets each class bring its own constructor signature; params must list the arguments in the
// order init takes them after the Call.
template <class F>
void defButton(vx::Module& m, const char* name, F init, vx::Params params) {
    m.cls(name)
        .def("__init__", init, params)
        .def("setInner", setInner, {"self"}, vx::GUARD)
        .def("addCallBackSingle", vx::qtcontrols::addCallBack, {"self", vx::P("fun").any()})
        .def("setStyleSheet", vx::qtcontrols::setStyleSheetAx, {"self", vx::P("txt").text()}, vx::SHOW)
        .def("resize", vx::qtcontrols::resizeAx, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .make();
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvButton) {
    defButton(m, "QvButton", initButton,
              {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
               vx::P("cb", "#006644").text(), vx::P("cf", "#ffffff").text(), vx::P("txt", "Button").text(),
               vx::P("fSize", 11).number(), vx::P("val", 101).any(), vx::P("rx", 1).number(), vx::P("ry", 1).number()});
}

// With the defaults, st 0 blends cb1 at the top into cb2 at the bottom.
VX_DEFINE(vexaQTControlls, QvGButton) {
    defButton(m, "QvGButton", initGButton,
              {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
               vx::P("cb1", "#00aacc").text(), vx::P("cb2", "#eeee00").text(), vx::P("cf", "#000000").text(),
               vx::P("R", 10).number(), vx::P("txt", "Button").text(), vx::P("fSize", 11).number(),
               vx::P("val", 101).any(), vx::P("st", 0).number(), vx::P("rx", 1).number(), vx::P("ry", 1).number()});
}

VX_DEFINE(vexaQTControlls, QvIcon) {
    defButton(
        m, "QvIcon", initIcon,
        {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
         vx::P("filename", "").text(), vx::P("val", 101).any(), vx::P("rx", 1).number(), vx::P("ry", 1).number()});
}

}  // namespace unit_QvButton
