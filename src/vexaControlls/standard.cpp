// Operations that many Tk controls share word for word.
#include "standard.h"

using namespace pybind11::literals;

namespace vxc {

py::object resizeAx(py::handle self, py::handle rx, py::handle ry) {
    vx::tk::resizeWidget(self, rx, ry);
    return vx::none();
}

py::object addCallBack(py::handle self, py::handle fun) {
    vx::appendTo(self, "callBack", fun);
    return vx::none();
}

py::object addCallBack1(py::handle self, py::handle fun) {
    vx::appendTo(self, "callBack1", fun);
    return vx::none();
}

py::object font(py::handle size, const char* family) {
    return py::make_tuple(py::str(family), size);
}

py::list items(py::handle txt) { return txt.attr("split")(","); }

bool inRange(py::handle i, py::handle n) { return vx::le(py::int_(0), i) && vx::lt(i, n); }

void checkIndex(py::handle i, py::handle n, const char* who) {
    if (!inRange(i, n)) vx::raise(PyExc_IndexError, std::string(who) + ": index out of range");
}

py::object at(py::handle self, const char* list, py::handle i) { return self.attr(list)[i]; }

py::object asPicture(const vx::Call& c, py::handle data) {
    if (Py_TYPE(data.ptr()) == reinterpret_cast<PyTypeObject*>(c.g("np").attr("ndarray").ptr()))
        return c.g("Image").attr("fromarray")(data);
    return py::reinterpret_borrow<py::object>(data);
}


}  // namespace vxc
