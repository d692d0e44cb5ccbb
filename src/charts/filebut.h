// Operations of the file button that the Tk and the Qt control modules share.
#pragma once
#include "../core/vexa.h"

namespace vx {

// QvFileBut.addCallBackString(self, fun): appends fun, unchecked, to callBack,
// the one list the file button reports the chosen path to.
py::object fileButAddCallBackString(py::handle self, py::handle fun);

}  // namespace vx
