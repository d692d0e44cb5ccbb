// Operations that several Qt controls of this module share word for word.
#pragma once
#include "../core/qt/control.h"

namespace vxq {

// addCallBack...: append fun to callBack / callBack1.
void addCallBack(py::handle self, py::handle fun);
void addCallBack1(py::handle self, py::handle fun);
// resize(rx, ry) of a control whose one widget is ax.
void resizeAx(py::handle self, py::handle rx, py::handle ry);
// setStyleSheet(txt) of a control whose one widget is ax.
void setStyleSheetAx(py::handle self, py::handle txt);

}  // namespace vxq
