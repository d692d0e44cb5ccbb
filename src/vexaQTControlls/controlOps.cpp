// Operations several Qt controls share word for word (controlOps.h).
#include "controlOps.h"

#include <climits>
#include <cmath>

#include "../core/convert.h"

namespace vx::qtcontrols {

void addCallBack(py::handle self, py::handle fun) { vx::appendTo(self, "callBack", fun); }
void addCallBack1(py::handle self, py::handle fun) { vx::appendTo(self, "callBack1", fun); }
void resizeAx(py::handle self, py::handle rx, py::handle ry) { vx::qt::resizeWidget(self, rx, ry); }
void setStyleSheetAx(py::handle self, py::handle txt) { self.attr("ax").attr("setStyleSheet")(txt); }

const char* const kButtonSheet = "background-color : #xx; color: #yy;  padding: 5px; ";

vx::qt::Control pushButton(vx::Call& c, py::handle self, py::handle win, py::handle x0, py::handle y0, py::handle w,
                           py::handle h, py::handle rx, py::handle ry,
                           std::initializer_list<std::pair<const char*, py::handle>> attrs, py::handle txt) {
    // Control takes the geometry first, and the attributes are set before the widget is made, so
    // they are already on self if a later step reads them.
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    for (const auto& a : attrs) self.attr(a.first) = a.second;
    k.lists({"callBack"});
    k.widget(k.make("QPushButton"));
    // Tests for a null handle, not for empty text: an empty Python string still reaches setText.
    if (txt) k.ax.attr("setText")(txt);
    k.geometry();
    return k;
}

void plainTextBox(vx::qt::Control& k, py::handle cb, py::handle cf, py::handle txt, py::handle fSize) {
    k.widget(k.make("QPlainTextEdit"));
    k.ax.attr("setPlainText")(txt);
    k.geometry().style(
        vx::qt::fill("QPlainTextEdit{border : 1px solid ; border-color : #xx; background-color : #xx; color: #yy; }",
                     {{"#xx", cb}, {"#yy", cf}}));
    // Connected only after the first text is in the box, so building the control does not run
    // onChanged.
    k.font(fSize).connect("textChanged", "onChanged");
}

py::object readPlainText(py::handle self) {
    py::object text = self.attr("ax").attr("document")().attr("toPlainText")();
    self.attr("data") = text;
    return text;
}

void setPlainText(py::handle self, py::handle v) {
    self.attr("data") = v;
    self.attr("ax").attr("setPlainText")(v);
}

// Python's own operator, which rounds down: -7 and 2 give -4, where C++ integer division gives -3.
py::object floorDiv(py::handle a, py::handle b) { return vx::check(PyNumber_FloorDivide(a.ptr(), b.ptr())); }

int nearestIndex(const std::string& where, const char* arg, py::handle v, long n) {
    if (!vx::isRealNumber(v)) vx::wrongArgument(PyExc_TypeError, where, arg, "a number", v);
    // Stays infinite when the conversion overflows, so the range checks below refuse the value
    // with their own message.
    double d = HUGE_VAL;  // an int beyond a double's range
    try {
        // Ties go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
        d = std::nearbyint(vx::toDouble(v, vx::Text::refuse));
    } catch (py::error_already_set& e) {
        // An overflow falls through to the range checks; other Python errors become the TypeError
        // that names the argument.
        if (!e.matches(PyExc_OverflowError)) vx::wrongArgument(PyExc_TypeError, where, arg, "a number", v);
    }
    // Written as a negated comparison so that NaN, which fails each comparison, is refused too.
    if (n < 0 && !(std::fabs(d) <= INT_MAX))
        vx::wrongArgument(PyExc_OverflowError, where, arg, "a number within the int range", v);
    // With n = 3 the rounded values -3 to 2 pass: 2.5 rounds to 2 and is taken, 2.6 rounds to 3
    // and is refused. With n = 0 nothing passes.
    if (n >= 0 && !(d >= -static_cast<double>(n) && d < static_cast<double>(n))) {
        std::string want = "the index of one of " + std::to_string(n) + " items";
        vx::wrongArgument(PyExc_IndexError, where, arg, want.c_str(), v);
    }
    // A negative index is returned as it is, so the caller has to count it from the end.
    return static_cast<int>(d);
}

}  // namespace vx::qtcontrols
