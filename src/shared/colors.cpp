// hex2rgb and rgb: colour texts "#rrggbb" to channel values and back.
#include "shared.h"

namespace vx {

// Converts between colour texts and channel values, and tests whether a text reads as a number.
// hex2rgb slices two characters at offsets 1, 3 and 5 and parses them in base 16, so "#ff8000"
// gives (255, 128, 0); the first character is skipped unread.
py::object hex2rgb(py::handle txt) {
    py::object s = py::reinterpret_borrow<py::object>(txt);
    py::object toInt = builtin("int");
    auto pair = [&](int a) {
        PyObject* sl = PySlice_New(py::int_(a).ptr(), py::int_(a + 2).ptr(), nullptr);
        if (!sl) throw py::error_already_set();
        py::object part = s[py::reinterpret_steal<py::object>(sl)];
        return toInt(part, 16);
    };
    return py::make_tuple(pair(1), pair(3), pair(5));
}

py::object rgb(py::handle r, py::handle g, py::handle b) {
    py::object hex = builtin("hex");
    auto channel = [&](py::handle c) {
        // Python's hex gives "0xa" for 10; dropping the prefix and padding yields "0a". This
        // relies on the 0 to 255 range that defRgb declares.
        std::string t = py::str(hex(c));
        t = t.substr(2);
        while (t.size() < 2) t.insert(0, 1, '0');
        return t;
    };
    std::string a = channel(r), bb = channel(g), c = channel(b);
    return py::str("#" + a + bb + c);
}

void defHex2rgb(Module& m) { m.def("hex2rgb", hex2rgb, {P("rgb").text()}); }

void defRgb(Module& m) { m.def("rgb", rgb, {P("r").size(0, 255), P("g").size(0, 255), P("b").size(0, 255)}); }

bool isNumber(py::handle txt) {
    PyObject* r = PyObject_CallOneArg(reinterpret_cast<PyObject*>(&PyComplex_Type), txt.ptr());
    if (r) {
        Py_DECREF(r);
        return true;
    }
    // Only ValueError means "not a number"; other exceptions, such as TypeError for a list, reach
    // the caller.
    if (PyErr_ExceptionMatches(PyExc_ValueError)) {
        PyErr_Clear();
        return false;
    }
    throw py::error_already_set();
}

void defIsNumber(Module& m) {
    m.def("isNumber", [](py::handle txt) -> py::object { return py::bool_(isNumber(txt)); }, {P("txt").any()});
}

}  // namespace vx
