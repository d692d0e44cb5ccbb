// Operations that many Tk controls share word for word.
#include "standard.h"

using namespace pybind11::literals;

namespace vxc {

py::object resizeAx(vx::Args& a) {
    vx::place(a[0].attr("ax"), vx::scaledGeometry(a[0], a[1], a[2]));
    return vx::none();
}

py::object addCallBack(vx::Args& a) {
    a[0].attr("callBack").attr("append")(a[1]);
    return vx::none();
}

py::object addCallBack1(vx::Args& a) {
    a[0].attr("callBack1").attr("append")(a[1]);
    return vx::none();
}

py::object font(py::handle size, const char* family) {
    return py::make_tuple(py::str(family), size);
}

py::list items(py::handle txt) { return txt.attr("split")(","); }

bool inRange(py::handle i, py::handle n) {
    py::int_ zero(0);
    int lo = PyObject_RichCompareBool(zero.ptr(), i.ptr(), Py_LE);
    if (lo < 0) throw py::error_already_set();
    int hi = PyObject_RichCompareBool(i.ptr(), n.ptr(), Py_LT);
    if (hi < 0) throw py::error_already_set();
    return lo == 1 && hi == 1;
}

void checkIndex(py::handle i, py::handle n, const char* who) {
    if (!inRange(i, n)) vx::raise(PyExc_IndexError, std::string(who) + ": index out of range");
}

py::object at(py::handle self, const char* list, py::handle i) { return self.attr(list)[i]; }

py::object asPicture(vx::Args& a, py::handle data) {
    if (Py_TYPE(data.ptr()) == reinterpret_cast<PyTypeObject*>(a.g("np").attr("ndarray").ptr()))
        return a.g("Image").attr("fromarray")(data);
    return py::reinterpret_borrow<py::object>(data);
}


}  // namespace vxc
