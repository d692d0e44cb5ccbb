// Globals a module binds on first use.  An import that costs more than most
// scripts use of it (scipy) runs when a body, a script or `from ... import *`
// first reads the name, not when the module is imported; the value is then
// stored in the module's globals, where a script may rebind it as before.
#include <opcode.h>

#include <vector>

#include "lazy.h"

#include "record.h"

namespace vx {

namespace lazy_imports {

// {alias: (module, name or None)}, kept in the module's own globals.
constexpr const char* kTable = "__vexa_lazy__";

// A str key's value in a dict, borrowed; null when absent (an error thrown on).
PyObject* item(PyObject* dict, const char* key) {
    py::str k(key);
    PyObject* v = PyDict_GetItemWithError(dict, k.ptr());
    if (!v && PyErr_Occurred()) throw py::error_already_set();
    return v;
}

PyObject* tableOf(PyObject* globals) { return item(globals, kTable); }

// The import an entry stands for, bound under its alias (a value bound in the
// meantime wins, as a later assignment would).
py::object load(PyObject* globals, PyObject* alias, PyObject* entry) {
    py::object held = py::reinterpret_borrow<py::object>(entry);  // the import may change the table
    PyObject* module = PyTuple_GET_ITEM(entry, 0);
    PyObject* name = PyTuple_GET_ITEM(entry, 1);
    PyObject* value = nullptr;
    if (name == Py_None) {
        value = PyImport_Import(module);  // the leaf module, as `import a.b as alias` binds it
    } else {
        py::tuple fromlist = py::make_tuple(py::reinterpret_borrow<py::object>(name));
        PyObject* m = PyImport_ImportModuleLevelObject(module, globals, nullptr, fromlist.ptr(), 0);
        if (m) {
            value = PyObject_GetAttr(m, name);
            if (!value && PyErr_ExceptionMatches(PyExc_AttributeError)) {
                PyErr_Clear();
                PyErr_Format(PyExc_ImportError, "cannot import name '%U' from '%U'", name, module);
            }
            Py_DECREF(m);
        }
    }
    if (!value) {
        // The import's own error, with a note saying which global needed it.
        py::error_already_set failed;
        PyObject* who = item(globals, "__name__");
        if (!who) who = Py_None;
        PyObject* note = name == Py_None
                             ? PyUnicode_FromFormat("while %S bound %U on its first use (import %U as %U)", who, alias,
                                                    module, alias)
                             : PyUnicode_FromFormat("while %S bound %U on its first use (from %U import %U)", who,
                                                    alias, module, name);
        PyObject* r = note ? PyObject_CallMethod(failed.value().ptr(), "add_note", "O", note) : nullptr;
        if (!r) dropException();  // a note that cannot be added is left out
        Py_XDECREF(r);
        Py_XDECREF(note);
        throw failed;
    }
    PyObject* kept = PyDict_SetDefault(globals, alias, value);  // borrowed
    Py_DECREF(value);
    if (!kept) throw py::error_already_set();
    return py::reinterpret_borrow<py::object>(kept);
}

// The names of the table not bound yet (borrowed from the table).
std::vector<PyObject*> unbound(PyObject* globals) {
    std::vector<PyObject*> out;
    PyObject* table = tableOf(globals);
    PyObject *k, *v;
    Py_ssize_t pos = 0;
    while (table && PyDict_Next(table, &pos, &k, &v)) {
        int bound = PyDict_Contains(globals, k);
        if (bound < 0) throw py::error_already_set();
        if (!bound) out.push_back(k);
    }
    return out;
}

// Whether the running Python instruction is `from <module> import *`.
bool inStarImport() {
    PyFrameObject* f = PyEval_GetFrame();
    if (!f) return false;
    PyCodeObject* code = PyFrame_GetCode(f);
    PyObject* bytes = PyCode_GetCode(code);
    Py_DECREF(code);
    if (!bytes) throw py::error_already_set();
    int at = PyFrame_GetLasti(f);
    bool star = at >= 0 && at < PyBytes_GET_SIZE(bytes) &&
                static_cast<unsigned char>(PyBytes_AS_STRING(bytes)[at]) == IMPORT_STAR;
    Py_DECREF(bytes);
    return star;
}

// The names `from <module> import *` takes when the module has no __all__:
// every public global, those not yet bound included.
PyObject* publicNames(PyObject* globals) {
    py::list names;
    PyObject *k, *v;
    Py_ssize_t pos = 0;
    while (PyDict_Next(globals, &pos, &k, &v))
        if (PyUnicode_Check(k) && PyUnicode_GET_LENGTH(k) > 0 && PyUnicode_READ_CHAR(k, 0) != '_') names.append(k);
    for (PyObject* k : unbound(globals)) names.append(k);
    return names.release().ptr();
}

// The module's __getattr__ (self: its globals): a global not yet bound, or
// the interpreter's own AttributeError.
PyObject* getattr(PyObject* globals, PyObject* name) {
    try {
        PyObject* table = tableOf(globals);
        PyObject* entry = table ? PyDict_GetItemWithError(table, name) : nullptr;
        if (entry) return load(globals, name, entry).release().ptr();
        if (PyErr_Occurred()) return nullptr;
        if (PyUnicode_Check(name) && PyUnicode_CompareWithASCIIString(name, "__all__") == 0 && inStarImport())
            return publicNames(globals);
        PyErr_Format(PyExc_AttributeError, "module '%S' has no attribute '%U'", item(globals, "__name__"), name);
    } catch (py::error_already_set& e) {
        e.restore();
    }
    return nullptr;
}

// The module's __dir__: its globals and those it binds on first use.
PyObject* dir(PyObject* globals, PyObject*) {
    try {
        py::object names = check(PyDict_Keys(globals));
        for (PyObject* k : unbound(globals))
            if (PyList_Append(names.ptr(), k) < 0) throw py::error_already_set();
        return names.release().ptr();
    } catch (py::error_already_set& e) {
        e.restore();
    }
    return nullptr;
}

PyMethodDef getattrDef = {"__getattr__", getattr, METH_O, nullptr};
PyMethodDef dirDef = {"__dir__", dir, METH_NOARGS, nullptr};

void add(Module& m, const char* module, py::object name, const char* alias) {
    PyObject* table = tableOf(m.dict.ptr());
    if (!table) {
        m.dict[kTable] = py::dict();
        table = tableOf(m.dict.ptr());
        // No __module__: they are the module's machinery, none of its definitions.
        m.dict["__getattr__"] = check(PyCFunction_NewEx(&getattrDef, m.dict.ptr(), nullptr));
        m.dict["__dir__"] = check(PyCFunction_NewEx(&dirDef, m.dict.ptr(), nullptr));
    }
    py::tuple entry = py::make_tuple(py::str(module), std::move(name));
    if (PyDict_SetItemString(table, alias, entry.ptr()) < 0) throw py::error_already_set();
}

}  // namespace lazy_imports

py::object lazyGlobal(PyObject* globals, const char* name) {
    PyObject* table = lazy_imports::tableOf(globals);
    if (!table) return py::object();
    py::str key(name);
    PyObject* entry = lazy_imports::item(table, name);
    if (!entry) return py::object();
    return lazy_imports::load(globals, key.ptr(), entry);
}

void lazyFrom(Module& m, const char* module, const char* name, const char* alias) {
    lazy_imports::add(m, module, py::str(name), alias ? alias : name);
}

void lazyImportAs(Module& m, const char* module, const char* alias) { lazy_imports::add(m, module, py::none(), alias); }

}  // namespace vx
