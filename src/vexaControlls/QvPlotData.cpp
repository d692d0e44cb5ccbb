// QvPlot: data operations, limits and resize.
#include "QvPlot.h"

using namespace pybind11::literals;

namespace qvplot {

namespace {

using vx::add;
using vx::mul;
using vx::sub;


// (min, max) of the finite elements of v, or None when it has none.  An empty
// v raises numpy's error, as the plain minimum would.
py::object finiteRange(py::handle np, py::handle v) {
    py::object arr = np.attr("asarray")(v);
    PyObject* fin = PyObject_CallOneArg(np.attr("isfinite").ptr(), arr.ptr());
    if (!fin) {
        PyErr_Clear();  // not a numeric dtype: use every element
    } else {
        py::object ok = py::reinterpret_steal<py::object>(fin);
        if (!vx::truthy(ok.attr("all")())) {
            arr = arr[ok];
            if (py::cast<long>(arr.attr("size")) == 0) return py::none();
        }
    }
    return py::make_tuple(np.attr("min")(arr), np.attr("max")(arr));
}

py::object colour(py::handle self, py::handle c) {
    return c.is_none() ? py::object(self.attr("cf3")) : py::reinterpret_borrow<py::object>(c);
}

py::object plotCurve(py::handle self, py::handle t, py::handle x, py::handle c, py::handle lw) {
    py::object ax = self.attr("ax");
    if (lw.is_none()) return ax.attr("plot")(t, x, colour(self, c));
    return ax.attr("plot")(t, x, colour(self, c), "linewidth"_a = lw);
}

void gridOn(py::handle self) {
    self.attr("ax").attr("grid")("color"_a = self.attr("cf2"), "linestyle"_a = "-.", "linewidth"_a = 0.5);
}

// t = arange(len(x)) * dx
py::object abscissa(vx::Args& a, py::handle dx, py::handle x) {
    py::int_ n(py::len(x));
    return mul(a.g("np").attr("arange")(n), dx);
}

}  // namespace

py::object setValue2D(vx::Args& a) {
    py::handle self = a[0], t = a[1], x = a[2], c = a[3], lw = a[4];
    self.attr("t") = t;
    self.attr("x") = x;
    if (vx::isInt(x)) return vx::none();
    self.attr("add") = 0;
    py::object ax = self.attr("ax");
    ax.attr("clear")();
    gridOn(self);
    py::object x1 = self.attr("x1"), x2 = self.attr("x2"), t1 = self.attr("t1"), t2 = self.attr("t2");
    if (ne(x1, x2)) ax.attr("set_ylim")(py::make_tuple(x1, x2));
    if (ne(t1, t2)) {
        ax.attr("set_xlim")(py::make_tuple(t1, t2));
    } else {
        py::object r = finiteRange(a.g("np"), t);
        if (!r.is_none()) ax.attr("set_xlim")(r);
    }
    if (!ne(x1, x2)) {
        py::object r = finiteRange(a.g("np"), x);
        if (!r.is_none()) {
            py::object m = r[py::int_(0)], M = r[py::int_(1)];
            if (ne(m, M)) {
                ax.attr("set_ylim")(m, M);
            } else {
                // A tenth of the magnitude on each side, so the range never turns over.
                py::object abs = vx::builtin("abs");
                py::float_ k(0.1);
                ax.attr("set_ylim")(sub(m, mul(k, abs(m))), add(M, mul(k, abs(M))));
            }
        }
    }
    self.attr("ccc") = plotCurve(self, t, x, c, lw)[py::int_(0)];
    if (vx::eq(self.attr("xscale"), py::int_(1))) ax.attr("set_xscale")("log");
    if (vx::eq(self.attr("yscale"), py::int_(1))) ax.attr("set_yscale")("log");
    self.attr("chart").attr("draw")();
    self.attr("tt") = py::list();
    self.attr("xx") = py::list();
    return vx::none();
}

py::object setValue2D_old(vx::Args& a) {
    py::handle self = a[0], t = a[1], x = a[2];
    self.attr("t") = t;
    self.attr("x") = x;
    if (vx::isInt(x)) return vx::none();
    py::object ax = self.attr("ax");
    ax.attr("clear")();
    py::object x1 = self.attr("x1"), x2 = self.attr("x2"), t1 = self.attr("t1"), t2 = self.attr("t2");
    if (ne(t1, t2)) ax.attr("set_xlim")(py::make_tuple(t1, t2));
    if (ne(x1, x2)) ax.attr("set_ylim")(py::make_tuple(x1, x2));
    ax.attr("plot")(t, x, self.attr("cf3"));
    gridOn(self);
    self.attr("chart").attr("draw")();
    self.attr("tt") = py::list();
    self.attr("xx") = py::list();
    return vx::none();
}

py::object addValue2D(vx::Args& a) {
    py::handle self = a[0], t = a[1], x = a[2];
    plotCurve(self, t, x, a[3], a[4]);
    self.attr("chart").attr("draw")();
    self.attr("tt").attr("append")(t);
    self.attr("xx").attr("append")(x);
    self.attr("add") = 1;
    return vx::none();
}

py::object addValue2D1(vx::Args& a) {
    py::handle self = a[0], t = a[1], x = a[2];
    self.attr("ax").attr("plot")(t, x, a[3]);
    self.attr("chart").attr("draw")();
    self.attr("tt").attr("append")(t);
    self.attr("xx").attr("append")(x);
    return vx::none();
}

py::object setValue2DX(vx::Args& a) {
    py::object t = abscissa(a, a[1], a[2]);
    a[0].attr("setValue2D")(t, a[2], a[3], a[4]);
    return vx::none();
}

py::object addValue2DX(vx::Args& a) {
    py::object t = abscissa(a, a[1], a[2]);
    a[0].attr("addValue2D")(t, a[2], a[3], a[4]);
    return vx::none();
}

py::object addValue2DX1(vx::Args& a) {
    py::object t = abscissa(a, a[1], a[2]);
    a[0].attr("addValue2D1")(t, a[2], a[3]);
    return vx::none();
}

py::object setValue2DFast(vx::Args& a) {
    a[0].attr("setValue2D")(a[1], a[2]);
    return vx::none();
}

py::object setValue2DXFast(vx::Args& a) {
    py::object t = abscissa(a, a[1], a[2]);
    a[0].attr("setValue2D")(t, a[2]);
    return vx::none();
}

py::object setXlim(vx::Args& a) {
    py::handle self = a[0];
    self.attr("t1") = a[1];
    self.attr("t2") = a[2];
    self.attr("ax").attr("set_xlim")(py::make_tuple(self.attr("t1"), self.attr("t2")));
    self.attr("chart").attr("draw")();
    return vx::none();
}

py::object setYlim(vx::Args& a) {
    py::handle self = a[0];
    self.attr("x1") = a[1];
    self.attr("x2") = a[2];
    self.attr("ax").attr("set_ylim")(py::make_tuple(self.attr("x1"), self.attr("x2")));
    self.attr("chart").attr("draw")();
    return vx::none();
}

py::object resize(vx::Args& a) {
    py::handle self = a[0];
    vx::Geom g = vx::scaledGeometry(self, a[1], a[2]);
    placeStrip(self, g.x0, g.y0, g.w, g.h);
    vx::place(self.attr("chart").attr("get_tk_widget")(), g);
    self.attr("delCursor")();
    self.attr("setBorder")(g.w, g.h);
    return vx::none();
}

}  // namespace qvplot
