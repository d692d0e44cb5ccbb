// Command lines of the running interpreter and of its IDLE, exposed by several modules.
#pragma once
#include "../core/vexa.h"

namespace vx {

void defGetPythonPath(Module& m);  // getPythonPath(): '"<sys.executable>"'
void defGetIDLEPath(Module& m);    // getIDLEPath():   '"<sys.executable>" -m idlelib'

}  // namespace vx
