// Operations that several Qt controls of this module share word for word.
#pragma once
#include "../toolkit/qt/control.h"

namespace vx::qtcontrols {

// addCallBack...: append fun to callBack / callBack1.
void addCallBack(py::handle self, py::handle fun);
void addCallBack1(py::handle self, py::handle fun);
// resize(rx, ry) of a control whose one widget is ax.
void resizeAx(py::handle self, py::handle rx, py::handle ry);
// setStyleSheet(txt) of a control whose one widget is ax.
void setStyleSheetAx(py::handle self, py::handle txt);
// The sheet of the push and tool buttons: "#xx" background, "#yy" text.
extern const char* const kButtonSheet;

// A push button control: the stored geometry, then attrs in order, an empty
// callBack, ax = a QPushButton on win with the caption txt (none for a null
// handle), placed.
vx::qt::Control pushButton(vx::Call& c, py::handle self, py::handle win, py::handle x0, py::handle y0, py::handle w,
                           py::handle h, py::handle rx, py::handle ry,
                           std::initializer_list<std::pair<const char*, py::handle>> attrs, py::handle txt);

// Plain-text boxes (QvText, QvScript): ax = a QPlainTextEdit on win showing
// txt, placed, its border in the background colour, font fSize; data
// follows it through the method onChanged.
void plainTextBox(vx::qt::Control& k, py::handle cb, py::handle cf, py::handle txt, py::handle fSize);
// data = the box's plain text, which is returned.
py::object readPlainText(py::handle self);
// data = v, then the box shows v (its textChanged runs onChanged).
void setPlainText(py::handle self, py::handle v);

// The nearest int of the number v (half to even, as round) for a Qt index;
// with n >= 0 also an index into n items, negative ones from the end as a list
// takes them. Anything else raises naming where and arg, before anything is
// stored.
int nearestIndex(const std::string& where, const char* arg, py::handle v, long n = -1);

// a // b
py::object floorDiv(py::handle a, py::handle b);

}  // namespace vx::qtcontrols
