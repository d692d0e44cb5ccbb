// Module initialisation: imports under their aliases, then the module's table of definitions.
#include "record.h"

#include <map>
#include <set>

namespace vx {

namespace {
// Gathers definition functions under a module's short name and runs them while the Python module
// is being created. Each Registrar appends one entry to the registry; initModule then wraps the
// new module in a Module, which holds its globals and its name, and passes that to the body. When
// the body calls defineTable, the entries are checked against the table and run in the table's
// order, so registrations have to be made before that call.
struct Entry {
    std::string what;
    void (*fn)(Module&);
};
// A function-local static is built at the first call, so a Registrar constructed during static
// initialisation finds the map ready.
std::map<std::string, std::vector<Entry>>& registry() {
    static std::map<std::string, std::vector<Entry>> r;
    return r;
}
}  // namespace

Registrar::Registrar(const char* module, const char* what, void (*fn)(Module&)) {
    registry()[module].push_back({what, fn});
}

Module::Module(py::object m) : mod(std::move(m)) {
    dict = py::reinterpret_borrow<py::dict>(PyModule_GetDict(mod.ptr()));
    name = py::str(mod.attr("__name__"));
}

py::object Module::import(const char* module) { return vx::import(module); }

void Module::importAs(const char* module, const char* alias) { dict[alias] = import(module); }

void Module::from(const char* module, const char* name, const char* alias) {
    // With a non-empty fromlist, importing "a.b" returns a.b itself and not the top package a.
    py::object fromlist = py::make_tuple(py::str(name));
    py::object m = check(PyImport_ImportModuleLevel(module, dict.ptr(), nullptr, fromlist.ptr(), 0));
    dict[alias ? alias : name] = m.attr(name);
}

void Module::star(const char* module) {
    py::object m = import(module);
    py::object names;
    if (vx::hasattr(m, "__all__")) {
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

py::object Module::defBody(const char* name, Body b, Params params, Policy pol) {
    py::object fn = makeFunction(name, name, b, params, pol, dict, py::str(this->name), toolkit);
    dict[name] = fn;
    return fn;
}

void Module::defineTable(const std::vector<std::string>& table) {
    // For "a.b" this gives "b"; without a dot, npos + 1 wraps to 0 and the whole name is kept.
    std::string shortName = name.substr(name.rfind('.') + 1);
    std::map<std::string, void (*)(Module&)> defs;
    auto it = registry().find(shortName);
    if (it != registry().end()) {
        for (const Entry& e : it->second) {
            if (!defs.emplace(e.what, e.fn).second)
                raise(PyExc_ImportError, name + ": " + e.what + " is defined twice");
        }
    }
    std::set<std::string> listed;
    for (const std::string& t : table) {
        if (!listed.insert(t).second) raise(PyExc_ImportError, name + ": " + t + " is listed twice in the table");
        if (!defs.count(t)) raise(PyExc_ImportError, name + ": " + t + " is listed but not defined");
    }
    for (const auto& d : defs)
        if (!listed.count(d.first)) raise(PyExc_ImportError, name + ": " + d.first + " is defined but not listed");
    // Runs after both checks, so a mismatch raises before any definition is made.
    for (const std::string& t : table) defs[t](*this);
}

PyObject* initModule(PyModuleDef* def, const char* doc, void (*body)(Module&)) {
    def->m_doc = doc;
    PyObject* raw = PyModule_Create(def);
    if (!raw) return nullptr;
    try {
        // The Module owns the reference from here: an exception drops the half-built module, and
        // release() below hands it to the caller.
        Module m(py::reinterpret_steal<py::object>(raw));
        installExitHook(m);
        body(m);
        return m.mod.release().ptr();
    } catch (...) {
        translateException();
    }
    return nullptr;
}

}  // namespace vx
