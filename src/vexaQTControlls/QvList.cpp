// QvList: a QTableWidget of N x M text cells, equal column widths and rows of
// fsize + 6 pixels; cells are written and read by row and column.
#include "controlOps.h"

using py::handle;

namespace {

// Rows of size pixels: Qt keeps rows at least as high as the header's
// minimum (font-derived, 25 px here), so a lower size lowers it.
void rowHeight(handle table, handle size) {
    py::object header = table.attr("verticalHeader")();
    if (vx::gt(header.attr("minimumSectionSize")(), size)) header.attr("setMinimumSectionSize")(size);
    header.attr("setDefaultSectionSize")(size);
}

// Qt keeps a table's N x M item pointers in one array of at most 2 GiB, and
// ends the process where that or the memory runs out: refuse first.
void checkCells(handle N, handle M) {
    if (!vx::isInt(N) || !vx::isInt(M)) return;  // Qt itself refuses other types
    py::object n = vx::builtin("max")(N, 0), m = vx::builtin("max")(M, 0);
    py::object bytes = vx::mul(vx::mul(n, m), py::int_(sizeof(void*)));
    py::object limit = py::int_(0x7fffffffL);
    if (vx::gt(n, limit) || vx::gt(m, limit) || vx::ge(bytes, limit))
        vx::raise(PyExc_ValueError, "a table of " + std::string(vx::pyStr(N)) + " x " + std::string(vx::pyStr(M)) +
                                        " cells is more than Qt can make");
    py::object os = vx::import("os");
    py::object avail = vx::mul(os.attr("sysconf")("SC_AVPHYS_PAGES"), os.attr("sysconf")("SC_PAGE_SIZE"));
    if (vx::gt(bytes, avail))
        vx::raise(PyExc_MemoryError, "a table of " + std::string(vx::pyStr(N)) + " x " + std::string(vx::pyStr(M)) +
                                         " cells does not fit in the free memory");
}

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle N, handle M, handle fsize, handle rx, handle ry) {
    checkCells(N, M);
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    k.colours(cb, cf);
    self.attr("N") = N;
    self.attr("M") = M;
    k.widget(k.make("QTableWidget"));
    k.ax.attr("setRowCount")(N);
    k.ax.attr("setColumnCount")(M);
    k.geometry();
    rowHeight(k.ax, vx::qt::nearestInt(vx::add(fsize, py::int_(6))));
    k.ax.attr("setFont")(c.g("QFont")("Arial", vx::qt::nearestInt(fsize)));
    py::object cw = vxq::floorDiv(k.g.w, M);
    for (long j = 0, m = vxq::count(M); j < m; ++j) k.ax.attr("setColumnWidth")(j, cw);
    k.style(self.attr("Css")());
}

py::object css(handle self) {
    return vx::qt::fill("QTableWidget::item {color:#yy; background-color:#xx;}",
                        {{"#xx", self.attr("bg")}, {"#yy", self.attr("fg")}});
}

// A value that is no text is shown as str() of it.
void setItems(vx::Call& c, handle self, handle i, handle j, handle txt) {
    py::object text = py::isinstance<py::str>(txt) ? py::reinterpret_borrow<py::object>(txt) : vx::pyStr(txt);
    self.attr("ax").attr("setItem")(i, j, c.g("QTableWidgetItem")(text));
}

// A cell without an item raises AttributeError.
py::object getItems(handle self, handle i, handle j) { return self.attr("ax").attr("item")(i, j).attr("text")(); }

}  // namespace

VX_DEFINE(vexaQTControlls, QvList) {
    m.cls("QvList")
        .def("__init__", init,
             {"self",
              "win",
              "x0",
              "y0",
              "w",
              "h",
              {"cb", "#ffffff"},
              {"cf", "#000000"},
              {"N", 3},
              {"M", 4},
              {"fsize", 10},
              {"rx", 1},
              {"ry", 1}})
        .def("Css", css, {"self"})
        .def("setStyleSheet", vxq::setStyleSheetAx, {"self", "txt"}, vx::SHOW)
        .def("setItems", setItems, {"self", "i", "j", "txt"}, vx::ADD)  // a cell per call
        .def("getItems", getItems, {"self", "i", "j"})
        .def("resize", vxq::resizeAx, {"self", "rx", "ry"}, vx::SHOW)
        .make();
}
