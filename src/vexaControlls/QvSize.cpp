// QvSize: the designer's sizing frame.  A press records the pointer; the
// release moves or resizes the frame by the drag, redraws it and reports
// (ID, x0, y0, w, h).  Width and height stay at least 1 pixel.
#include "standard.h"

using namespace pybind11::literals;

namespace {

long L(py::handle o) { return py::cast<long>(vx::pyInt(o)); }

void report(py::handle self) {
    Py_ssize_t n = py::len(self.attr("callBack"));
    for (Py_ssize_t i = 0; i < n; ++i) {
        py::object entry = self.attr("callBack")[py::int_(i)];
        entry(self.attr("ID"), self.attr("x0"), self.attr("y0"), self.attr("w"), self.attr("h"));
    }
}

py::object init(vx::Args& a) {
    py::handle self = a[0], win = a[1], ID = a[2], cb = a[7], cf = a[8], txt = a[9];
    vx::Geom g = vx::storeGeometry(self, a[3], a[4], a[5], a[6], a[10], a[11]);
    py::int_ one(1);
    if (py::int_(g.w) < one) g.w = one;
    if (py::int_(g.h) < one) g.h = one;
    self.attr("w") = g.w;
    self.attr("h") = g.h;
    self.attr("ID") = ID;
    self.attr("cf") = cf;
    self.attr("txt") = txt;
    self.attr("callBack") = py::list();
    py::object ax = a.g("tk").attr("Canvas")(win, "bg"_a = cb, "highlightthickness"_a = 1,
                                             "highlightbackground"_a = cf, "cursor"_a = "fleur");
    self.attr("ax") = ax;
    vx::place(ax, g);
    ax.attr("bind")("<ButtonPress-1>", self.attr("mouseDown"));
    ax.attr("bind")("<ButtonRelease-1>", self.attr("moveUp"));
    self.attr("drawDot")(g.w, g.h);
    return vx::none();
}

struct Handle {
    const char* attr;
    int col, row;  // 0: at 0, 1: at half - 4, 2: at size - 9
    const char* cursor;
    const char* release;
};

const Handle kHandles[] = {
    {"ax1", 0, 0, "top_left_corner", "topleftUp"},
    {"ax2", 2, 0, "top_right_corner", "toprightUp"},
    {"ax3", 0, 2, "bottom_left_corner", "bottomleftUp"},
    {"ax4", 2, 2, "bottom_right_corner", "bottomrightUp"},
    {"ax5", 0, 1, "sb_h_double_arrow", "middleleftUp"},
    {"ax6", 2, 1, "sb_h_double_arrow", "middlerightUp"},
    {"ax7", 1, 0, "sb_v_double_arrow", "middletopUp"},
    {"ax8", 1, 2, "sb_v_double_arrow", "middlebottomUp"},
};

py::object at(int where, py::handle size) {
    if (where == 0) return py::int_(0);
    if (where == 1) return vx::sub(vx::div(size, py::int_(2)), py::int_(4));
    return vx::sub(size, py::int_(9));
}

py::object drawDot(vx::Args& a) {
    py::handle self = a[0], w = a[1], h = a[2];
    py::object ax = self.attr("ax");
    py::int_ two(2);
    self.attr("ax0") = ax.attr("create_text")(vx::div(w, two), vx::div(h, two), "text"_a = self.attr("txt"),
                                              "fill"_a = self.attr("cf"));
    py::object Canvas = a.g("tk").attr("Canvas");
    py::object press = self.attr("mouseDown");
    for (const Handle& d : kHandles) {
        py::object c = Canvas(ax, "bg"_a = "#444444", "highlightthickness"_a = 0, "cursor"_a = d.cursor);
        self.attr(d.attr) = c;
        c.attr("place")("x"_a = at(d.col, w), "y"_a = at(d.row, h), "width"_a = 8, "height"_a = 8);
        c.attr("bind")("<ButtonPress-1>", press);
        c.attr("bind")("<ButtonRelease-1>", self.attr(d.release));
    }
    return py::int_(1);
}

py::object delDot(vx::Args& a) {
    py::handle self = a[0];
    self.attr("ax").attr("delete")(self.attr("ax0"));
    for (const Handle& d : kHandles) self.attr(d.attr).attr("destroy")();
    return vx::none();
}

void reDraw(py::handle self) {
    self.attr("delDot")();
    self.attr("drawDot")(self.attr("w"), self.attr("h"));
    self.attr("ax").attr("place")("x"_a = self.attr("x0"), "y"_a = self.attr("y0"), "width"_a = self.attr("w"),
                                  "height"_a = self.attr("h"));
    report(self);
}

py::object mouseDown(vx::Args& a) {
    py::handle self = a[0], ev = a[1];
    self.attr("xD") = ev.attr("x");
    self.attr("yD") = ev.attr("y");
    if (L(ev.attr("x")) < 10 || L(ev.attr("y")) < 10) return vx::none();
    report(self);
    return py::int_(1);
}

// Drag of one release: dx, dy from the recorded press.
struct Drag {
    long dx, dy;
};
Drag drag(vx::Args& a) {
    py::handle self = a[0], ev = a[1];
    return Drag{L(ev.attr("x")) - L(self.attr("xD")), L(ev.attr("y")) - L(self.attr("yD"))};
}

long get(py::handle self, const char* k) { return L(self.attr(k)); }
void put(py::handle self, const char* k, long v) { self.attr(k) = v; }

// Moves the left (top) edge by d with the right (bottom) edge fixed.
void nearEdge(py::handle self, const char* pos, const char* size, long d) {
    long s = get(self, size);
    if (s - d < 1) d = s - 1;
    put(self, pos, get(self, pos) + d);
    put(self, size, s - d);
}
// Moves the right (bottom) edge by d.
void farEdge(py::handle self, const char* size, long d) {
    long s = get(self, size) + d;
    put(self, size, s < 1 ? 1 : s);
}

py::object done(py::handle self) {
    reDraw(self);
    return py::int_(1);
}

py::object moveUp(vx::Args& a) {
    Drag d = drag(a);
    put(a[0], "x0", get(a[0], "x0") + d.dx);
    put(a[0], "y0", get(a[0], "y0") + d.dy);
    return done(a[0]);
}

// Corners only enlarge: a release inward on either axis is ignored.
py::object topleftUp(vx::Args& a) {
    Drag d = drag(a);
    if (d.dx > 0 || d.dy > 0) return vx::none();
    nearEdge(a[0], "x0", "w", d.dx);
    nearEdge(a[0], "y0", "h", d.dy);
    return done(a[0]);
}
py::object toprightUp(vx::Args& a) {
    Drag d = drag(a);
    if (d.dx < 0 || d.dy > 0) return vx::none();
    farEdge(a[0], "w", d.dx);
    nearEdge(a[0], "y0", "h", d.dy);
    return done(a[0]);
}
py::object bottomleftUp(vx::Args& a) {
    Drag d = drag(a);
    if (d.dx > 0 || d.dy < 0) return vx::none();
    nearEdge(a[0], "x0", "w", d.dx);
    farEdge(a[0], "h", d.dy);
    return done(a[0]);
}
py::object bottomrightUp(vx::Args& a) {
    Drag d = drag(a);
    if (d.dx < 0 || d.dy < 0) return vx::none();
    farEdge(a[0], "w", d.dx);
    farEdge(a[0], "h", d.dy);
    return done(a[0]);
}
py::object middleleftUp(vx::Args& a) {
    nearEdge(a[0], "x0", "w", drag(a).dx);
    return done(a[0]);
}
py::object middlerightUp(vx::Args& a) {
    farEdge(a[0], "w", drag(a).dx);
    return done(a[0]);
}
py::object middletopUp(vx::Args& a) {
    nearEdge(a[0], "y0", "h", drag(a).dy);
    return done(a[0]);
}
py::object middlebottomUp(vx::Args& a) {
    farEdge(a[0], "h", drag(a).dy);
    return done(a[0]);
}

}  // namespace

VX_DEFINE(vexaControlls, QvSize) {
    vx::Params ev = {"self", "event"};
    m.cls("QvSize")
        .def("__init__", init, {"self", "win", "ID", "x0", "y0", "w", "h", "cb", "cf", "txt", {"rx", 1}, {"ry", 1}})
        .def("addCallBackSize", vxc::addCallBack, {"self", "fun"})
        .def("drawDot", drawDot, {"self", "w", "h"})
        .def("delDot", delDot, {"self"})
        .def("reDraw",
             [](vx::Args& a) {
                 reDraw(a[0]);
                 return vx::none();
             },
             {"self"})
        .def("mouseDown", mouseDown, ev)
        .def("moveUp", moveUp, ev)
        .def("topleftUp", topleftUp, ev)
        .def("toprightUp", toprightUp, ev)
        .def("bottomleftUp", bottomleftUp, ev)
        .def("bottomrightUp", bottomrightUp, ev)
        .def("middleleftUp", middleleftUp, ev)
        .def("middlerightUp", middlerightUp, ev)
        .def("middletopUp", middletopUp, ev)
        .def("middlebottomUp", middlebottomUp, ev)
        .make();
}
