// Globals a module binds on first use (lazy.cpp).
#pragma once
#include "vexa.h"

namespace vx {

// `from module import name [as alias]` and `import module as alias`, bound on
// first use (a body's g(), a script's read of the attribute, `from <the module>
// import *`): for imports most scripts use little of.  An import that fails
// raises its own error at that use, with a note naming the global.
void lazyFrom(Module& m, const char* module, const char* name, const char* alias = nullptr);
void lazyImportAs(Module& m, const char* module, const char* alias);

// A global bound on first use, bound now; null when `name` is none of them.
py::object lazyGlobal(PyObject* globals, const char* name);

}  // namespace vx
