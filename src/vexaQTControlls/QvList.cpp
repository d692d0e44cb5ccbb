// QvList: a QTableWidget of N x M text cells, equal column widths and rows of
// fsize + 6 pixels; cells are written and read by row and column.
#include "../core/convert.h"
#include "../shared/membudget.h"
#include "controlOps.h"

#include <string>
#include <utility>

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvList {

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
// memory budget.  Making it takes about 70 ns a cell and ten times that a
// row or column (measured offscreen: 3000 x 3000 cells or 1 x 1000000 in
// under a second): its work, cells + 10 x (rows + columns), is bounded to
// about a second.  All are refused before anything is made.
constexpr long kMaxItems = (0x7fffffffL - 64) / 8;
constexpr double kMaxWork = 1.5e7;

std::pair<py::int_, py::int_> checkCells(handle N_, handle M_) {
    py::int_ N = vx::toSize(N_, "QvList: N"), M = vx::toSize(M_, "QvList: M");
    py::object n = vx::builtin("max")(N, 0), m = vx::builtin("max")(M, 0);
    py::object cells = vx::mul(n, m);
    py::object limit = py::int_(kMaxItems);
    std::string table = "a table of " + std::string(vx::pyStr(N)) + " x " + std::string(vx::pyStr(M)) + " cells";
    if (vx::gt(n, limit) || vx::gt(m, limit) || vx::gt(cells, limit))
        vx::raise(PyExc_ValueError, table + " is more than Qt can make");
    double bytes = vx::sizeValue(cells) * 8 + (vx::sizeValue(n) + vx::sizeValue(m)) * 16;
    // no columns: the column width fails (ZeroDivisionError) before anything is made
    double work = vx::eq(M, py::int_(0)) ? 0 : vx::sizeValue(cells) + 10 * (vx::sizeValue(n) + vx::sizeValue(m));
    vx::checkBound("QvList: " + table, work, kMaxWork, bytes);
    return {N, M};
}

// Every column cw wide.  While the table shows updates, each width set lays
// the table out again (a million columns: minutes); the widths are set with
// updates held back, which leaves the same widths, then updates as before.
void columnWidths(handle table, long m, handle cw) {
    bool shown = vx::truthy(table.attr("updatesEnabled")());
    if (shown) table.attr("setUpdatesEnabled")(false);
    py::object set = table.attr("setColumnWidth");
    for (long j = 0; j < m; ++j) set(j, cw);
    if (shown) table.attr("setUpdatesEnabled")(true);
}

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle N_, handle M_, handle fsize, handle rx, handle ry) {
    auto [N, M] = checkCells(N_, M_);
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
    columnWidths(k.ax, long(vx::sizeAsInt(M, "QvList: M")), cw);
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

// The check of setItems on the calling thread: a row and a column Qt's int takes.
void checkCell(vx::Call& c, handle, handle i, handle j, handle) {
    const py::int_ lo(-2147483648LL), hi(2147483647LL);
    for (auto [arg, v] : {std::pair<const char*, handle>{"i", i}, {"j", j}})
        if (vx::lt(v, lo) || vx::gt(v, hi))
            vx::wrongArgument(PyExc_ValueError, c.qualname(), arg, "a row or column number within Qt's int", v);
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvList) {
    m.cls("QvList")
        .def("__init__", init,
             {"self", "win", vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(), vx::P("h").number(),
              vx::P("cb", "#ffffff").text(), vx::P("cf", "#000000").text(), vx::P("N", 3).any(), vx::P("M", 4).any(),
              vx::P("fsize", 10).number(), vx::P("rx", 1).number(), vx::P("ry", 1).number()})
        .def("Css", css, {"self"})
        .def("setStyleSheet", vx::qtcontrols::setStyleSheetAx, {"self", vx::P("txt").text()}, vx::SHOW)
        .def("setItems", setItems, {"self", vx::P("i").whole(), vx::P("j").whole(), vx::P("txt").any()},
             vx::ADD)  // a cell per call
        .check("setItems", checkCell)
        .def("getItems", getItems, {"self", vx::P("i").whole(), vx::P("j").whole()})
        .def("resize", vx::qtcontrols::resizeAx, {"self", vx::P("rx").number(), vx::P("ry").number()}, vx::SHOW)
        .make();
}

}  // namespace unit_QvList
