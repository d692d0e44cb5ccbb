// What the canvas instruments (knobs, rulers, sliders, gauge) share: angles
// with pi taken as 3.14, their own canvas, geometry
// scaled from stored attributes, and the release report of the input ones.
#pragma once
#include "../core/convert.h"
#include "standard.h"

#include <cmath>
#include <vector>

namespace vx::instrument {

using namespace pybind11::literals;

constexpr double kRad = 0.017444444444444446;  // 3.14 / 180
constexpr double kDeg = 57.324840764331206;    // 180 / 3.14

// The point at radius r in direction t (degrees, 0 up, positive to the left)
// around (cx, cy).
struct Pt {
    double x, y;
};
inline Pt polar(double cx, double cy, double r, double t) {
    return {cx - r * std::sin(t * kRad), cy - r * std::cos(t * kRad)};
}

// A Tk canvas on win without highlight border; the parent's colour when bg is
// null, the hand cursor when hand is set.
inline py::object canvas(const vx::Call& c, py::handle win, py::handle bg, bool hand) {
    py::object colour = bg ? py::reinterpret_borrow<py::object>(bg) : py::object(win.attr("cget")("bg"));
    py::object Canvas = c.g("tk").attr("Canvas");
    if (hand) return Canvas(win, "bg"_a = colour, "cursor"_a = "hand2", "highlightthickness"_a = 0);
    return Canvas(win, "bg"_a = colour, "highlightthickness"_a = 0);
}

// Geometry stored under the given attribute names, times (rx, ry), truncated.
inline vx::Geom scaled(py::handle self, const char* x, const char* y, const char* w, const char* h, py::handle rx,
                       py::handle ry) {
    return {vx::pyInt(vx::mul(self.attr(x), rx)), vx::pyInt(vx::mul(self.attr(y), ry)),
            vx::pyInt(vx::mul(self.attr(w), rx)), vx::pyInt(vx::mul(self.attr(h), ry))};
}

// Both sides become the smaller one; the corner stays.
inline void square(vx::Geom& g) {
    if (vx::gt(g.w, g.h)) g.w = g.h;
    if (vx::gt(g.h, g.w)) g.h = g.w;
}

// The IndexError that indexing gives, raised before drawing when a label list
// holds fewer than n texts.
inline void need(py::handle list, size_t n) {
    if (py::len(list) < n) vx::raise(PyExc_IndexError, "list index out of range");
}

// txt.split(",") (bounded, named by the call) with at least n items.
inline py::list labels(const vx::Call& c, py::handle txt, size_t n) {
    py::list l = vx::boundedItems(c, txt);
    need(l, n);
    return l;
}

// Runs f; false when it raised an ordinary exception (then cleared).  resize
// uses it for an indicator whose value cannot be mapped.
template <class F>
bool computed(F&& f) {
    try {
        f();
        return true;
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_Exception)) throw;
        return false;
    }
}

inline void drop(py::handle ax, py::handle id) { ax.attr("delete")(id); }

// (family, size, "bold") or (family, size)
inline py::tuple face(py::handle fsize, bool bold) {
    if (bold) return py::make_tuple("times new roman", fsize, "bold");
    return py::make_tuple("times new roman", fsize);
}

// mouseUp of the knobs and sliders: the drag ends, the value is reported.
inline py::object release(py::handle self, py::handle) {
    self.attr("st") = 0;
    vx::setLinked(self, self.attr("v"));
    vx::fire(self, "callBack", [&] { return py::object(self.attr("v")); });
    return vx::none();
}

inline py::object value(py::handle self) { return self.attr("v"); }

// Where a value is drawn: check raises for a value that cannot be drawn (an
// empty range, a text), before anything is stored or deleted.
using Check = double (*)(py::handle self, py::handle v);

// check(self, v); a value that is no number fails with a message naming the
// control's setValueSingle.
inline void needDrawable(py::handle self, py::handle v, Check check) {
    std::string where = py::str(py::type::handle_of(self).attr("__name__")).cast<std::string>() + ".setValueSingle";
    vx::needNumber(where, "v", v, [&] { check(self, v); });
}

// setValueSingle: checked, stored, then drawn by the operation named draw.
inline void show(py::handle self, py::handle v, Check check, const char* draw) {
    needDrawable(self, v, check);
    self.attr("v") = v;
    self.attr(draw)(v);
}

// The same check on the calling thread (ClassDef::check): a value that
// cannot be drawn never takes a pending value's place.
template <Check F>
py::object checkDrawable(py::handle self, py::handle v) {
    needDrawable(self, v, F);
    return py::bool_(true);
}

// int((length - 30) / 5): the major step of a ruler's scale.
inline long long majorStep(py::handle length) {
    return vx::toInt(vx::pyInt(vx::div(vx::sub(length, py::int_(30)), py::int_(5))));
}

// A ruler's frame, axx1 to axx4: top, left, bottom and right lines.
inline void frame(py::handle self, py::handle ax, py::handle colour) {
    py::object W = self.attr("w"), H = self.attr("h"), line = ax.attr("create_line");
    double w = vx::toDouble(W, vx::Text::refuse), h = vx::toDouble(H, vx::Text::refuse);
    self.attr("axx1") = line(1, 1, W, 1, "fill"_a = colour);
    self.attr("axx2") = line(1, 1, 1, H, "fill"_a = colour);
    self.attr("axx3") = line(1, h - 1, W, h - 1, "fill"_a = colour);
    self.attr("axx4") = line(w - 1, 1, w - 1, H, "fill"_a = colour);
}

// A ruler's face: its label list (six texts), its item attributes and item
// list attributes, how it is drawn, and how its value is checked and drawn.
struct Face {
    const char* texts;
    std::vector<const char*> items, lists;
    void (*draw)(py::handle self, py::handle ax);
    Check check;
    const char* indicator;
};

// resize of a ruler: the face drawn anew at the stored geometry times the
// factors, then the indicator, left out when the value cannot be drawn.
inline void redraw(const Face& f, py::handle self, py::handle rx, py::handle ry) {
    vx::Geom g = scaled(self, "x0", "y0", "w0", "h0", rx, ry);
    need(self.attr(f.texts), 6);
    self.attr("w") = g.w;
    self.attr("h") = g.h;
    bool shown = computed([&] { f.check(self, self.attr("v")); });
    py::object ax = self.attr("ax");
    vx::place(ax, g);
    for (const char* name : f.items) drop(ax, self.attr(name));
    for (const char* name : f.lists)
        for (py::handle id : py::list(self.attr(name))) drop(ax, id);
    f.draw(self, ax);
    if (shown)
        self.attr(f.indicator)(self.attr("v"));
    else
        drop(ax, self.attr("L"));
}

// The class of a ruler: both take the same parameters, only the background
// default differs.
template <class Init, class Draw, class Set, class Resize>
void defineRuler(vx::Module& m, const char* name, const char* cb, Init init, Draw drawBar, Set set,
                 py::object (*check)(py::handle, py::handle), Resize resize) {
    m.cls(name)
        .def("__init__", init,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"cb", cb},
              {"cf", "#000088"},
              {"cf1", "#000000"},
              {"cf2", "#aa0000"},
              {"cf3", "#aaaaaa"},
              vx::P("txt", "100,80,60,40,20,0").any(),
              {"mlow", 0},
              {"mhigh", 100},
              vx::P("val", 20).number(),
              {"fsize", 10},
              {"rx", 1},
              {"ry", 1}})
        .def("drawBar", drawBar, {"self", vx::P("v").number()})
        .def("setValueSingle", set, {"self", vx::P("v").number()}, vx::SHOW)
        .check("setValueSingle", check)
        .def("getValueSingle", value, {"self"})
        .def("resize", resize, {"self", "rx", "ry"})
        .make();
}

}  // namespace vx::instrument
