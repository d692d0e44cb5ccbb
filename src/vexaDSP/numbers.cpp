// Numbers and sample arrays as the module's arithmetic takes them (numbers.h).
#include "numbers.h"

#include "../core/convert.h"
#include "../shared/membudget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace vx::dsp {

size_t length(py::handle n) {
    Py_ssize_t v = PyNumber_AsSsize_t(n.ptr(), PyExc_OverflowError);
    if (v == -1 && PyErr_Occurred()) throw py::error_already_set();
    if (v < 0) raise(PyExc_ValueError, nptext::negativeDimensions());
    return static_cast<size_t>(v);
}

double countOf(py::handle n) { return numpyCount(n, "count"); }

void boundSamples(py::handle n, const std::string& what, double bytesPer, double most) {
    double count = countOf(n);
    checkBound(what + " of " + sizeText(count) + " samples", count, most, count * bytesPer, "a few seconds");
}

namespace {

// The name of what the elements are, for a buffer format that holds no numbers.
std::string nonReal(const char* f) {
    while (*f && std::strchr("@=<>!0123456789", *f)) ++f;
    if (*f == 'w' || *f == 'U') return "str";
    if (*f == 's') return "bytes";
    return std::string("'") + f + "'";
}

// Numbers numpy casts to float64 (complex ones with its ComplexWarning, as
// storing them element by element would).
bool numeric(const char* f) {
    if (*f && std::strchr("@=<>!", *f)) ++f;
    if (f[0] == 'Z') ++f;
    return f[0] && !f[1] && std::strchr("?bBhHiIlLqQnNefdg", f[0]);
}

[[noreturn]] void notReal(const std::string& what) { raise(PyExc_TypeError, nptext::notRealNumber(what)); }

// Fills r from the buffer of r.arr; false when r.arr exports none.  Object
// elements are taken one by one as the arithmetic would take them.
bool fromBuffer(RealArray& r) {
    Buf<const uint8_t> buf;
    if (!buf.tryGetQuiet(r.arr, PyBUF_RECORDS_RO)) return false;
    const Py_buffer& b = buf.view();
    r.ndim = b.ndim;
    r.len = b.ndim > 0 ? b.shape[0] : 1;
    r.last = b.ndim > 0 ? b.shape[b.ndim - 1] : 1;
    r.size = b.itemsize > 0 ? b.len / b.itemsize : 0;
    const char* f = b.format ? b.format : "B";
    bool num = numeric(f), objects = !num && std::strcmp(f, "O") == 0;
    std::string what = num || objects ? std::string() : nonReal(f);
    buf.release();
    if (objects) {
        py::list items = r.arr.attr("ravel")().attr("tolist")();
        for (py::handle e : items) toDouble(e, Text::refuse);
    } else if (!num) {
        notReal(what);
    }
    return true;
}

}  // namespace

RealArray realArray(const Call& c, py::handle x) {
    RealArray r;
    r.arr = py::reinterpret_borrow<py::object>(x);
    if (fromBuffer(r)) return r;
    r.arr = c.g("np").attr("asarray")(x);
    if (!fromBuffer(r)) notReal(std::string(py::str(r.arr.attr("dtype"))));
    return r;
}

namespace {

// arr read along time (see sampleArray): the samples of a vector shape, the
// first column (or all channels) of frames x channels; other shapes refused.
py::object alongTime(const Call& c, const char* arg, Channels how, const py::object& arr) {
    py::tuple shape = arr.attr("shape");
    const size_t nd = py::len(shape);
    if (nd == 1) return arr;
    size_t longer = 0;  // axes longer than 1
    bool empty = false;
    for (py::handle d : shape) {
        Py_ssize_t v = py::cast<Py_ssize_t>(d);
        if (v > 1) ++longer;
        if (v == 0) empty = true;
    }
    // a view where one can be (a matrix's rows raveled, masks kept)
    auto flat = [&](py::object a) {
        if (!eq(a.attr("ndim"), py::int_(1))) a = a.attr("reshape")(-1);
        if (!eq(a.attr("ndim"), py::int_(1))) a = c.g("np").attr("ravel")(a);
        return a;
    };
    // one frame of several channels (a 1-frame WAV file's (1, C)) is frames x channels
    const bool oneFrame = nd == 2 && longer == 1 && py::cast<Py_ssize_t>(shape[0]) == 1;
    if ((longer <= 1 && !oneFrame) || empty) return flat(arr);
    // fewer rows than columns: channels x frames (a loader's (C, N)) cannot be told
    // from a file shorter than its channel count, so it is refused, never read across
    if (nd == 2 && !oneFrame && py::cast<Py_ssize_t>(shape[0]) < py::cast<Py_ssize_t>(shape[1])) {
        std::string a = arg;
        raise(PyExc_ValueError,
              c.qualname() + ": " + a +
                  " must be frames x channels (N, C) as readWavFile gives them, not an array of shape " +
                  std::string(py::str(shape)) + " (fewer frames than channels): pass one channel, " + a +
                  "[0] of channels x frames (C, N) as vexa._librosa.load(mono=False) gives them, or " + a +
                  ".T for all of them");
    }
    if (nd == 2) {
        if (how == Channels::each) return arr;
        return flat(arr[py::make_tuple(py::slice(py::none(), py::none(), py::none()), py::int_(0))]);
    }
    raise(PyExc_ValueError, c.qualname() + ": " + arg +
                                " must be samples: a 1-D array, a column or a row, or frames x channels (N, C) "
                                "as readWavFile gives them, not an array of shape " +
                                std::string(py::str(shape)));
}

}  // namespace

py::object sampleArray(const Call& c, py::handle x, const char* arg, Channels how) {
    py::object given = py::reinterpret_borrow<py::object>(x);
    py::object np = c.g("np");
    PyObject* o = x.ptr();
    py::object arr;
    int isArray = PyObject_IsInstance(o, np.attr("ndarray").ptr());
    if (isArray < 0) throw py::error_already_set();
    if (isArray) {
        arr = given;
    } else {
        if (PyUnicode_Check(o) || PyBytes_Check(o) || o == Py_None) return given;
        if (!PySequence_Check(o) && !PyObject_CheckBuffer(o)) return given;
        PyObject* a = PyObject_CallOneArg(np.attr("asarray").ptr(), o);
        if (!a) {
            // ragged or odd elements: the operation's own error
            if (!PyErr_ExceptionMatches(PyExc_TypeError) && !PyErr_ExceptionMatches(PyExc_ValueError))
                throw py::error_already_set();
            PyErr_Clear();
            return given;
        }
        arr = py::reinterpret_steal<py::object>(a);
        if (py::cast<long>(arr.attr("ndim")) == 0) return given;
    }
    py::object read = py::cast<long>(arr.attr("ndim")) == 0 ? arr : alongTime(c, arg, how, arr);
    std::string kind = py::str(read.attr("dtype").attr("kind"));
    if (kind == "b" || kind == "i" || kind == "u") return read.attr("astype")(np.attr("float64"));
    if (kind == "f" || kind == "c" || read.ptr() != arr.ptr()) return read;
    return given;
}

py::object sampleColumn(const Call& c, const char* arg, py::handle x) {
    return sampleArray(c, needArray(c.qualname(), arg, x), arg);
}

F64In samples(const Call& c, py::handle x) {
    F64In v = readF64(c, x);
    if (v.array().ptr() != x.ptr()) realArray(c, x);
    return v;
}

}  // namespace vx::dsp
