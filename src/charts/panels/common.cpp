// The panel operations' shared helpers and registration.
#include "../redraw.h"
#include "ops.h"

#include <cstring>

using namespace pybind11::literals;
using py::handle;

namespace vx::panels {

namespace {

[[noreturn]] void unknown(const char* panel, const char* name) {
    raise(PyExc_ImportError, std::string("no shared ") + panel + " operation named " + name);
}

}  // namespace

// Asks Python for != itself instead of negating eq, so a type's own __ne__ decides.
bool ne(handle a, handle b) { return cmp(a, b, Py_NE); }
py::object one() { return py::int_(1); }
void push(handle self, const char* list, handle v) { self.attr(list).attr("append")(v); }
void draw(handle self) { vx::charts::redraw(self); }

// Chosen per toolkit, so one table entry such as setInner serves both: GUARD on Qt, NONE
// elsewhere.
Policy inner(const ClassDef& k) { return k.toolkit() == QT ? GUARD : NONE; }

// Defines on k just the operations in names, in that order; table entries not named are left out.
ClassDef& defineAll(ClassDef& k, Names names, const char* panel, std::initializer_list<Op> table) {
    for (const char* n : names) {
        const Op* found = nullptr;
        for (const Op& op : table)
            if (std::strcmp(op.name, n) == 0) found = &op;
        // unknown raises ImportError and does not return, so found is never null below; names
        // earlier in the list are already defined on k by then.
        if (!found) unknown(panel, n);
        found->def(k);
    }
    return k;
}

bool doubleClick(handle event) { return eq(event.attr("dblclick"), py::bool_(true)); }

// Tests presence only: meshValue3D stores all three before it calls reDraw, so a drawing asked for
// earlier finds none and returns.
bool hasMap(handle self) {
    for (const char* n : {"tt", "ff", "Z"})
        if (!vx::hasattr(self, n)) return false;
    return true;
}

// A colour of None leaves that part of the figure as it is, but all five attributes must exist,
// since they are read before any is applied.
void recolourFigure(handle self, handle fig) {
    if (eq(self.attr("tight"), py::bool_(true))) fig.attr("tight_layout")();
    py::object cb = self.attr("cb"), cb1 = self.attr("cb1"), cf = self.attr("cf"), cf1 = self.attr("cf1"),
               cf2 = self.attr("cf2");
    if (!cb.is_none()) fig.attr("set_facecolor")(cb);
    for (handle ax : fig.attr("get_axes")()) {
        if (!cb1.is_none()) ax.attr("set_facecolor")(cb1);
        if (!cf.is_none()) {
            ax.attr("tick_params")("colors"_a = cf);
            ax.attr("xaxis").attr("label").attr("set_color")(cf);
            ax.attr("yaxis").attr("label").attr("set_color")(cf);
        }
        if (!cf1.is_none()) {
            // Passing line properties to grid also switches the grid on.
            ax.attr("grid")("color"_a = cf1, "linestyle"_a = "-.", "linewidth"_a = 0.5);
            for (const char* s : {"bottom", "top", "left", "right"}) ax.attr("spines")[s].attr("set_color")(cf1);
        }
        // One colour for every line of every axes, replacing colours that told lines apart.
        if (!cf2.is_none())
            for (handle line : ax.attr("get_lines")()) line.attr("set_color")(cf2);
    }
}

}  // namespace vx::panels
