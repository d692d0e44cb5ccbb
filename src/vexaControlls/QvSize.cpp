// QvSize: the designer's sizing frame.  A press records the pointer; the
// release moves or resizes the frame by the drag, redraws it and reports
// (ID, x0, y0, w, h).  Width and height stay at least 1 pixel.
#include "standard.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvSize {

namespace {

// Runs a frame on a Tk canvas that the user moves by its body or sizes by eight small handles.
// mouseDown stores the pointer in xD and yD; the release handler takes the difference as the drag,
// changes x0, y0, w and h on self, and calls reDraw, which rebuilds the handles, places the canvas
// and reports to the callbacks. A release therefore needs a press before it. No motion event is
// bound, so the frame stays put until the button is released.
long L(handle o) { return py::cast<long>(vx::pyInt(o)); }

// The tuple is built from the attributes at the moment the lambda is called, so new geometry must
// be stored before reporting.
void report(handle self) {
    vx::fireArgs(self, "callBack", [&] {
        return py::make_tuple(self.attr("ID"), self.attr("x0"), self.attr("y0"), self.attr("w"), self.attr("h"));
    });
}

void init(vx::Call& c, handle self, handle win, handle ID, handle x0, handle y0, handle w, handle h, handle cb,
          handle cf, handle txt, handle rx, handle ry) {
    vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
    py::int_ one(1);
    // Raised in k.g, which drawDot is given below, and then copied to self, where the edge
    // functions and reDraw read the size.
    if (vx::lt(k.g.w, one)) k.g.w = one;
    if (vx::lt(k.g.h, one)) k.g.h = one;
    self.attr("w") = k.g.w;
    self.attr("h") = k.g.h;
    self.attr("ID") = ID;
    self.attr("cf") = cf;
    self.attr("txt") = txt;
    k.lists({"callBack"}, false);
    k.widget(c.g("tk").attr("Canvas")(win, "bg"_a = cb, "highlightthickness"_a = 1, "highlightbackground"_a = cf,
                                      "cursor"_a = "fleur"));
    k.place().bind("<ButtonPress-1>", "mouseDown").bind("<ButtonRelease-1>", "moveUp");
    self.attr("drawDot")(k.g.w, k.g.h);
}

// One sizing handle: the attribute that keeps its canvas, its cell in a 3 by 3 grid, its pointer
// shape and the method bound to its release.
struct Handle {
    const char* attr;
    int col, row;  // 0: at 0, 1: at half - 4, 2: at size - 9
    const char* cursor;
    const char* release;
};

// The grid's eight outer cells. drawDot looks each release name up on self, so it must be a method
// registered below, and one that moves the edges its cell touches.
const Handle kHandles[] = {
    {"ax1", 0, 0, "top_left_corner", "topleftUp"},       {"ax2", 2, 0, "top_right_corner", "toprightUp"},
    {"ax3", 0, 2, "bottom_left_corner", "bottomleftUp"}, {"ax4", 2, 2, "bottom_right_corner", "bottomrightUp"},
    {"ax5", 0, 1, "sb_h_double_arrow", "middleleftUp"},  {"ax6", 2, 1, "sb_h_double_arrow", "middlerightUp"},
    {"ax7", 1, 0, "sb_v_double_arrow", "middletopUp"},   {"ax8", 1, 2, "sb_v_double_arrow", "middlebottomUp"},
};

// For size 100 the results are 0, 46 and 91: an 8-pixel handle is then centred on 50, or ends at
// 99, just inside the far edge.
py::object at(int where, handle size) {
    if (where == 0) return py::int_(0);
    if (where == 1) return vx::sub(vx::div(size, py::int_(2)), py::int_(4));
    return vx::sub(size, py::int_(9));
}

// Calling this twice without delDot between would leave the first set of handles on the canvas
// with no attribute referring to them.
py::object drawDot(vx::Call& c, handle self, handle w, handle h) {
    py::object ax = self.attr("ax");
    py::int_ two(2);
    self.attr("ax0") = ax.attr("create_text")(vx::div(w, two), vx::div(h, two), "text"_a = self.attr("txt"),
                                              "fill"_a = self.attr("cf"));
    py::object Canvas = c.g("tk").attr("Canvas");
    py::object press = self.attr("mouseDown");
    for (const Handle& d : kHandles) {
        py::object dot = Canvas(ax, "bg"_a = "#444444", "highlightthickness"_a = 0, "cursor"_a = d.cursor);
        self.attr(d.attr) = dot;
        dot.attr("place")("x"_a = at(d.col, w), "y"_a = at(d.row, h), "width"_a = 8, "height"_a = 8);
        // Press and release both reach the handle with coordinates relative to it, so their
        // difference is the drag wherever the handle sits.
        dot.attr("bind")("<ButtonPress-1>", press);
        dot.attr("bind")("<ButtonRelease-1>", self.attr(d.release));
    }
    return py::int_(1);
}

// The attributes still name the destroyed canvases afterwards, so drawDot has to follow before
// they are used again.
void delDot(handle self) {
    self.attr("ax").attr("delete")(self.attr("ax0"));
    for (const Handle& d : kHandles) self.attr(d.attr).attr("destroy")();
}

// Handles are rebuilt because their places depend on w and h. After a handle's release this
// destroys the very widget that received the event.
void reDraw(handle self) {
    self.attr("delDot")();
    self.attr("drawDot")(self.attr("w"), self.attr("h"));
    self.attr("ax").attr("place")("x"_a = self.attr("x0"), "y"_a = self.attr("y0"), "width"_a = self.attr("w"),
                                  "height"_a = self.attr("h"));
    report(self);
}

py::object mouseDown(handle self, handle event) {
    self.attr("xD") = event.attr("x");
    self.attr("yD") = event.attr("y");
    // The start point is already stored, so a drag works from here too; only the report is
    // skipped. Handles are 8 pixels wide, so a press on one always ends here.
    if (L(event.attr("x")) < 10 || L(event.attr("y")) < 10) return vx::none();
    report(self);
    return py::int_(1);
}

// Goes through L, so a fractional attribute is cut: 12.7 counts as 12, and the next put stores a
// whole number.
long get(handle self, const char* k) { return L(self.attr(k)); }
void put(handle self, const char* k, long v) { self.attr(k) = v; }

// Moves the left (top) edge by d with the right (bottom) edge fixed.
void nearEdge(handle self, const char* pos, const char* size, long d) {
    long s = get(self, size);
    // Keeps one pixel of size: s = 50 with d = 60 gives d = 49, so the position moves by 49, the
    // size becomes 1 and their sum is unchanged.
    if (s - d < 1) d = s - 1;
    put(self, pos, get(self, pos) + d);
    put(self, size, s - d);
}
// Moves the right (bottom) edge by d.
void farEdge(handle self, const char* size, long d) {
    long s = get(self, size) + d;
    // s = 50 with d = -60 would give -10 and is stored as 1.
    put(self, size, s < 1 ? 1 : s);
}

// The handlers of one release: Edges(self, dx, dy) applies the drag from the
// recorded press, returning false where the release is ignored.
template <bool (*Edges)(handle, long, long)>
py::object release(handle self, handle event) {
    long dx = L(event.attr("x")) - get(self, "xD"), dy = L(event.attr("y")) - get(self, "yD");
    // The edge functions test the direction before their first put, so an ignored release leaves
    // the geometry as it was, with no redraw or report.
    if (!Edges(self, dx, dy)) return vx::none();
    reDraw(self);
    return py::int_(1);
}

// Never refuses: a click without movement gives dx = dy = 0 and still redraws and reports.
bool move(handle self, long dx, long dy) {
    put(self, "x0", get(self, "x0") + dx);
    put(self, "y0", get(self, "y0") + dy);
    return true;
}
// Corners only enlarge: a release inward on either axis is ignored.
bool topLeft(handle self, long dx, long dy) {
    if (dx > 0 || dy > 0) return false;
    nearEdge(self, "x0", "w", dx);
    nearEdge(self, "y0", "h", dy);
    return true;
}
// Outward is right and up here: a drag of (12, -5) adds 12 to w, takes 5 from y0 and adds 5 to h.
bool topRight(handle self, long dx, long dy) {
    if (dx < 0 || dy > 0) return false;
    farEdge(self, "w", dx);
    nearEdge(self, "y0", "h", dy);
    return true;
}
bool bottomLeft(handle self, long dx, long dy) {
    if (dx > 0 || dy < 0) return false;
    nearEdge(self, "x0", "w", dx);
    farEdge(self, "h", dy);
    return true;
}
bool bottomRight(handle self, long dx, long dy) {
    if (dx < 0 || dy < 0) return false;
    farEdge(self, "w", dx);
    farEdge(self, "h", dy);
    return true;
}
// The side handles use one axis and, unlike the corners, accept both directions, so the one-pixel
// limits of nearEdge and farEdge take effect through them.
bool middleLeft(handle self, long dx, long) { return nearEdge(self, "x0", "w", dx), true; }
bool middleRight(handle self, long dx, long) { return farEdge(self, "w", dx), true; }
bool middleTop(handle self, long, long dy) { return nearEdge(self, "y0", "h", dy), true; }
bool middleBottom(handle self, long, long dy) { return farEdge(self, "h", dy), true; }

}  // namespace

// The names bound as strings in init and kHandles must stay equal to those registered here.
VX_DEFINE(vexaControlls, QvSize) {
    vx::Params ev = {"self", "event"};
    m.cls("QvSize")
        .def("__init__", init,
             {"self",
              "win",
              vx::P("ID").any(),
              "x0",
              "y0",
              "w",
              "h",
              "cb",
              "cf",
              vx::P("txt").any(),
              {"rx", 1},
              {"ry", 1}})
        .def("addCallBackSize", vx::tk::addCallBackSingle, {"self", "fun"})
        .def("drawDot", drawDot, {"self", "w", "h"})
        .def("delDot", delDot, {"self"})
        .def("reDraw", reDraw, {"self"})
        .def("mouseDown", mouseDown, ev)
        .def("moveUp", release<move>, ev)
        .def("topleftUp", release<topLeft>, ev)
        .def("toprightUp", release<topRight>, ev)
        .def("bottomleftUp", release<bottomLeft>, ev)
        .def("bottomrightUp", release<bottomRight>, ev)
        .def("middleleftUp", release<middleLeft>, ev)
        .def("middlerightUp", release<middleRight>, ev)
        .def("middletopUp", release<middleTop>, ev)
        .def("middlebottomUp", release<middleBottom>, ev)
        .make();
}

}  // namespace unit_QvSize
