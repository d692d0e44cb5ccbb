// QvHSlider and QvVSlider: a track, a filled part from the low end to the
// value and a round thumb dragged along the track.  The vertical one is the
// horizontal one turned upright, growing upwards.
#include "instrument.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvSlider {

namespace {

// Placeholder ids of the thumb and the filled part: 0 is never a canvas id.
constexpr int kNoItem = 0;

// p = (length - 2r) * (v - vmin) / (vmax - vmin), the thumb's distance from
// its low-end position along the track of the given length.
double travelled(handle self, handle length, handle v) {
    py::object r = self.attr("dw"), vmin = self.attr("vmin");
    py::object travel = vx::sub(length, vx::mul(r, py::int_(2)));
    return vx::toDouble(vx::div(vx::mul(travel, vx::sub(v, vmin)), vx::sub(self.attr("vmax"), vmin)), vx::Text::refuse);
}

// Geometry of one draw: H along x for QvHSlider, along y for QvVSlider.
struct Axis {
    bool vertical;
    const char* along;  // the event coordinate read: "x" or "y"
};
constexpr Axis kH{false, "x"};
constexpr Axis kV{true, "y"};

py::object length(const Axis& a, handle self) { return self.attr(a.vertical ? "h" : "w"); }

// Thumb centre along the track for v.
double centre(const Axis& a, handle self, handle v) {
    double p = travelled(self, length(a, self), v), r = vx::toDouble(self.attr("dw"), vx::Text::refuse);
    return a.vertical ? (vx::toDouble(self.attr("h"), vx::Text::refuse) - r) - p : p + r;
}

// A box across the track: (lo, hi) along it, +-half across it, in canvas order.
py::tuple box(const Axis& a, handle self, double lo, double hi, double half) {
    double mid = vx::toDouble(self.attr(a.vertical ? "w" : "h"), vx::Text::refuse) / 2;
    if (a.vertical) return py::make_tuple(mid - half, lo, mid + half, hi);
    return py::make_tuple(lo, mid - half, hi, mid + half);
}

void draw(const Axis& a, handle self, handle v) {
    double m = centre(a, self, v);
    double r = vx::toDouble(self.attr("dw"), vx::Text::refuse), t = vx::toDouble(self.attr("dh"), vx::Text::refuse);
    py::tuple fill =
        a.vertical ? box(a, self, m, vx::toDouble(self.attr("h"), vx::Text::refuse) - r, t) : box(a, self, r, m, t);
    py::tuple thumb = box(a, self, m - r, m + r, r);
    py::object ax = self.attr("ax"), fg = self.attr("fg"), fg1 = self.attr("fg1");
    vx::instrument::drop(ax, self.attr("L"));
    vx::instrument::drop(ax, self.attr("L1"));
    self.attr("L1") = ax.attr("create_rectangle")(*fill, "outline"_a = fg, "fill"_a = fg);
    self.attr("L") = ax.attr("create_oval")(*thumb, "width"_a = 1, "outline"_a = fg1, "fill"_a = fg1);
}

// The track, inset by `inset` at each end.
void track(const Axis& a, handle self, double inset, handle colour) {
    double len = vx::toDouble(length(a, self), vx::Text::refuse);
    py::tuple b = box(a, self, inset, len - inset, vx::toDouble(self.attr("dh"), vx::Text::refuse));
    self.attr("axx") = self.attr("ax").attr("create_rectangle")(*b, "outline"_a = colour, "fill"_a = colour);
}

void build(const vx::Call& c, const Axis& a, handle self, handle win, handle x0, handle y0, handle w, handle h,
           handle cb, handle cf, handle cf1, handle dh, handle dw, handle mlow, handle mhigh, handle val, handle rx,
           handle ry) {
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    self.attr("w0") = k.g.w;
    self.attr("h0") = k.g.h;
    self.attr("bg1") = cb;
    self.attr("fg") = cf;
    self.attr("fg1") = cf1;
    self.attr("v") = val;
    self.attr("var") = 0;
    self.attr("st") = 0;
    self.attr("vmin") = mlow;
    self.attr("vmax") = mhigh;
    py::int_ two(2);
    self.attr("dh") = vx::div(dh, two);
    self.attr("dw") = vx::div(dw, two);
    centre(a, self, val);  // an empty range or a text value fails before the canvas exists
    k.widget(vx::instrument::canvas(c, win, handle(), false)).place();
    k.lists({"callBack"}, false);
    self.attr("L") = kNoItem;
    self.attr("L1") = kNoItem;
    track(a, self, vx::toDouble(dw, vx::Text::refuse), cb);
    k.bind("<ButtonPress-1>", "mouseDown").bind("<ButtonRelease-1>", "mouseUp").bind("<Motion>", "mouseMove");
    self.attr("drawButton")(val);
}

// A press within the thumb's extent along the track starts a drag.
void press(const Axis& a, handle self, handle event) {
    double m = centre(a, self, self.attr("v")), r = vx::toDouble(self.attr("dw"), vx::Text::refuse);
    double at = vx::toDouble(event.attr(a.along), vx::Text::refuse);
    if (at < m - r || at > m + r) return;
    self.attr("st") = 1;
}

// The pointer sets the thumb's centre; positions outside the range and a
// track of zero travel are ignored.
void drag(const Axis& a, handle self, handle event) {
    if (vx::eq(self.attr("st"), py::int_(0))) return;
    double r = vx::toDouble(self.attr("dw"), vx::Text::refuse), len = vx::toDouble(length(a, self), vx::Text::refuse),
           at = vx::toDouble(event.attr(a.along), vx::Text::refuse);
    double travel = len - 2 * r;
    if (travel == 0) return;
    double from = a.vertical ? (len - r) - at : at - r;
    py::object vmin = self.attr("vmin"), vmax = self.attr("vmax");
    py::object v = vx::add(vx::div(vx::mul(py::float_(from), vx::sub(vmax, vmin)), py::float_(travel)), vmin);
    if (vx::lt(v, vmin) || vx::gt(v, vmax)) return;
    self.attr("v") = v;
    self.attr("drawButton")(v);
}

void rescale(const Axis& a, handle self, handle rx, handle ry) {
    vx::Geom g = vx::instrument::scaled(self, "x0", "y0", "w0", "h0", rx, ry);
    self.attr("w") = g.w;
    self.attr("h") = g.h;
    py::object ax = self.attr("ax");
    vx::place(ax, g);
    bool shown = vx::instrument::computed([&] { centre(a, self, self.attr("v")); });
    vx::instrument::drop(ax, self.attr("axx"));
    track(a, self, vx::toDouble(self.attr("dw"), vx::Text::refuse), self.attr("bg1"));
    if (shown) {
        self.attr("drawButton")(self.attr("v"));
    } else {
        vx::instrument::drop(ax, self.attr("L"));
        vx::instrument::drop(ax, self.attr("L1"));
    }
}

// The bodies of one class: the axis is fixed per class.
template <const Axis& A>
struct Slider {
    static void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb,
                     handle cf, handle cf1, handle dh, handle dw, handle mlow, handle mhigh, handle val, handle rx,
                     handle ry) {
        build(c, A, self, win, x0, y0, w, h, cb, cf, cf1, dh, dw, mlow, mhigh, val, rx, ry);
    }
    static void drawButton(handle self, handle v) { draw(A, self, v); }
    static void mouseMove(handle self, handle event) { drag(A, self, event); }
    static void mouseDown(handle self, handle event) { press(A, self, event); }
    static double check(handle self, handle v) { return centre(A, self, v); }
    static void setValueSingle(handle self, handle v) { vx::instrument::show(self, v, check, "drawButton"); }
    static void resize(handle self, handle rx, handle ry) { rescale(A, self, rx, ry); }

    static void define(vx::Module& m, const char* name) {
        m.cls(name)
            .def("__init__", init,
                 {"self",
                  "win",
                  "x0",
                  "y0",
                  "w",
                  "h",
                  {"cb", "#444444"},
                  {"cf", "#880000"},
                  {"cf1", "#008822"},
                  vx::P("dh", 8).number(),
                  vx::P("dw", 20).number(),
                  {"mlow", 0},
                  {"mhigh", 100},
                  vx::P("val", 10).number(),
                  {"rx", 1},
                  {"ry", 1}})
            .def("drawButton", drawButton, {"self", vx::P("v").number()})
            .def("mouseMove", mouseMove, {"self", "event"})
            .def("mouseDown", mouseDown, {"self", "event"})
            .def("mouseUp", vx::instrument::release, {"self", "event"})
            .def("setValueSingle", setValueSingle, {"self", vx::P("v").number()}, vx::SHOW)
            .check("setValueSingle", vx::instrument::checkDrawable<check>)
            .def("getValueSingle", vx::instrument::value, {"self"})
            .def("addCallBackSingle", vx::tk::addCallBackSingle, {"self", "fun"})
            .def("resize", resize, {"self", "rx", "ry"})
            .make();
    }
};

}  // namespace

VX_DEFINE(vexaControlls, QvHSlider) { Slider<kH>::define(m, "QvHSlider"); }
VX_DEFINE(vexaControlls, QvVSlider) { Slider<kV>::define(m, "QvVSlider"); }

}  // namespace unit_QvSlider
