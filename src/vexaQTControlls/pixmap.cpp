// Pictures shown stretched over the Qt image labels (pixmap.h).
#include "pixmap.h"

namespace vx::qtcontrols {

namespace {
// Compares the type pointers themselves, so an instance of a subclass does not match.
bool exactly(py::handle o, const py::object& cls) { return reinterpret_cast<PyObject*>(Py_TYPE(o.ptr())) == cls.ptr(); }
}  // namespace

py::object arrayPixmap(const vx::Call& c, py::handle data) {
    return c.g("QPixmap").attr("fromImage")(c.g("cv2Qimage")(data));
}

py::object asPixmap(const vx::Call& c, py::handle data) {
    py::object QPixmap = c.g("QPixmap");
    if (exactly(data, c.g("QImage"))) return QPixmap.attr("fromImage")(data);
    // A new reference to the same pixmap; nothing is converted.
    if (exactly(data, QPixmap)) return py::reinterpret_borrow<py::object>(data);
    if (exactly(data, c.g("np").attr("ndarray"))) return arrayPixmap(c, data);
    // A null object rather than None: it must be tested before use as a Python value.
    return py::object();
}

void checkPixmap(const vx::Call& c, py::handle data) {
    // Other types pass without a check here; asPixmap answers those it does not know with null.
    if (exactly(data, c.g("np").attr("ndarray"))) checkRgbArray(data);
}

void showPixmap(py::handle label, py::handle pix) {
    label.attr("setPixmap")(pix);
    label.attr("setScaledContents")(true);
}

}  // namespace vx::qtcontrols
