// File button operations of both control modules (filebut.h).
#include "filebut.h"

namespace vx {

py::object fileButAddCallBackString(py::handle self, py::handle fun) {
    appendTo(self, "callBack", fun);
    return none();
}

}  // namespace vx
