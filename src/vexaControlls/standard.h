// Operations that many Tk controls share word for word.
#pragma once
#include "../core/shared.h"
#include "../core/tk/control.h"

namespace vxc {

// resize(self, rx, ry): places ax at the stored geometry times the factors.
py::object resizeAx(py::handle self, py::handle rx, py::handle ry);
// addCallBackSingle / addCallBackString: append to callBack / callBack1.
py::object addCallBack(py::handle self, py::handle fun);
py::object addCallBack1(py::handle self, py::handle fun);
// ("Arial", size) or another family.
py::object font(py::handle size, const char* family = "Arial");
// txt.split(",")
py::list items(py::handle txt);
// Raises IndexError unless 0 <= i < n (Python comparisons).
void checkIndex(py::handle i, py::handle n, const char* who);
// 0 <= i < n
bool inRange(py::handle i, py::handle n);
// i-th entry of a list attribute
py::object at(py::handle self, const char* list, py::handle i);

// An exact numpy ndarray becomes a PIL image (Image.fromarray); anything else
// is taken as a picture as it is.
py::object asPicture(const vx::Call& c, py::handle data);


}  // namespace vxc
