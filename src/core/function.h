// The function type's objects as the class builder reaches them (internal to the core).
#pragma once
#include "record.h"

namespace vx {

// The type of every function makeFunction makes ("vexa.function").
PyTypeObject* functionType();

// The record of fn, an object of functionType().
Record* recordOf(py::handle fn);

}  // namespace vx
