// QvStem, QvSemilogX, QvSemilogY and QvLoglog: QvPlot's host, buttons and
// pop-up with one curve drawn by stem or a log plotting call, shown at the
// stored limit pairs.
#include "plot2d.h"

namespace {

using py::handle;

// shared with the Tk log charts: the lead folds it into the core body at merge
void setValue2DX(vx::Call& c, handle self, handle dx, handle x) {
    self.attr("setValue2D")(plot2d::abscissa(c, dx, x), x);
}

// shared with the Tk log charts: the lead folds it into the core body at merge
void setValue2DFast(handle self, handle t, handle x) { self.attr("setValue2D")(t, x); }

void setValue2DXFast(handle self, handle dx, handle x) { self.attr("setValue2DX")(dx, x); }

const plot2d::Kind kStem{"stem", false, false};
const plot2d::Kind kSemilogX{"semilogx", false, false};
const plot2d::Kind kSemilogY{"semilogy", false, false};
const plot2d::Kind kLoglog{"loglog", false, false};

template <const plot2d::Kind& K>
void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle title, handle cb1,
          handle cb2, handle cf1, handle cf2, handle cf3, handle xlow, handle xhigh, handle ylow, handle yhigh,
          handle xarray, handle yarray, handle rx, handle ry) {
    plot2d::init(c, K, self, win, x0, y0, w, h, title, cb1, cb2, cf1, cf2, cf3, xlow, xhigh, ylow, yhigh, xarray,
                 yarray, rx, ry);
}

template <const plot2d::Kind& K>
py::object setInner(vx::Call& c, handle self, handle event) {
    return plot2d::setInner(c, K, self, event);
}

template <const plot2d::Kind& K>
void setValue2D(handle self, handle t, handle x) {
    plot2d::setValue2D(K, self, t, x);
}

template <const plot2d::Kind& K>
void define(vx::Module& m, const char* name) {
    vx::ClassDef cls = m.cls(name);
    cls.def("__init__", init<K>,
            {"self", "win", "x0", "y0", "w", "h", {"title", ""}, {"cb1", "#003355"}, {"cb2", "#000000"},
             {"cf1", "#ffffff"}, {"cf2", "#00eeff"}, {"cf3", "#ffff00"}, {"xlow", 0}, {"xhigh", 0}, {"ylow", 0},
             {"yhigh", 0}, {"xarray", 0}, {"yarray", 0}, {"rx", 1}, {"ry", 1}});
    plot2d::buttons(cls);
    cls.def("setInner", setInner<K>, {"self", "event"}, vx::GUARD)
        .def("setValue2D", setValue2D<K>, {"self", "t", "x"}, vx::SHOW)
        .def("setValue2DX", setValue2DX, {"self", "dx", "x"}, vx::SHOW)
        .def("setXlim", plot2d::setXlim, {"self", "tt1", "tt2"}, vx::SHOW)
        .def("setYlim", plot2d::setYlim, {"self", "xx1", "xx2"}, vx::SHOW)
        .def("setValue2DFast", setValue2DFast, {"self", "t", "x"}, vx::SHOW)
        .def("setValue2DXFast", setValue2DXFast, {"self", "dx", "x"}, vx::SHOW)
        .def("resize", plot2d::resize, {"self", "rx", "ry"}, vx::SHOW)
        .make();
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvStem) { define<kStem>(m, "QvStem"); }
VX_DEFINE(vexaQTControlls, QvSemilogX) { define<kSemilogX>(m, "QvSemilogX"); }
VX_DEFINE(vexaQTControlls, QvSemilogY) { define<kSemilogY>(m, "QvSemilogY"); }
VX_DEFINE(vexaQTControlls, QvLoglog) { define<kLoglog>(m, "QvLoglog"); }
