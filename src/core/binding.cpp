// Functions, classes and modules made from C++ bodies (see vexa.h).
#include "vexa.h"

// The one translation unit with pybind11's full runtime (vtables of its exception types).
#include <pybind11/pybind11.h>

#include <algorithm>
#include <map>

namespace vx {

// ---------------------------------------------------------------- P

P::P(const char* n, int v) : name(n), def(py::int_(v)), hasDef(true) {}
P::P(const char* n, long v) : name(n), def(py::int_(v)), hasDef(true) {}
P::P(const char* n, double v) : name(n), def(py::float_(v)), hasDef(true) {}
// Without this overload a C++ bool would promote to int, and the default would reach Python as 1
// or 0.
P::P(const char* n, bool v) : name(n), def(py::bool_(v)), hasDef(true) {}
P::P(const char* n, const char* v) : name(n), def(py::str(v)), hasDef(true) {}
P::P(const char* n, std::nullptr_t) : name(n), def(py::none()), hasDef(true) {}
P::P(const char* n, py::object v) : name(n), def(std::move(v)), hasDef(true) {}

// Looks a name up as Python code in the module would: module globals first, then builtins, then
// NameError. Both lookups give borrowed references, so the result takes its own.
py::object Args::g(const char* name) const {
    PyObject* o = PyDict_GetItemString(globals_, name);  // borrowed
    if (!o) {
        o = PyDict_GetItemString(PyEval_GetBuiltins(), name);
        if (!o) raise(PyExc_NameError, std::string("name '") + name + "' is not defined");
    }
    return py::reinterpret_borrow<py::object>(o);
}

// ---------------------------------------------------------------- dispatcher

namespace {

// All that trampoline needs at call time. The Python function keeps the address of def, whose
// ml_name and ml_doc point into name and doc, so a Record must stay where it is and keep those
// strings unchanged once makeFunction has filled it.
struct Record {
    PyMethodDef def{};
    std::string name, doc;
    std::vector<std::string> names;  // regular parameters
    std::vector<py::object> defaults;
    // Parallel to names and defaults: index i means the same parameter in all three.
    std::vector<bool> hasDef;
    bool varPos = false, varKw = false;
    std::string varPosName, varKwName;
    Fn fn = nullptr;
    unsigned flags = NONE;
    py::object globals;
};

std::string plural(size_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

PyObject* typeError(const std::string& msg) {
    PyErr_SetString(PyExc_TypeError, msg.c_str());
    return nullptr;
}

// Binds a Python call to the declared parameters, then runs the body. The slots hold the regular
// parameters in order, then the tuple of extra positionals, then the dict of extra keywords, the
// last two only if declared. Slots are borrowed: the caller's arguments, the record's defaults and
// the two local objects keep the values alive during the call.
PyObject* trampoline(PyObject* capsule, PyObject* const* args, size_t nargsf, PyObject* kwnames) {
    auto* r = static_cast<Record*>(PyCapsule_GetPointer(capsule, "vexa.function"));
    if (!r) return nullptr;
    const size_t nargs = PyVectorcall_NARGS(nargsf);
    const size_t np = r->names.size();
    const std::string fname = r->name + "()";
    std::vector<PyObject*> slots(np + (r->varPos ? 1 : 0) + (r->varKw ? 1 : 0), nullptr);
    py::object extraPos, extraKw;

    if (nargs > np && !r->varPos) {
        // With three parameters, one of them defaulted, four arguments give "takes from 2 to 3
        // positional arguments but 4 were given"; with no defaults it is just "takes 3".
        size_t req = std::count(r->hasDef.begin(), r->hasDef.end(), false);
        std::string takes = req == np ? std::to_string(np) : "from " + std::to_string(req) + " to " + std::to_string(np);
        return typeError(fname + " takes " + takes + " positional argument" + (np == 1 && req == np ? "" : "s") +
                         " but " + std::to_string(nargs) + (nargs == 1 ? " was" : " were") + " given");
    }
    for (size_t i = 0; i < std::min(nargs, np); ++i) slots[i] = args[i];
    if (r->varPos) {
        size_t extra = nargs > np ? nargs - np : 0;
        extraPos = py::reinterpret_steal<py::object>(PyTuple_New(static_cast<Py_ssize_t>(extra)));
        for (size_t i = 0; i < extra; ++i) {
            // PyTuple_SET_ITEM steals a reference while args only lends them, so each item needs
            // one of its own.
            Py_INCREF(args[np + i]);
            PyTuple_SET_ITEM(extraPos.ptr(), static_cast<Py_ssize_t>(i), args[np + i]);
        }
        slots[np] = extraPos.ptr();
    }
    if (r->varKw) {
        extraKw = py::dict();
        slots[np + (r->varPos ? 1 : 0)] = extraKw.ptr();
    }
    if (kwnames) {
        Py_ssize_t nk = PyTuple_GET_SIZE(kwnames);
        for (Py_ssize_t j = 0; j < nk; ++j) {
            PyObject* key = PyTuple_GET_ITEM(kwnames, j);
            const char* k = PyUnicode_AsUTF8(key);
            if (!k) return nullptr;
            // np stands for "no parameter of that name", as real indexes end at np - 1.
            size_t idx = np;
            for (size_t i = 0; i < np; ++i)
                if (r->names[i] == k) { idx = i; break; }
            if (idx < np) {
                // The slot is already filled, either by position or by an earlier keyword.
                if (slots[idx]) return typeError(fname + " got multiple values for argument '" + k + "'");
                // Fastcall puts keyword values straight after the positional ones, in the order of
                // kwnames.
                slots[idx] = args[nargs + j];
            } else if (r->varKw) {
                if (PyDict_SetItem(extraKw.ptr(), key, args[nargs + j]) < 0) return nullptr;
            } else {
                return typeError(fname + " got an unexpected keyword argument '" + k + "'");
            }
        }
    }
    std::vector<std::string> missing;
    for (size_t i = 0; i < np; ++i) {
        if (slots[i]) continue;
        // Defaults are made once, at definition, so a mutable one is shared between calls, as in
        // Python.
        if (r->hasDef[i]) slots[i] = r->defaults[i].ptr();
        else missing.push_back("'" + r->names[i] + "'");
    }
    if (!missing.empty()) {
        std::string list;
        for (size_t i = 0; i < missing.size(); ++i) {
            // Two names read "'a' and 'b'"; three read "'a', 'b', and 'c'".
            if (i) list += (i + 1 == missing.size()) ? (missing.size() > 2 ? ", and " : " and ") : ", ";
            list += missing[i];
        }
        return typeError(fname + " missing " + plural(missing.size(), "required positional argument") + ": " + list);
    }

    try {
        Args a(slots.data(), slots.size(), r->globals.ptr());
        py::object res = r->fn(a);
        // A body may return a null object to mean None.
        if (!res) Py_RETURN_NONE;
        return res.release().ptr();
    } catch (py::error_already_set& e) {
        e.restore();
    } catch (py::builtin_exception& e) {
        e.set_error();
    } catch (std::exception& e) {
        PyErr_SetString(PyExc_RuntimeError, e.what());
    }
    // GUARD covers errors raised by the body alone: it prints them and gives the caller None.
    // Binding errors returned earlier, so a wrong call still raises.
    if (r->flags & GUARD) {
        printException();
        Py_RETURN_NONE;
    }
    return nullptr;
}

// Exact numeric and str types only, so that repr runs the builtin's own code. One default of
// another type makes makeFunction drop the whole signature text.
bool simpleDefault(py::handle o) {
    return o.is_none() || PyBool_Check(o.ptr()) || PyLong_CheckExact(o.ptr()) || PyFloat_CheckExact(o.ptr()) ||
           PyUnicode_CheckExact(o.ptr());
}

}  // namespace

// Fills a Record from the declared parameters and wraps it in a builtin function. The record
// travels in a capsule passed as the function's self, which is how trampoline finds it again.
py::object makeFunction(const char* name, const char* qualname, Fn f, Params params, unsigned flags,
                        py::handle globals, py::handle module_name) {
    auto* r = new Record();  // lives as long as the function: for good, like a module's functions
    r->name = name;
    r->fn = f;
    r->flags = flags;
    r->globals = py::reinterpret_borrow<py::object>(globals);
    bool textSig = true;
    std::string sig = std::string(name) + "(";
    bool first = true;
    for (const P& p : params) {
        if (!first) sig += ", ";
        first = false;
        // The double star must be tested first: "**kw" also starts with "*" and would otherwise be
        // taken for the extra positionals.
        if (p.name.rfind("**", 0) == 0) {
            r->varKw = true;
            r->varKwName = p.name.substr(2);
            sig += p.name;
            continue;
        }
        if (p.name.rfind("*", 0) == 0) {
            r->varPos = true;
            r->varPosName = p.name.substr(1);
            sig += p.name;
            continue;
        }
        r->names.push_back(p.name);
        r->defaults.push_back(p.def);
        r->hasDef.push_back(p.hasDef);
        sig += p.name;
        if (p.hasDef) {
            if (!simpleDefault(p.def)) textSig = false;
            else sig += "=" + std::string(py::repr(p.def));
        }
    }
    // CPython recognises this ending in a builtin's doc and serves the text before it as
    // __text_signature__, which inspect.signature reads.
    sig += ")\n--\n\n";
    r->doc = textSig ? sig : std::string();
    r->def.ml_name = r->name.c_str();
    // PyMethodDef has one pointer type for all calling conventions. The flags set next select the
    // fastcall form with keywords, so they and trampoline's parameter list must change together.
    r->def.ml_meth = reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&trampoline));
    r->def.ml_flags = METH_FASTCALL | METH_KEYWORDS;
    r->def.ml_doc = r->doc.empty() ? nullptr : r->doc.c_str();
    py::object cap = py::reinterpret_steal<py::object>(PyCapsule_New(r, "vexa.function", nullptr));
    if (!cap) throw py::error_already_set();
    py::object fn = py::reinterpret_steal<py::object>(PyCFunction_NewEx(&r->def, cap.ptr(), module_name.ptr()));
    if (!fn) throw py::error_already_set();
    (void)qualname;
    return fn;
}

// ---------------------------------------------------------------- classes

ClassDef::ClassDef(Module& m, const char* name, py::tuple bases) : m_(m), name_(name), bases_(std::move(bases)) {
    ns_["__module__"] = py::str(m.name);
    ns_["__qualname__"] = py::str(name);
}

ClassDef& ClassDef::def(const char* name, Fn f, Params params, unsigned flags) {
    std::string q = name_ + "." + name;
    py::object fn = makeFunction(name, q.c_str(), f, params, flags, m_.dict, py::str(m_.name));
    // A builtin function does not bind to an instance on attribute access. The instancemethod
    // wrapper does, which is how self arrives as the first argument.
    py::object meth = py::reinterpret_steal<py::object>(PyInstanceMethod_New(fn.ptr()));
    if (!meth) throw py::error_already_set();
    ns_[name] = meth;
    return *this;
}

ClassDef& ClassDef::set(const char* name, py::object value) {
    ns_[name] = std::move(value);
    return *this;
}

py::object ClassDef::make() {
    // Calling the first base's own type keeps its metaclass; a class without bases is made by
    // type.
    py::handle meta = bases_.empty() ? py::handle(reinterpret_cast<PyObject*>(&PyType_Type))
                                     : py::handle(reinterpret_cast<PyObject*>(Py_TYPE(bases_[0].ptr())));
    py::object cls = meta(py::str(name_), bases_, ns_);
    m_.dict[name_.c_str()] = cls;
    return cls;
}

// ---------------------------------------------------------------- modules

namespace {
struct Entry {
    int order;
    std::string what;
    void (*fn)(Module&);
};
// Built on first use, so a static Registrar in another translation unit can add its entry whatever
// the order of static initialisation.
std::map<std::string, std::vector<Entry>>& registry() {
    static std::map<std::string, std::vector<Entry>> r;
    return r;
}
}  // namespace

Registrar::Registrar(const char* module, int order, const char* what, void (*fn)(Module&)) {
    registry()[module].push_back({order, what, fn});
}

Module::Module(py::object m) : mod(std::move(m)) {
    dict = py::reinterpret_borrow<py::dict>(PyModule_GetDict(mod.ptr()));
    name = py::str(mod.attr("__name__"));
}

py::object Module::import(const char* module) {
    py::object m = py::reinterpret_steal<py::object>(PyImport_ImportModule(module));
    if (!m) throw py::error_already_set();
    return m;
}

void Module::importAs(const char* module, const char* alias) { dict[alias] = import(module); }

void Module::from(const char* module, const char* name, const char* alias) {
    py::object fromlist = py::make_tuple(py::str(name));
    // The non-empty fromlist makes the import return the module at the end of a dotted path
    // instead of its top package. Level 0 means an absolute import.
    py::object m = py::reinterpret_steal<py::object>(
        PyImport_ImportModuleLevel(module, dict.ptr(), nullptr, fromlist.ptr(), 0));
    if (!m) throw py::error_already_set();
    dict[alias ? alias : name] = m.attr(name);
}

void Module::star(const char* module) {
    py::object m = import(module);
    py::object names;
    // As in Python's star import, __all__ decides when present; otherwise names with a leading
    // underscore stay out.
    if (py::hasattr(m, "__all__")) {
        names = m.attr("__all__");
    } else {
        py::list pub;
        for (auto k : m.attr("__dict__")) {
            std::string s = py::str(k);
            if (!s.empty() && s[0] != '_') pub.append(k);
        }
        names = pub;
    }
    for (auto k : names) dict[k] = m.attr(k);
}

py::object Module::def(const char* name, Fn f, Params params, unsigned flags) {
    py::object fn = makeFunction(name, name, f, params, flags, dict, py::str(this->name));
    dict[name] = fn;
    return fn;
}

void Module::defineRegistered() {
    // For "pkg.mod" this is "mod". Without a dot, npos + 1 wraps to 0 and the whole name is kept.
    std::string shortName = name.substr(name.rfind('.') + 1);
    auto it = registry().find(shortName);
    if (it == registry().end()) return;
    std::vector<Entry> v = it->second;
    // Stable, so entries with equal order run in the order they were registered.
    std::stable_sort(v.begin(), v.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    for (const Entry& e : v) e.fn(*this);
}

PyObject* initModule(PyModuleDef* def, const char* doc, void (*body)(Module&)) {
    def->m_doc = doc;
    PyObject* raw = PyModule_Create(def);
    if (!raw) return nullptr;
    try {
        Module m(py::reinterpret_steal<py::object>(raw));
        body(m);
        // On success the interpreter takes over the module reference; on an exception Module's
        // destructor drops it.
        return m.mod.release().ptr();
    } catch (py::error_already_set& e) {
        e.restore();
    } catch (py::builtin_exception& e) {
        e.set_error();
    } catch (std::exception& e) {
        PyErr_SetString(PyExc_ImportError, e.what());
    }
    return nullptr;
}

}  // namespace vx
