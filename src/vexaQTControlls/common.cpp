/*
 * Forwards each operation to a shared helper or to the widget in self.ax, so a control must have
 * made its ax before resizeAx or setStyleSheetAx runs.
 */
#include "common.h"

namespace vxq {

void addCallBack(py::handle self, py::handle fun) { vx::appendTo(self, "callBack", fun); }
void addCallBack1(py::handle self, py::handle fun) { vx::appendTo(self, "callBack1", fun); }
void resizeAx(py::handle self, py::handle rx, py::handle ry) { vx::qt::resizeWidget(self, rx, ry); }
void setStyleSheetAx(py::handle self, py::handle txt) { self.attr("ax").attr("setStyleSheet")(txt); }

}  // namespace vxq
