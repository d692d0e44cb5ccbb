// Whose Python runs (frames.h).
#include "frames.h"

#include <cstring>
#include <string>
#include <vector>

namespace vx::interrupt {

namespace {

// The library folders, each ending in '/'.  This copy's own list: noted at
// its install, the same in every copy and kept by a forked child.
std::vector<std::string>& folders() {
    static auto* v = new std::vector<std::string>();  // never destroyed: read as a child forks at exit
    return *v;
}

void addFolder(py::handle os, py::handle dir) {
    if (!PyUnicode_Check(dir.ptr()) || py::len(dir) == 0) return;
    for (const char* how : {"abspath", "realpath"}) {
        std::string d = py::cast<std::string>(os.attr("path").attr(how)(dir));
        if (d.empty() || d.back() != '/') d += '/';
        if (d == "/") continue;  // a library in the root folder would take every file
        auto& v = folders();
        bool known = false;
        for (const std::string& f : v) known = known || f == d;
        if (!known) v.push_back(d);
    }
}

bool named(PyCodeObject* code, const char* name) { return PyUnicode_CompareWithASCIIString(code->co_name, name) == 0; }

// A str item of a dict, looked up without running Python (nullptr when absent).
PyObject* item(PyObject* dict, const char* key) {
    if (!dict || !PyDict_Check(dict)) return nullptr;
    PyObject* v = PyDict_GetItemString(dict, key);  // borrowed; errors suppressed
    return v && PyUnicode_Check(v) ? v : nullptr;
}

bool is(PyObject* s, const char* text) { return s && PyUnicode_CompareWithASCIIString(s, text) == 0; }

bool underLibrary(PyObject* path) {
    Py_ssize_t n = 0;
    const char* p = PyUnicode_AsUTF8AndSize(path, &n);
    if (!p) {
        PyErr_Clear();
        return false;
    }
    for (const std::string& f : folders())
        if (static_cast<size_t>(n) > f.size() && std::char_traits<char>::compare(p, f.data(), f.size()) == 0)
            return true;
    return false;
}

// The frame's first argument (a method's self), or nullptr; the error set is kept.
PyObject* selfOf(PyFrameObject* f, PyCodeObject* code) {
    if (code->co_argcount < 1) return nullptr;
    PyObject *et, *ev, *etb;
    PyErr_Fetch(&et, &ev, &etb);
    PyObject* names = PyCode_GetVarnames(code);
    PyObject* first = names && PyTuple_Size(names) > 0 ? PyTuple_GET_ITEM(names, 0) : nullptr;
    PyObject* locals = first ? PyFrame_GetLocals(f) : nullptr;
    PyObject* self = locals && PyDict_Check(locals) ? PyDict_GetItemWithError(locals, first) : nullptr;
    Py_XINCREF(self);
    Py_XDECREF(locals);
    Py_XDECREF(names);
    PyErr_Clear();
    PyErr_Restore(et, ev, etb);
    return self;
}

// The frame runs a QWidget's paintEvent: by name, or as what its class
// has as paintEvent (a function put there by the script).
bool paints(PyFrameObject* f, PyCodeObject* code) {
    if (named(code, "paintEvent")) return true;
    PyObject* self = selfOf(f, code);
    if (!self) return false;
    PyObject *et, *ev, *etb;
    PyErr_Fetch(&et, &ev, &etb);
    PyObject* m = PyObject_GetAttrString(reinterpret_cast<PyObject*>(Py_TYPE(self)), "paintEvent");
    bool same = m && PyFunction_Check(m) && PyFunction_GET_CODE(m) == reinterpret_cast<PyObject*>(code);
    Py_XDECREF(m);
    Py_DECREF(self);
    PyErr_Clear();
    PyErr_Restore(et, ev, etb);
    return same;
}

// The frame runs a method of a Qt object (a slot or virtual Qt calls, as
// matplotlib's idle draw of its canvas): self's class derives from sip's
// wrapper.  No Python runs.
bool qtMethod(PyFrameObject* f) {
    PyCodeObject* code = PyFrame_GetCode(f);
    PyObject* self = selfOf(f, code);
    Py_DECREF(code);
    if (!self) return false;
    PyObject* mro = Py_TYPE(self)->tp_mro;
    bool qt = false;
    for (Py_ssize_t i = 0; mro && PyTuple_Check(mro) && i < PyTuple_GET_SIZE(mro) && !qt; ++i) {
        const char* name = reinterpret_cast<PyTypeObject*>(PyTuple_GET_ITEM(mro, i))->tp_name;
        qt = std::strcmp(name, "sip.simplewrapper") == 0 || std::strcmp(name, "PyQt5.sip.simplewrapper") == 0;
    }
    Py_DECREF(self);
    return qt;
}

}  // namespace

void noteLibraries() {
    if (!folders().empty()) return;
    py::object os = import("os");
    py::object paths = import("sysconfig").attr("get_paths")();
    for (const char* key : {"stdlib", "platstdlib", "purelib", "platlib"}) addFolder(os, paths.attr("get")(key));
    py::object site = import("site");
    if (vx::hasattr(site, "getsitepackages"))
        for (py::handle dir : site.attr("getsitepackages")()) addFolder(os, dir);
    if (vx::hasattr(site, "getusersitepackages")) addFolder(os, site.attr("getusersitepackages")());
    py::object vexa = import("sys").attr("modules").attr("get")("vexa");
    py::object file = vexa.is_none() ? py::object(py::none()) : vx::getattr(vexa, "__file__", py::none());
    if (!file.is_none()) addFolder(os, os.attr("path").attr("dirname")(file));
}

bool library(PyFrameObject* f) {
    PyObject* globals = PyFrame_GetGlobals(f);
    PyCodeObject* code = PyFrame_GetCode(f);
    bool lib = false;
    if (!is(item(globals, "__name__"), "__main__")) {
        PyObject* file = item(globals, "__file__");
        lib = underLibrary(file ? file : code->co_filename);
    }
    Py_DECREF(code);
    Py_XDECREF(globals);
    return lib;
}

bool callbackEntry(PyFrameObject* f) {
    PyCodeObject* code = PyFrame_GetCode(f);
    bool entry = named(code, "__call__");
    Py_DECREF(code);
    if (!entry) return false;
    PyObject* globals = PyFrame_GetGlobals(f);
    entry = is(item(globals, "__name__"), "tkinter") && library(f);
    Py_XDECREF(globals);
    return entry;
}

bool underMainloop(PyFrameObject* f) {
    PyFrameObject* back = PyFrame_GetBack(f);
    if (!back) return false;
    PyCodeObject* code = PyFrame_GetCode(back);
    bool yes = named(code, "mainloop") || !library(back);
    Py_DECREF(code);
    Py_DECREF(back);
    return yes;
}

bool inDrawing(bool qtCalled) {
    PyFrameObject* f = PyEval_GetFrame();
    Py_XINCREF(f);
    int found = 0;  // 1: a drawing, -1: not
    bool libraryOnly = true;
    PyFrameObject* outer = nullptr;  // the outermost frame of the library's run on top (borrowed from the walk)
    for (int i = 0; f && i < 256 && !found; ++i) {
        PyCodeObject* code = PyFrame_GetCode(f);
        if (paints(f, code)) {
            found = 1;
        } else if (callbackEntry(f)) {
            found = libraryOnly ? 1 : -1;
        } else if (libraryOnly && !library(f)) {
            libraryOnly = false;  // the script's frame under the library's run: did Qt call that run?
            if (qtCalled && outer && qtMethod(outer)) found = 1;
        }
        if (libraryOnly) {
            Py_INCREF(f);
            Py_XSETREF(outer, f);
        }
        Py_DECREF(code);
        PyFrameObject* back = PyFrame_GetBack(f);
        Py_DECREF(f);
        f = back;
    }
    Py_XDECREF(f);
    Py_XDECREF(outer);
    return found == 1;
}

}  // namespace vx::interrupt
