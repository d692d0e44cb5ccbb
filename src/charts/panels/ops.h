// What the panel files share: small helpers and the registration of a list
// of operation names against one panel's table.
#pragma once
#include "panels.h"

namespace vx::panels {

bool ne(handle a, handle b);
py::object one();
// self.<list>.append(v)
void push(handle self, const char* list, handle v);
// self.chart.draw(), once per batch of its calls (charts::redraw)
void draw(handle self);
// tt, ff and Z stored, then self.reDraw() (colour mesh and waterfall).
void meshValue3D(handle self, handle tt, handle ff, handle Z);

// The registration of a list of names against one panel's table.
struct Op {
    const char* name;
    void (*def)(ClassDef&);
};

// Qt calls a pop-up handler: there it is GUARD.
Policy inner(const ClassDef& k);

// Each name's definer of table, in the order of names; an unknown name raises
// ImportError naming the panel.
ClassDef& defineAll(ClassDef& k, Names names, const char* panel, std::initializer_list<Op> table);

}  // namespace vx::panels
