// Classes made with the metaclass of their bases, their methods functions of the core.
#include "function.h"

#include <algorithm>

namespace vx {

namespace {
// The module's common kinds given to the parameters declared without one.
void applyCommon(py::handle fn, const std::vector<P>& common) {
    Record* r = recordOf(fn);
    for (size_t i = 0; i < r->names.size(); ++i) {
        // A kind declared on the method itself wins over the module's common one.
        if (r->kinds[i] != Kind::undeclared) continue;
        for (const P& p : common) {
            if (p.name != r->names[i]) continue;
            r->kinds[i] = p.kind;
            r->doms[i] = p.dom;
            // Accepting None is only ever added, so a parameter that already takes it keeps doing
            // so.
            r->orNone[i] = r->orNone[i] || p.none;
            if (p.kind != Kind::any) r->checks = true;
        }
    }
}
}  // namespace

Toolkit ClassDef::toolkit() const { return m_.toolkit; }

ClassDef::ClassDef(Module& m, const char* name, py::tuple bases)
    : m_(m), name_(name), bases_(std::move(bases)), widgets_(m.widgets), declared_(m.declaresWidgets) {
    ns_["__module__"] = py::str(m.name);
    ns_["__qualname__"] = py::str(name);
}

// Makes the function, fills undeclared parameters from the module's common kinds, then attaches a
// check the module runs before methods of this name. Later calls to kinds and checkBody edit the
// same record.
ClassDef& ClassDef::defBody(const char* name, Body b, Params params, Policy pol) {
    std::string q = name_ + "." + name;
    py::object fn = makeFunction(name, q.c_str(), b, params, pol, m_.dict, py::str(m_.name), m_.toolkit);
    applyCommon(fn, m_.common);
    for (const auto& [method, check] : m_.before) {
        if (method != name) continue;
        Record* r = recordOf(fn);
        // Arity is compared at definition, so a mismatch stops the import instead of surfacing at
        // a call.
        if (check.arity != b.arity)
            raise(PyExc_ImportError, q + ": the check run before it takes " + std::to_string(check.arity) +
                                         " arguments, the method " + std::to_string(b.arity));
        r->before = check;
    }
    ns_[name] = fn;
    return *this;
}

// The record of a method defined above, for a declaration about it (what:
// "declare", "check").
static Record* methodRecord(const py::dict& ns, const std::string& cls, const char* method, const char* what) {
    PyObject* fn = PyDict_GetItemString(ns.ptr(), method);  // borrowed
    // The type test comes before recordOf because set can put any object under a name, not just
    // functions of the core.
    if (!fn || Py_TYPE(fn) != functionType()) raise(PyExc_ImportError, cls + ": no method " + method + " to " + what);
    return recordOf(fn);
}

// Replaces kind and domain on a method already defined, including what the common kinds gave it,
// so defBody has to come first.
ClassDef& ClassDef::kinds(const char* method, Params params) {
    Record* r = methodRecord(ns_, name_, method, "declare");
    for (const P& p : params) {
        auto at = std::find(r->names.begin(), r->names.end(), p.name);
        if (at == r->names.end()) raise(PyExc_ImportError, r->qualname + " has no parameter " + p.name);
        auto i = static_cast<size_t>(at - r->names.begin());
        r->kinds[i] = p.kind;
        r->doms[i] = p.dom;
        r->orNone[i] = r->orNone[i] || p.none;
        if (p.kind != Kind::undeclared && p.kind != Kind::any) r->checks = true;
    }
    return *this;
}

ClassDef& ClassDef::checkBody(const char* method, Body b) {
    Record* r = methodRecord(ns_, name_, method, "check");
    if (b.arity != r->body.arity)
        raise(PyExc_ImportError, r->qualname + ": its check takes " + std::to_string(b.arity) +
                                     " arguments, the method " + std::to_string(r->body.arity));
    r->check = b;
    return *this;
}

ClassDef& ClassDef::set(const char* name, py::object value) {
    ns_[name] = std::move(value);
    return *this;
}

ClassDef& ClassDef::widget(std::initializer_list<const char*> attrs) {
    // Replaces the list taken from the module rather than adding to it.
    widgets_.assign(attrs.begin(), attrs.end());
    declared_ = true;
    return *this;
}

py::object ClassDef::make() {
    // An empty declaration still writes an empty __widgets__ tuple, which keeps "declared with
    // none" apart from "not declared".
    if (declared_) {
        py::tuple w(widgets_.size());
        for (size_t i = 0; i < widgets_.size(); ++i) w[i] = py::str(widgets_[i]);
        ns_["__widgets__"] = w;
    }
    // The class is made by the type of its first base, so that base's metaclass applies; type
    // serves when there are no bases.
    py::handle meta = bases_.empty() ? py::handle(reinterpret_cast<PyObject*>(&PyType_Type))
                                     : py::handle(reinterpret_cast<PyObject*>(Py_TYPE(bases_[0].ptr())));
    py::object cls = meta(py::str(name_), bases_, ns_);
    m_.dict[name_.c_str()] = cls;
    return cls;
}

}  // namespace vx
