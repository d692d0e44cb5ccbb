// QvResize: keeps registered controls in proportion to the window size.
#include "shared.h"

namespace vx {

// Builds a Python class that scales a list of controls along with the window. The constructor
// keeps the starting size, addQvWidget collects controls, and resize passes each control with a
// callable resize the ratio of the new size to the starting one. Since the base never moves, the
// ratios of successive calls do not compound.
void defQvResize(Module& m) {
    m.cls("QvResize")
        .def("__init__",
             [](Args& a) {
                 py::handle self = a[0];
                 self.attr("wOld") = a[1];
                 self.attr("hOld") = a[2];
                 self.attr("wNew") = a[1];
                 self.attr("hNew") = a[2];
                 self.attr("ax") = py::list();
                 return none();
             },
             {"self", "w", "h"})
        .def("addQvWidget",
             [](Args& a) {
                 a[0].attr("ax").attr("append")(a[1]);
                 return none();
             },
             {"self", "ax"})
        .def("resize",
             [](Args& a) {
                 py::handle self = a[0];
                 py::object w = py::reinterpret_borrow<py::object>(a[1]);
                 py::object h = py::reinterpret_borrow<py::object>(a[2]);
                 py::int_ lim(100);
                 // Below 100 in either direction nothing is stored or scaled; exactly 100 passes.
                 if (w < lim || h < lim) return none();
                 if (eq(w, self.attr("wNew")) && eq(h, self.attr("hNew"))) return none();
                 self.attr("wNew") = w;
                 self.attr("hNew") = h;
                 // A window begun 800 wide and now 1600 gives rx of 2, whatever widths came in
                 // between.
                 py::object rx = div(w, self.attr("wOld"));
                 py::object ry = div(h, self.attr("hOld"));
                 Py_ssize_t n = py::len(self.attr("ax"));
                 for (Py_ssize_t i = 0; i < n; ++i) {
                     py::object ctl = self.attr("ax")[py::int_(i)];
                     // Objects without a callable resize (processing blocks) are skipped.
                     py::object rs = py::getattr(ctl, "resize", py::none());
                     if (!PyCallable_Check(rs.ptr())) continue;
                     rs(rx, ry);
                 }
                 return none();
             },
             {"self", "w", "h"})
        .make();
}

}  // namespace vx
