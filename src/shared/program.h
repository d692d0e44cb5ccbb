// Finding a program to run: a name without a folder is looked up on PATH the
// way execvp does, but only in absolute folders, so an empty, "." or other
// relative entry never runs a program of the working folder.
#pragma once
#include "../core/vexa.h"

namespace vx {

// name itself when it names a folder ("dir/prog", "/usr/bin/prog"); else the
// absolute path of the first executable file of that name in an absolute
// PATH entry.  FileNotFoundError naming it when there is none.
py::object findProgram(py::handle name);

}  // namespace vx
