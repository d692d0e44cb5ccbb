// The arguments of a handed-over call as the worker passed them: what can be
// copied exactly is copied; the rest is marked, so the worker waits until the
// GUI thread has run the call.
#include "record.h"

#include <unordered_map>

namespace vx {

namespace {

constexpr int MAX_DEPTH = 64;      // deeper (or cyclic through tuples): not copied
constexpr size_t LEAF_BYTES = 32;  // a number or string a copied container keeps alive

// A type of a module, when that module was imported (no instance exists otherwise).
py::object typeIn(const char* module, const char* name) {
    PyObject* m = PyImport_GetModule(py::str(module).ptr());
    if (!m) {
        if (PyErr_Occurred()) throw py::error_already_set();
        return py::object();
    }
    py::object mod = py::reinterpret_steal<py::object>(m);
    py::object t = vx::getattr(mod, name, py::none());
    return PyType_Check(t.ptr()) ? t : py::object();
}

bool isA(py::handle o, const py::object& type) {
    if (!type) return false;
    int is = PyObject_IsInstance(o.ptr(), type.ptr());
    if (is < 0) throw py::error_already_set();
    return is != 0;
}

size_t bufferBytes(py::handle o) {
    Py_buffer v;
    if (PyObject_GetBuffer(o.ptr(), &v, PyBUF_SIMPLE) < 0) {
        dropException();
        return 0;
    }
    size_t n = static_cast<size_t>(v.len);
    PyBuffer_Release(&v);
    return n;
}

class Taker {
  public:
    explicit Taker(Taken& t)
        : t_(t),
          ndarray_(typeIn("numpy", "ndarray")),
          generic_(typeIn("numpy", "generic")),
          void_(typeIn("numpy", "void")),
          masked_(typeIn("numpy.ma", "MaskedArray")),
          array_(typeIn("array", "array")) {}

    py::object take(py::handle o, int depth) {
        PyObject* p = o.ptr();
        if (p == Py_None || p == Py_Ellipsis || PyLong_Check(p) || PyFloat_Check(p) || PyUnicode_Check(p) ||
            PyBytes_Check(p) || PyComplex_Check(p) || PyRange_Check(p) || PySlice_Check(p))
            return keep(o);
        if (isA(o, ndarray_)) return array(o);
        if (isA(o, generic_)) {
            if (!isA(o, void_)) return keep(o);  // numpy scalars are immutable, structured ones may be views
            return check(PyObject_CallMethod(p, "copy", nullptr));
        }
        if (depth >= MAX_DEPTH) return other(o);
        if (PyList_CheckExact(p)) return list(o, depth);
        if (PyTuple_CheckExact(p)) return tuple(o, depth);
        if (PyDict_CheckExact(p)) return dict(o, depth);
        if (PyByteArray_CheckExact(p)) {
            t_.bytes += static_cast<size_t>(PyByteArray_GET_SIZE(p));
            return check(PyByteArray_FromStringAndSize(PyByteArray_AS_STRING(p), PyByteArray_GET_SIZE(p)));
        }
        if (PyMemoryView_Check(p)) return memoryview(o);
        if (array_ && Py_TYPE(p) == reinterpret_cast<PyTypeObject*>(array_.ptr())) {
            t_.bytes += bufferBytes(o);
            return check(PyObject_CallMethod(p, "__copy__", nullptr));
        }
        return other(o);
    }

  private:
    py::object keep(py::handle o) {
        t_.bytes += LEAF_BYTES;
        return py::reinterpret_borrow<py::object>(o);
    }

    // Passed as it is: the worker waits until its call ran.
    py::object other(py::handle o) {
        t_.exact = false;
        return py::reinterpret_borrow<py::object>(o);
    }

    // Any ndarray type: same type, dtype and shape.  Objects held by an
    // object array are not copied.
    py::object array(py::handle o) {
        py::object c = check(PyObject_CallMethod(o.ptr(), "copy", nullptr));
        py::object dt = c.attr("dtype");
        if (truthy(dt.attr("hasobject"))) t_.exact = false;
        t_.bytes += py::cast<size_t>(c.attr("nbytes"));
        if (isA(c, masked_)) t_.bytes += py::cast<size_t>(c.attr("mask").attr("nbytes"));  // copied with the data
        return c;
    }

    py::object list(py::handle o, int depth) {
        auto seen = memo_.find(o.ptr());
        if (seen != memo_.end()) return seen->second;
        Py_ssize_t n = PyList_GET_SIZE(o.ptr());
        py::object c = check(PyList_New(n));
        for (Py_ssize_t i = 0; i < n; ++i) PyList_SET_ITEM(c.ptr(), i, Py_NewRef(Py_None));
        memo_[o.ptr()] = c;
        t_.bytes += 64 + 8 * static_cast<size_t>(n);
        // The list may change while its items are taken (they run Python code).
        for (Py_ssize_t i = 0; i < n && i < PyList_GET_SIZE(o.ptr()); ++i) {
            py::object item = py::reinterpret_borrow<py::object>(PyList_GET_ITEM(o.ptr(), i));
            PyList_SetItem(c.ptr(), i, take(item, depth + 1).release().ptr());
        }
        return c;
    }

    py::object tuple(py::handle o, int depth) {
        Py_ssize_t n = PyTuple_GET_SIZE(o.ptr());
        py::tuple c(n);
        bool same = true;
        for (Py_ssize_t i = 0; i < n; ++i) {
            py::handle item = PyTuple_GET_ITEM(o.ptr(), i);
            py::object t = take(item, depth + 1);
            same = same && t.ptr() == item.ptr();
            c[i] = std::move(t);
        }
        t_.bytes += 48 + 8 * static_cast<size_t>(n);
        if (same) return py::reinterpret_borrow<py::object>(o);  // nothing in it was copied
        return std::move(c);
    }

    py::object dict(py::handle o, int depth) {
        auto seen = memo_.find(o.ptr());
        if (seen != memo_.end()) return seen->second;
        py::dict c;
        memo_[o.ptr()] = c;
        py::object items = check(PyDict_Items(o.ptr()));
        for (py::handle kv : items) c[PyTuple_GET_ITEM(kv.ptr(), 0)] = take(PyTuple_GET_ITEM(kv.ptr(), 1), depth + 1);
        t_.bytes += 64 + 24 * static_cast<size_t>(PyList_GET_SIZE(items.ptr()));
        return std::move(c);
    }

    // A copy with the same format, shape and writability; a format the
    // memoryview cannot rebuild is passed as it is.
    py::object memoryview(py::handle o) {
        py::object m = py::reinterpret_borrow<py::object>(o);
        py::object raw = m.attr("tobytes")();  // a released view raises here, as reading it would
        t_.bytes += static_cast<size_t>(PyBytes_GET_SIZE(raw.ptr()));
        bool ro = truthy(m.attr("readonly"));
        py::object base = ro ? raw : check(PyByteArray_FromObject(raw.ptr()));
        py::object copy = check(PyMemoryView_FromObject(base.ptr()));
        try {
            return copy.attr("cast")(m.attr("format"), m.attr("shape"));
        } catch (py::error_already_set& e) {
            if (!e.matches(PyExc_TypeError) && !e.matches(PyExc_ValueError)) throw;
            return other(o);
        }
    }

    Taken& t_;
    py::object ndarray_, generic_, void_, masked_, array_;
    std::unordered_map<PyObject*, py::object> memo_;  // containers copied, by the worker's object
};

}  // namespace

py::tuple takeArguments(const Record& r, PyObject* const* slots, py::object& kw, Taken& t) {
    Taker taker(t);
    size_t np = r.names.size();
    PyObject* varPos = r.varPos ? slots[np] : nullptr;
    size_t extra = varPos ? static_cast<size_t>(PyTuple_GET_SIZE(varPos)) : 0;
    py::tuple args(np - 1 + extra);
    for (size_t i = 1; i < np; ++i) args[i - 1] = taker.take(slots[i], 0);
    for (size_t i = 0; i < extra; ++i)
        args[np - 1 + i] = taker.take(PyTuple_GET_ITEM(varPos, static_cast<Py_ssize_t>(i)), 0);
    kw = py::none();
    if (r.varKw) {
        py::dict given = py::reinterpret_borrow<py::dict>(slots[np + (r.varPos ? 1 : 0)]);
        py::dict copy;
        for (auto item : given) copy[item.first] = taker.take(item.second, 0);
        kw = std::move(copy);
    }
    return args;
}

}  // namespace vx
