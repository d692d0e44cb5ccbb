// Gradient colour lists and the gradient painters on a Tk canvas.
#include "../shared/shared.h"

#include <cmath>
#include <cstdio>

using namespace pybind11::literals;

// This file's own names, apart from those of the files built with it.
namespace unit_gradient {

namespace {

using vx::add;
using vx::div;
using vx::sub;

// Entry i lies i/N of the way from C1 to C2; C2 itself is never reached.
py::list gradientColors(py::handle c1, py::handle c2, py::handle n) {
    py::tuple a = vx::hex2rgb(c1), b = vx::hex2rgb(c2);
    double step[3], start[3];
    for (int k = 0; k < 3; ++k) {
        step[k] = py::cast<double>(div(sub(b[k], a[k]), n));
        start[k] = py::cast<double>(a[k]);
    }
    Py_ssize_t count = py::len(vx::builtin("range")(n));
    py::list out;
    for (Py_ssize_t i = 0; i < count; ++i) {
        long ch[3];
        for (int k = 0; k < 3; ++k) ch[k] = static_cast<long>(start[k] + step[k] * static_cast<double>(i));
        char buf[32];
        std::snprintf(buf, sizeof buf, "#%02lx%02lx%02lx", ch[0], ch[1], ch[2]);
        out.append(py::str(buf));
    }
    return out;
}

py::object stroke(py::handle createLine, py::handle x1, py::handle y1, py::handle x2, py::handle y2,
                  py::handle colour) {
    return createLine(x1, y1, x2, y2, "width"_a = 1, "fill"_a = colour);
}

// st 0: one vertical stroke per column over w; st 1: one horizontal stroke per row over h.
py::list drawGradientRect(py::handle ax, py::handle x0, py::handle y0, py::handle w, py::handle h, py::handle C1,
                          py::handle C2, py::handle st) {
    py::list ids;
    py::object line = ax.attr("create_line");
    for (int across = 0; across < 2; ++across) {
        if (!vx::eq(st, py::int_(across))) continue;
        py::handle start = across ? y0 : x0;
        py::list cols = gradientColors(C1, C2, across ? h : w);
        py::object end = across ? add(x0, w) : add(y0, h);
        Py_ssize_t n = py::len(cols);
        for (Py_ssize_t i = 0; i < n; ++i) {
            py::object p = add(start, py::int_(i));
            ids.append(across ? stroke(line, x0, p, end, p, cols[i]) : stroke(line, p, y0, p, end, cols[i]));
        }
    }
    return ids;
}

// Every stroke's id is returned, also the second stroke of a step where the
// top and bottom zones overlap (R > h/2), so a caller can delete them all.
py::list drawGradientRoundRect(py::handle ax, py::handle x0, py::handle y0, py::handle w, py::handle h, py::handle C1,
                               py::handle C2, py::handle R, py::handle st) {
    py::list ids;
    if (!vx::eq(st, py::int_(1))) return ids;
    py::list cols = gradientColors(C1, C2, h);
    py::object line = ax.attr("create_line");
    py::object hR = sub(h, R);
    py::object xw = add(x0, w);
    // The inset of a corner row k rows into the rounding.
    auto inset = [&](double k) {
        double rd = py::cast<double>(R);
        return py::float_(rd - std::sqrt(rd * rd - k * k));
    };
    // A row from x0 + d to x0 + w - d; a full row (no d) from x0 to x0 + w.
    auto row = [&](py::handle y, py::handle d, py::handle colour) {
        if (d)
            ids.append(stroke(line, add(x0, d), y, sub(xw, d), y, colour));
        else
            ids.append(stroke(line, x0, y, xw, y, colour));
    };
    Py_ssize_t n = py::len(vx::builtin("range")(h));
    for (Py_ssize_t k = 0; k < n; ++k) {
        py::int_ i(k);
        if (vx::lt(i, R)) row(add(y0, sub(R, i)), inset(double(k)), cols[sub(R, i)]);
        if (vx::ge(i, R) && vx::le(i, hR)) row(add(y0, i), py::handle(), cols[i]);
        if (vx::gt(i, hR)) row(add(y0, i), inset(py::cast<double>(sub(i, hR))), cols[i]);
    }
    return ids;
}

py::list drawGradientoval(py::handle ax, py::handle x0, py::handle y0, py::handle w, py::handle h, py::handle C1,
                          py::handle C2) {
    py::list ids;
    py::int_ two(2);
    py::object xc = add(x0, div(w, two));
    py::object yc = add(y0, div(h, two));
    py::list cols = gradientColors(C1, C2, h);
    long A = py::cast<long>(vx::pyInt(div(sub(w, two), two)));
    long B = py::cast<long>(vx::pyInt(div(sub(h, two), two)));
    py::object line = ax.attr("create_line");
    for (long i = 0; i < B; ++i) {
        double q = double(i) * double(i) * double(A) * double(A) / (double(B) * double(B));
        py::float_ d(std::sqrt(double(A) * double(A) - q));
        py::int_ pi(i);
        py::object yUp = sub(yc, pi), yDown = add(yc, pi);
        ids.append(stroke(line, sub(xc, d), yUp, add(xc, d), yUp, cols[py::int_(B - i)]));
        ids.append(stroke(line, sub(xc, d), yDown, add(xc, d), yDown, cols[py::int_(B + i)]));
    }
    return ids;
}

}  // namespace

VX_DEFINE(vexaControlls, getGradientColor) {
    m.def("getGradientColor", gradientColors, {vx::P("C1").text(), vx::P("C2").text(), vx::P("N").size(1, 1 << 24)});
}
VX_DEFINE(vexaControlls, drawGradientRect) {
    m.def("drawGradientRect", drawGradientRect,
          {vx::P("ax").any(), vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
           vx::P("C1").text(), vx::P("C2").text(), vx::P("st").number()});
}
VX_DEFINE(vexaControlls, drawGradientRoundRect) {
    m.def("drawGradientRoundRect", drawGradientRoundRect,
          {vx::P("ax").any(), vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
           vx::P("C1").text(), vx::P("C2").text(), vx::P("R").number(), vx::P("st").number()});
}
VX_DEFINE(vexaControlls, drawGradientoval) {
    m.def("drawGradientoval", drawGradientoval,
          {vx::P("ax").any(), vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
           vx::P("C1").text(), vx::P("C2").text()});
}

}  // namespace unit_gradient
