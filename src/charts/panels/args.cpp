// Checks of chart data before anything is stored or drawn (args.h).
#include "args.h"

#include "../../core/convert.h"

#include <limits>
#include <utility>

using namespace pybind11::literals;

namespace vx::panels::args {

// An empty result from checkKind means that v still has to be converted, so numpy makes the array
// here; otherwise the array it returned is used as it is.
py::object numbers(const std::string& where, const char* arg, py::handle v) {
    py::object a = checkKind(where, arg, Kind::array, false, v);
    return a ? a : import("numpy").attr("asarray")(v);
}

namespace {

// kind is a numpy dtype kind letter and picks the advice; 'O' and letters without a case of their
// own get the general text. The argument's name is spliced into the advice, so complex data for x
// is told to pass abs(x) or x.real.
[[noreturn]] void refuseKind(const std::string& where, const char* arg, char kind, py::handle v) {
    std::string a = arg;
    std::string what =
        kind == 'c' ? "an array of real numbers (for complex data pass its magnitude abs(" + a + ") or its real part " +
                          a + ".real)"
        : kind == 'U' || kind == 'S' ? "an array of numbers (text is no number: for categories pass positions such as "
                                       "numpy.arange(len(labels)))"
        : kind == 'M' || kind == 'm' ? "an array of numbers (for datetime64 times pass seconds, e.g. (" + a + " - " +
                                           a + "[0]) / numpy.timedelta64(1, 's'))"
                                     : "an array of numbers (a list, a tuple or a numpy array; None is a gap)";
    wrongArgument(PyExc_TypeError, where, arg, what.c_str(), v);
}

// The '?' fallback matches none of the letters data accepts, so such an array is refused with the
// general text.
char kindOf(py::handle a) {
    std::string k = py::str(a.attr("dtype").attr("kind"));
    return k.size() == 1 ? k[0] : '?';
}

// An object array made of a sequence: numbers and None (a gap) as floats;
// the kind of the first element that is neither, or 0.
char objectKind(py::handle a) {
    py::object np = import("numpy");
    for (py::handle e : a.attr("flat")) {
        if (e.is_none()) continue;
        if (PyComplex_Check(e.ptr())) return 'c';
        if (PyUnicode_Check(e.ptr())) return 'U';
        if (PyBytes_Check(e.ptr())) return 'S';
        // A numpy scalar inside an object array is asked for its own dtype, so a datetime64 among
        // plain objects gives 'M' and gets the advice on times rather than the general one.
        if (!isRealNumber(e)) return py::isinstance(e, np.attr("generic")) ? kindOf(np.attr("asarray")(e)) : 'O';
    }
    return 0;
}

}  // namespace

py::object data(const std::string& where, const char* arg, py::handle v) {
    py::object np = import("numpy");
    // Refused before the conversion: numpy would make None an object array of no dimensions, whose
    // single element objectKind would pass as a gap.
    if (v.is_none()) refuseKind(where, arg, 'O', v);
    if (PyUnicode_Check(v.ptr()) || PyBytes_Check(v.ptr())) refuseKind(where, arg, 'U', v);
    // asarray would drop the mask, so a masked array goes on as it is and gapsAsNaN can still find
    // its gaps.
    bool masked = py::isinstance(v, np.attr("ma").attr("MaskedArray"));
    py::object a;
    try {
        a = masked ? py::reinterpret_borrow<py::object>(v) : np.attr("asarray")(v);
    } catch (py::error_already_set& e) {
        // Errors of other types, such as a MemoryError, pass through unchanged instead of being
        // reported as a wrong argument.
        if (!e.matches(PyExc_ValueError) && !e.matches(PyExc_TypeError)) throw;
        refuseKind(where, arg, 'O', v);  // ragged, or no numbers
    }
    char k = kindOf(a);
    if (k == 'O') {
        if (char bad = objectKind(a)) refuseKind(where, arg, bad, v);
        return withinFloat(where, arg, v, a);  // None: NaN
    }
    if (k != 'b' && k != 'i' && k != 'u' && k != 'f') refuseKind(where, arg, k, v);
    // The result is not used here, unlike in the object case: the array keeps its own dtype, so
    // integers stay integers.
    withinFloat(where, arg, v, a);
    return a;
}

py::object gapsAsNaN(const std::string& where, const char* arg, py::handle v) {
    py::object a = data(where, arg, v);
    py::object ma = import("numpy").attr("ma");
    if (!py::isinstance(a, ma.attr("MaskedArray"))) return a;
    // The cast comes before the fill because an integer array cannot hold NaN: masked 1, --, 3
    // becomes 1.0, NaN, 3.0.
    return ma.attr("filled")(a.attr("astype")("float64"), std::numeric_limits<double>::quiet_NaN());
}

Dims shape(py::handle a) {
    Dims d;
    for (py::handle n : py::tuple(a.attr("shape"))) d.push_back(py::cast<Py_ssize_t>(n));
    return d;
}

// Numpy's rule, with the shapes aligned at their last dimension: (3, 1) and (4) give skip = 1,
// then 1 against 4, so out is (3, 4). (5, 3) and (2) fail, and out is left as it was.
bool broadcast(const Dims& a, const Dims& b, Dims& out) {
    const Dims& longer = a.size() >= b.size() ? a : b;
    const Dims& shorter = a.size() >= b.size() ? b : a;
    Dims made = longer;  // out may be a or b
    size_t skip = longer.size() - shorter.size();
    for (size_t i = 0; i < shorter.size(); ++i) {
        Py_ssize_t x = longer[skip + i], y = shorter[i];
        if (x != y && x != 1 && y != 1) return false;
        made[skip + i] = x == 1 ? y : x;
    }
    out = std::move(made);
    return true;
}

void sameLength(const std::string& where, const char* argA, py::handle a, const char* argB, py::handle b) {
    // A scalar has no length, so it is made an array of one element first.
    py::object one = import("numpy").attr("atleast_1d");
    needSameLength(where, argA, one(a), argB, one(b));
}

// Flattening makes the element count matter and not the shape: a 2 x 3 array fits a line of 6.
void sameSize(const std::string& where, const char* argA, py::handle a, const char* argB, py::handle b) {
    py::object flat = import("numpy").attr("ravel");
    needSameLength(where, argA, flat(a), argB, flat(b));
}

void colour(const std::string& where, const char* arg, py::handle c) {
    if (c.is_none() || truthy(import("matplotlib.colors").attr("is_color_like")(c))) return;
    wrongArgument(PyExc_ValueError, where, arg, "a colour", c);
}

void colours(const std::string& where, const char* arg, py::handle c, Py_ssize_t n) {
    py::object rgba;
    try {
        rgba = import("matplotlib.colors").attr("to_rgba_array")(c);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ValueError) && !e.matches(PyExc_TypeError)) throw;
        wrongArgument(PyExc_ValueError, where, arg, "a colour or one for each point", c);
    }
    Py_ssize_t k = py::len(rgba);
    // to_rgba_array gives one row per colour. With n = 5, one row or five pass and three are
    // refused; no rows, as for "none", pass too.
    if (k > 1 && k != n)
        wrongArgument(PyExc_ValueError, where, arg,
                      ("a colour or one for each of the " + std::to_string(n) + " points").c_str(), c);
}

// The parsed format is thrown away; what counts is whether the parser raises ValueError.
void lineFormat(const std::string& where, const char* arg, py::handle fmt) {
    if (!PyUnicode_Check(fmt.ptr())) wrongArgument(PyExc_TypeError, where, arg, "a line format", fmt);
    try {
        // The parser stem itself runs on its line format.
        import("matplotlib.axes._base").attr("_process_plot_format")(fmt);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ValueError)) throw;
        wrongArgument(PyExc_ValueError, where, arg, "a line format", fmt);
    }
}

void colourMap(const std::string& where, const char* arg, py::handle cmap) {
    if (cmap.is_none() || py::isinstance(cmap, import("matplotlib.colors").attr("Colormap"))) return;
    // The string test comes first because the registry lookup needs a hashable key, which a list
    // is not.
    if (PyUnicode_Check(cmap.ptr()) && import("matplotlib").attr("colormaps").contains(cmap)) return;
    wrongArgument(PyExc_ValueError, where, arg, "a colour map name", cmap);
}

}  // namespace vx::panels::args
