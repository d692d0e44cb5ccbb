// Operations that several Tk controls of this module share.
#include "standard.h"

#include "../core/convert.h"

#include <cmath>

using namespace pybind11::literals;

namespace vx::tkcontrols {

// M is the count that compared() tests an index against, so it is set together with l1. The list
// itself is stored, not a copy: a later change of its length would leave M as it was.
py::list keepItems(py::handle self, const py::list& l1) {
    self.attr("l1") = l1;
    self.attr("M") = py::len(l1);
    return l1;
}

// The scan does not stop at a match, so a later duplicate replaces an earlier one: "a" in [a, b,
// a] gives 2. A result of 0 may mean the first item, no match or an empty list.
long lastEqual(py::handle items, py::handle text) {
    long found = 0;
    Py_ssize_t n = py::len(items);
    for (Py_ssize_t i = 0; i < n; ++i)
        if (vx::eq(items[py::int_(i)], text)) found = static_cast<long>(i);
    return found;
}

bool inRange(py::handle i, py::handle n) { return vx::le(py::int_(0), i) && vx::lt(i, n); }

namespace {

[[noreturn]] void noIndex(py::handle v, const std::string& who) {
    vx::wrongArgument(PyExc_TypeError, who, "v", "an index (a whole number)", v);
}

// 0 <= v < M as Python compares; TypeError naming who when v compares with
// no number.
bool compared(py::handle self, py::handle v, const std::string& who) {
    // NaN and the infinities: ValueError, as wherever a number goes
    if (!PyLong_Check(v.ptr()) && vx::isScalarNumber(v) && !std::isfinite(vx::toDouble(v)))
        vx::wrongArgument(PyExc_ValueError, who, "v", "an index (a whole number)", v);
    try {
        // Both comparisons run on Python objects, so an integer too large for a C type is still
        // compared correctly.
        return inRange(v, self.attr("M"));
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_TypeError)) throw;
        noIndex(v, who);
    }
}

// operator.index(v), else TypeError naming who.
py::int_ whole(py::handle v, const std::string& who) {
    PyObject* i = PyNumber_Index(v.ptr());
    if (i) return py::reinterpret_steal<py::int_>(i);
    if (!PyErr_ExceptionMatches(PyExc_TypeError)) throw py::error_already_set();
    // The pending TypeError is cleared before noIndex raises its own, which names the caller.
    PyErr_Clear();
    noIndex(v, who);
}

}  // namespace

py::int_ itemIndex(py::handle self, py::handle v, const std::string& who) {
    // The range goes first and decides the error: with M = 3, 7.5 is an IndexError, while 1.5
    // passes here and is a TypeError in whole(). A negative index is refused, not counted from the
    // end.
    if (!compared(self, v, who)) vx::raise(PyExc_IndexError, who + ": index out of range");
    return whole(v, who);
}

py::object checkItemIndex(vx::Call& c, py::handle self, py::handle v) {
    if (vx::redefining(self) == 0) {
        itemIndex(self, v, c.qualname());
    } else {  // only the range waits for the new items
        // The result is dropped on purpose: the call is made for its exceptions on NaN, infinities
        // and values that do not compare with numbers.
        compared(self, v, c.qualname());
        whole(v, c.qualname());
    }
    return py::bool_(true);
}

py::object at(py::handle self, const char* list, py::handle i) { return self.attr(list)[i]; }

py::object tryFloat(py::handle o) {
    PyObject* f = PyNumber_Float(o.ptr());
    if (f) return py::reinterpret_steal<py::object>(f);
    // Any other error goes on to the caller, such as the OverflowError of an integer too large for
    // a float.
    if (PyErr_ExceptionMatches(PyExc_ValueError) || PyErr_ExceptionMatches(PyExc_TypeError)) {
        PyErr_Clear();
        return py::object();
    }
    throw py::error_already_set();
}

// Rounds towards minus infinity, unlike C++ integer division: -7 and 2 give -4.
py::object floorDiv(py::handle a, py::handle b) { return vx::check(PyNumber_FloorDivide(a.ptr(), b.ptr())); }

py::object asPicture(const vx::Call& c, py::handle data) {
    // The type must match exactly, so an instance of an ndarray subclass is returned unconverted.
    if (Py_TYPE(data.ptr()) == reinterpret_cast<PyTypeObject*>(c.g("np").attr("ndarray").ptr()))
        return c.g("Image").attr("fromarray")(data);
    return py::reinterpret_borrow<py::object>(data);
}

Photo scaledPhoto(const vx::Call& c, py::handle pic, py::handle w, py::handle h, bool filter) {
    py::object size = py::make_tuple(w, h);
    py::object scaled =
        filter ? pic.attr("resize")(size, c.g("Image").attr("Resampling").attr("LANCZOS")) : pic.attr("resize")(size);
    return {scaled, c.g("ImageTk").attr("PhotoImage")("image"_a = scaled)};
}

py::object pictureOf(const vx::Call& c, const char* arg, py::handle data, bool fromArray) {
    py::object Image = c.g("Image");
    bool array = fromArray || Py_TYPE(data.ptr()) == reinterpret_cast<PyTypeObject*>(c.g("np").attr("ndarray").ptr());
    if (!array) {
        if (!py::isinstance(data, Image.attr("Image")))
            vx::wrongArgument(PyExc_TypeError, c.qualname(), arg, "a picture (a PIL image or a numpy array of pixels)",
                              data);
        return py::reinterpret_borrow<py::object>(data);
    }
    try {
        return Image.attr("fromarray")(data);
    } catch (py::error_already_set& e) {
        // KeyboardInterrupt and SystemExit do not derive from Exception and pass through
        // unchanged.
        if (!e.matches(PyExc_Exception)) throw;
        bool value = e.matches(PyExc_ValueError);
        vx::wrongArgument(value ? PyExc_ValueError : PyExc_TypeError, c.qualname(), arg,
                          "an array of pixels PIL takes (rows x columns, or x 3 or 4 channels, of uint8 and the like)",
                          data);
    }
}

py::object openedPicture(const vx::Call& c, const char* arg, py::handle fname) {
    bool path = PyUnicode_Check(fname.ptr()) || PyBytes_Check(fname.ptr()) ||
                py::isinstance(fname, vx::import("os").attr("PathLike"));
    if (!path) {
        if (!vx::hasattr(fname, "read"))
            vx::wrongArgument(PyExc_TypeError, c.qualname(), arg, "a file name or a file object", fname);
        // The null object tells the caller that there is no picture to check yet; reading the file
        // object here would use up its data.
        return py::object();
    }
    py::object pic = c.g("Image").attr("open")(fname);  // OSError naming the file
    // Image.open reads little more than the header. Decoding the pixels now makes a truncated file
    // fail here and not when the picture is first drawn.
    pic.attr("load")();
    return pic;
}

void shownAt(const vx::Call& c, const char* arg, py::handle pic, py::handle w, py::handle h, bool filter) {
    // Written as "not greater" so that a NaN size is refused too. The probe below is always 1x1
    // and would not notice a bad size.
    if (!vx::gt(w, py::int_(0)) || !vx::gt(h, py::int_(0)))
        vx::raise(PyExc_ValueError, c.qualname() + ": the control is " + std::string(py::str(w)) + "x" +
                                        std::string(py::str(h)) + " pixels, too small to show a picture");
    py::object Image = c.g("Image");
    py::object mode = pic.attr("mode");
    try {
        py::object one = py::make_tuple(1, 1);
        py::object probe = Image.attr("new")(mode, one);
        probe =
            filter ? probe.attr("resize")(one, Image.attr("Resampling").attr("LANCZOS")) : probe.attr("resize")(one);
        // the photo image converts the pixels to its base mode
        bool plain = false;
        for (const char* m : {"1", "L", "RGB", "RGBA", "P"}) plain = plain || vx::eq(mode, py::str(m));
        // For example, CMYK is not in the list and has the base mode RGB, so that conversion is
        // tried on the single pixel.
        if (!plain) probe.attr("im").attr("convert")(Image.attr("getmodebase")(mode));
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_Exception)) throw;
        vx::wrongArgument(PyExc_ValueError, c.qualname(), arg, "a picture of a mode Tk can show (L, RGB, RGBA ...)",
                          pic);
    }
}

void showScaled(const vx::Call& c, py::handle self, const vx::Geom& g) {
    // Scaling starts from pilImage each time, not from the last pilImage1, so repeated resizing
    // does not add up losses.
    Photo p = scaledPhoto(c, self.attr("pilImage"), g.w, g.h, true);
    self.attr("pilImage1") = p.scaled;
    // Tk widgets hold no Python reference to their image: without this attribute the photo would
    // be collected and the widget would go blank.
    self.attr("img") = p.img;
    self.attr("ax").attr("config")("image"_a = p.img);
    vx::place(self.attr("ax"), g);
}

py::object sixDigits(const std::string& where, py::handle v) {
    return vx::needNumber(where, "v", v, [&] {
        // An array with one or more dimensions is not plain and goes to the format as it is; a 0-d
        // array can still count as a number.
        bool plain = vx::isRealNumber(v) && !(vx::hasattr(v, "ndim") && !vx::eq(v.attr("ndim"), py::int_(0)));
        // Large values switch to an exponent: 1234567.0 becomes 1.23457e+06, and 0.1234567 becomes
        // 0.123457.
        return vx::pyFormat("{:.6g}", plain ? vx::plainNumber(v) : py::reinterpret_borrow<py::object>(v));
    });
}

py::object checkSixDigits(vx::Call& c, py::handle, py::handle v) {
    // Runs the real formatting and drops the text, so the check and the display accept the same
    // values.
    sixDigits(c.qualname(), v);
    return py::bool_(true);
}

}  // namespace vx::tkcontrols
