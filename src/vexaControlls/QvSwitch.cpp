// QvSwitch: a two-position slide switch drawn on a canvas.  A press on the
// other half moves the knob and reports 1 - v.
#include "choice.h"

using namespace pybind11::literals;
using py::handle;
using vx::add;
using vx::sub;

// This file's own names, apart from those of the files built with it.
namespace unit_QvSwitch {

namespace {

// The pill-shaped track for the size w x h, in the stored track colour.
void drawTrack(handle self, handle w, handle h) {
    // The pill is a rectangle between two ovals: for 60 x 24 the rectangle spans x 12 to 48, the
    // ovals 0 to 24 and 36 to 59, all down to y 23. The item ids go into b1 to b3 so that resize
    // can delete them.
    py::object ax = self.attr("ax"), cb = self.attr("cb");
    py::int_ zero(0), one(1), two(2);
    py::object half = vx::div(h, two), hm = sub(h, one);
    self.attr("b1") = ax.attr("create_rectangle")(half, zero, sub(w, half), hm, "outline"_a = cb, "fill"_a = cb);
    self.attr("b2") = ax.attr("create_oval")(zero, zero, h, hm, "width"_a = 1, "outline"_a = cb, "fill"_a = cb);
    self.attr("b3") =
        ax.attr("create_oval")(sub(w, h), zero, sub(w, one), hm, "width"_a = 1, "outline"_a = cb, "fill"_a = cb);
}

py::object init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
                handle rx, handle ry) {
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    self.attr("w0") = k.g.w;
    self.attr("h0") = k.g.h;
    self.attr("cb") = cb;
    self.attr("cf") = cf;
    self.attr("v") = 0;
    k.widget(vx::tkcontrols::parentCanvas(c, win)).place();
    k.lists({"callBack"}, false);
    // drawButton deletes item L before it draws, so L needs a value ahead of the first call; Tk
    // ignores an id that has no item.
    self.attr("L") = 500;
    drawTrack(self, k.g.w, k.g.h);
    k.bind("<ButtonPress-1>", "mouseDown");
    self.attr("drawButton")(0);
    return vx::none();
}

// Knob at the left (0) or right (1) end; any other v leaves no knob.
py::object drawButton(handle self, handle v) {
    py::object ax = self.attr("ax");
    ax.attr("delete")(self.attr("L"));
    py::object w = self.attr("w"), h = self.attr("h"), cf = self.attr("cf");
    py::int_ five(5), six(6), ten(10);
    // For w = 60 and h = 24, side is 20 and bottom 18: the left knob spans x 6 to 20, the right
    // one mirrors it at 40 to 54.
    py::object side = add(six, sub(h, ten));  // 6 + h - 10
    py::object bottom = add(py::int_(4), sub(h, ten));
    if (vx::eq(v, py::int_(0)))
        self.attr("L") =
            ax.attr("create_oval")(six, five, side, bottom, "width"_a = 1, "outline"_a = cf, "fill"_a = cf);
    else if (vx::eq(v, py::int_(1)))
        self.attr("L") = ax.attr("create_oval")(sub(w, side), five, sub(w, six), bottom, "width"_a = 1,
                                                "outline"_a = cf, "fill"_a = cf);
    return vx::none();
}

py::object mouseDown(handle self, handle event) {
    // Counts the half widths left of the press: with w = 60, x = 29 gives 0 and x = 30 gives 1.
    py::object n = vx::pyInt(vx::div(event.attr("x"), vx::div(self.attr("w"), py::int_(2))));
    if (vx::eq(n, self.attr("v"))) return vx::none();
    // v changes before the callback, whose value is computed from it: a move to the right stores 1
    // and reports 0.
    self.attr("v") = n;
    self.attr("drawButton")(n);
    vx::fire(self, "callBack", [&] { return sub(py::int_(1), self.attr("v")); });
    return vx::none();
}

py::object resize(handle self, handle rx, handle ry) {
    vx::Geom g = vx::tkcontrols::scaledFrom(self, rx, ry, "w0", "h0");
    vx::place(self.attr("ax"), g);
    py::object ax = self.attr("ax");
    // The old shapes go first, since drawTrack overwrites b1 to b3 and their ids would be lost.
    for (const char* b : {"b1", "b2", "b3"}) ax.attr("delete")(self.attr(b));
    drawTrack(self, g.w, g.h);
    // drawButton reads w and h, so they are updated before it runs. It follows drawTrack because
    // Tk stacks new canvas items on top, and the track would otherwise cover the knob.
    self.attr("w") = g.w;
    self.attr("h") = g.h;
    self.attr("drawButton")(self.attr("v"));
    return vx::none();
}

}  // namespace

VX_DEFINE(vexaControlls, QvSwitch) {
    m.cls("QvSwitch")
        .def("__init__", init,
             {"self", "win", "x0", "y0", "w", "h", {"cb", "#004466"}, {"cf", "#aaddee"}, {"rx", 1}, {"ry", 1}})
        .def("drawButton", drawButton, {"self", vx::P("v").any()})
        .def("mouseDown", mouseDown, {"self", "event"})
        .def("addCallBackSingle", vx::tk::addCallBackSingle, {"self", "fun"})
        .def("resize", resize, {"self", "rx", "ry"})
        .make();
}

}  // namespace unit_QvSwitch
