// Probe lines on the designer's canvas: the placed controls' names, one line
// between two named controls, and the removal and redrawing of all lines.
#include "../core/vexa.h"

#include <string>

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_probes {

namespace {

py::object at(handle list, Py_ssize_t i) { return list[py::int_(i)]; }

// Returns (count, names) of the slots whose flag is not 0, in slot order. The scan starts at 1, so
// slot 0 is left out, and it reads flags up to index 499: a shorter flag list raises IndexError. A
// name is read just for a slot in use.
py::object getControlList(handle controlGroup, handle controlNameGroup) {
    py::list names;
    long n = 0;
    for (Py_ssize_t i = 1; i < 500; ++i) {
        if (vx::cmp(at(controlGroup, i), py::int_(0), Py_NE)) {
            names.append(at(controlNameGroup, i));
            ++n;
        }
    }
    return py::make_tuple(n, names);
}

// The centre of the control in slot i: (x0 + w/2, y0 + h/2), true division.
void centre(handle X0, handle Y0, handle W, handle H, Py_ssize_t i, py::object& x, py::object& y) {
    // Example: x0 = 10 and w = 75 give x = 47.5; the half is kept, not rounded.
    py::int_ two(2);
    x = vx::add(at(X0, i), vx::div(at(W, i), two));
    y = vx::add(at(Y0, i), vx::div(at(H, i), two));
}

// Raises the error Python itself gives for a local variable read before assignment; drawProbeX
// uses it when a name matches no slot.
[[noreturn]] void unbound(const char* var) {
    vx::raise(PyExc_UnboundLocalError,
              std::string("cannot access local variable '") + var + "' where it is not associated with a value");
}

// Every slot of the name list is searched; a name in several slots attaches
// to the highest of them.
py::object drawProbeX(handle win, handle n1, handle n2, handle controlNameGroup, handle controlX0Group,
                      handle controlY0Group, handle controlWGroup, handle controlHGroup, handle c) {
    // These stay null until a match is found, which is how a missing name is noticed after the
    // loop.
    py::object x1, y1, x2, y2;
    Py_ssize_t n = py::len(controlNameGroup);
    for (Py_ssize_t i = 0; i < n; ++i) {
        py::object name = at(controlNameGroup, i);
        // No break follows a match, so a later slot overwrites an earlier one. The two tests are
        // independent: equal n1 and n2 put both ends on one control.
        if (vx::eq(n1, name)) centre(controlX0Group, controlY0Group, controlWGroup, controlHGroup, i, x1, y1);
        if (vx::eq(n2, name)) centre(controlX0Group, controlY0Group, controlWGroup, controlHGroup, i, x2, y2);
    }
    // Testing x is enough, since centre sets x and y together.
    if (!x1) unbound("x1");
    if (!x2) unbound("x2");
    // The ends sit above the centres by different amounts, 30 for the first and 40 for the second:
    // two centres at y = 120 give a line from 90 to 80. The canvas item's id is returned, needed
    // later to delete the line.
    return win.attr("create_line")(x1, vx::sub(y1, py::int_(30)), x2, vx::sub(y2, py::int_(40)), "width"_a = 3,
                                   "fill"_a = c);
}

// Deletes the first N canvas items of probLine and leaves the list itself unchanged. A negative N
// returns None; N = 0 deletes nothing and returns 0.
py::object delAllProbe(handle win, handle N, handle probLine) {
    if (vx::lt(N, py::int_(0))) return vx::none();
    for (handle i : vx::builtin("range")(N)) win.attr("delete")(probLine[i]);
    return py::int_(0);
}

const char* colourOf(handle code) {
    static const char* const kColours[] = {"#992200", "#00aa00", "#009999", "#990099", "#0000aa", "#000000"};
    // Codes count from 1 and the table from 0, so code 3 takes "#009999". A code outside 1 to 6
    // falls through to the same colour as code 5.
    for (long k = 1; k <= 6; ++k)
        if (vx::eq(code, py::int_(k))) return kColours[k - 1];
    return "#0000aa";
}

py::object redrawAllProbeX(vx::Call& c, handle win, handle probeLineN, handle probLine1, handle probLineS1,
                           handle probLineS2, handle probLineType, handle controlNameGroup, handle controlX0Group,
                           handle controlY0Group, handle controlWGroup, handle controlHGroup) {
    // With no lines to redraw the result is None, not the list.
    if (vx::lt(probeLineN, py::int_(1))) return vx::none();
    py::object draw = c.g("drawProbeX");
    for (handle i : vx::builtin("range")(probeLineN)) {
        // The old item goes before its id is overwritten below; afterwards nothing here could find
        // it on the canvas.
        win.attr("delete")(probLine1[i]);
        py::object s1 = probLineS1[i], s2 = probLineS2[i];
        py::str colour(colourOf(probLineType[i]));
        // The new id replaces the old one in the caller's own list, so a later delete or redraw
        // finds the current line. That same list is returned.
        probLine1[i] =
            draw(win, s1, s2, controlNameGroup, controlX0Group, controlY0Group, controlWGroup, controlHGroup, colour);
    }
    return py::reinterpret_borrow<py::object>(probLine1);
}

}  // namespace

VX_DEFINE(vexaCodeGenerator, getControlList) {
    m.def("getControlList", getControlList, {"controlGroup", "controlNameGroup"});
}
VX_DEFINE(vexaCodeGenerator, delAllProbe) { m.def("delAllProbe", delAllProbe, {"win", "N", "probLine"}); }
VX_DEFINE(vexaCodeGenerator, drawProbeX) {
    m.def("drawProbeX", drawProbeX,
          {"win", "n1", "n2", "controlNameGroup", "controlX0Group", "controlY0Group", "controlWGroup", "controlHGroup",
           "c"});
}
VX_DEFINE(vexaCodeGenerator, redrawAllProbeX) {
    m.def("redrawAllProbeX", redrawAllProbeX,
          {"win", "probeLineN", "probLine1", "probLineS1", "probLineS2", "probLineType", "controlNameGroup",
           "controlX0Group", "controlY0Group", "controlWGroup", "controlHGroup"});
}

}  // namespace unit_probes
