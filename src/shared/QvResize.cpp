// QvResize: keeps registered controls in proportion to the window size.
#include "shared.h"

namespace vx {

// Registers the Python class QvResize, which holds a starting size, the last size applied and a
// list of controls. The constructor stores the sizes and an empty list, addQvWidget appends to
// that list, and resize passes the width and height ratios to the listed controls.
void defQvResize(Module& m) {
    m.cls("QvResize")
        .widget({})
        .def("__init__",
             [](py::handle self, py::handle w, py::handle h) {
                 self.attr("wOld") = w;
                 self.attr("hOld") = h;
                 self.attr("wNew") = w;
                 self.attr("hNew") = h;
                 self.attr("ax") = py::list();
             },
             {"self", "w", "h"})
        .def("addQvWidget", [](py::handle self, py::handle ax) { appendTo(self, "ax", ax); }, {"self", "ax"})
        .def("resize",
             [](py::handle self, py::handle w, py::handle h) {
                 py::int_ lim(100);
                 if (lt(w, lim) || lt(h, lim)) return;
                 if (eq(w, self.attr("wNew")) && eq(h, self.attr("hNew"))) return;
                 self.attr("wNew") = w;
                 self.attr("hNew") = h;
                 // The divisor is the constructor's size, which resize leaves unchanged, so ratios
                 // do not compound: from a start of 800, widths 1600 then 2400 give 2 then 3, not
                 // 2 then 1.5.
                 py::object rx = div(w, self.attr("wOld"));
                 py::object ry = div(h, self.attr("hOld"));
                 Py_ssize_t n = py::len(self.attr("ax"));
                 for (Py_ssize_t i = 0; i < n; ++i) {
                     py::object ctl = self.attr("ax")[py::int_(i)];
                     // Objects without a callable resize (processing blocks) are skipped.
                     py::object rs = vx::getattr(ctl, "resize", py::none());
                     if (!PyCallable_Check(rs.ptr())) continue;
                     rs(rx, ry);
                 }
             },
             {"self", "w", "h"})
        .make();
}

}  // namespace vx
