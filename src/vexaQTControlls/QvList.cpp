// QvList: a QTableWidget of N x M text cells, equal column widths and rows of
// fsize + 6 pixels; cells are written and read by row and column.
#include "../shared/membudget.h"
#include "controlOps.h"

#include <string>

using py::handle;

namespace {

// Rows of size pixels: Qt keeps rows at least as high as the header's
// minimum (font-derived, 25 px here), so a lower size lowers it.
void rowHeight(handle table, handle size) {
    py::object header = table.attr("verticalHeader")();
    if (vx::gt(header.attr("minimumSectionSize")(), size)) header.attr("setMinimumSectionSize")(size);
    header.attr("setDefaultSectionSize")(size);
}

// Qt keeps a table's cells, row headers and column headers in arrays of one
// block each, of at most 2 GiB with its header: 268435447 pointers (measured:
// that many rows are made, 2^28 end the process).  The table takes about 8
// bytes a cell and 16 a row or column (measured), which must fit in the
// memory budget.  Both are refused before anything is made.
constexpr long kMaxItems = (0x7fffffffL - 64) / 8;

void checkCells(handle N, handle M) {
    if (!vx::isInt(N) || !vx::isInt(M)) return;  // Qt itself refuses other types
    py::object n = vx::builtin("max")(N, 0), m = vx::builtin("max")(M, 0);
    py::object cells = vx::mul(n, m);
    py::object limit = py::int_(kMaxItems);
    std::string table = "a table of " + std::string(vx::pyStr(N)) + " x " + std::string(vx::pyStr(M)) + " cells";
    if (vx::gt(n, limit) || vx::gt(m, limit) || vx::gt(cells, limit))
        vx::raise(PyExc_ValueError, table + " is more than Qt can make");
    double bytes = py::cast<double>(cells) * 8 + (py::cast<double>(n) + py::cast<double>(m)) * 16;
    double budget = static_cast<double>(vx::memoryBudget());
    if (bytes > budget)
        vx::raise(PyExc_MemoryError, table + " needs " + std::to_string(static_cast<long long>(bytes / 1048576)) +
                                         " MiB, more than this process may take (" +
                                         std::to_string(static_cast<long long>(budget / 1048576)) + " MiB)");
}

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle N, handle M, handle fsize, handle rx, handle ry) {
    checkCells(N, M);
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    py::object cw = vx::qtcontrols::floorDiv(k.g.w, M);  // M of 0 fails here, before the table is made
    k.colours(cb, cf);
    self.attr("N") = N;
    self.attr("M") = M;
    k.widget(k.make("QTableWidget"));
    k.ax.attr("setRowCount")(N);
    k.ax.attr("setColumnCount")(M);
    k.geometry();
    rowHeight(k.ax, vx::qt::nearestInt(vx::add(fsize, py::int_(6))));
    k.ax.attr("setFont")(c.g("QFont")("Arial", vx::qt::nearestInt(fsize)));
    for (long j = 0, m = vx::qtcontrols::count(M); j < m; ++j) k.ax.attr("setColumnWidth")(j, cw);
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
        .def("setStyleSheet", vx::qtcontrols::setStyleSheetAx, {"self", "txt"}, vx::SHOW)
        .def("setItems", setItems, {"self", "i", "j", "txt"}, vx::ADD)  // a cell per call
        .def("getItems", getItems, {"self", "i", "j"})
        .def("resize", vx::qtcontrols::resizeAx, {"self", "rx", "ry"}, vx::SHOW)
        .make();
}
