// The function type: binding the arguments as CPython does, running the body under its policy.
#include "function.h"

#include "convert.h"
#include "interrupt.h"

#include <structmember.h>

#include <algorithm>

namespace vx {

namespace {

// The Python object behind each function: a header, the C entry CPython calls and the Record that
// describes it. makeFunction fills both fields once; dispatch reads the record to bind and run a
// call, and the getters read the same record to answer inspection.
struct FuncObject {
    // CPython finds this field through the offset given in func_members. PyObject_New leaves it
    // unset, so makeFunction has to fill it before the object is handed out.
    PyObject_HEAD vectorcallfunc vectorcall;
    Record* rec;
};

std::string plural(size_t n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

PyObject* typeError(const std::string& msg) {
    PyErr_SetString(PyExc_TypeError, msg.c_str());
    return nullptr;
}

// Every declared kind checked before anything runs; a default left as it is
// is the Part's own and not checked.  Converted values replace their slots
// (on Tk, numbers as plain Python numbers).
void checkArguments(const Record& r, PyObject** slots, std::vector<py::object>& converted) {
    // The loop covers named parameters only: the slots of *args and **kw lie after them and are
    // never checked.
    for (size_t i = 0; i < r.names.size(); ++i) {
        if (r.kinds[i] == Kind::undeclared || r.kinds[i] == Kind::any) continue;
        // Compares identity, not equality: an equal but distinct object is still checked, while
        // passing the default object itself counts as leaving it out.
        if (r.hasDef[i] && slots[i] == r.defaults[i].ptr()) continue;
        py::object v =
            checkKind(r.where, r.names[i].c_str(), r.kinds[i], r.orNone[i], slots[i], r.tk == TK, &r.doms[i]);
        // An empty result leaves the argument as it came. Slots hold borrowed pointers, so
        // `converted` must keep the new value alive until the body has returned.
        if (v) {
            slots[i] = v.ptr();
            converted.push_back(std::move(v));
        }
    }
}

// The call's checks on the calling thread (false: a no-op).  A Ctrl-C a
// library dropped in them leaves them.
bool checked(const Record& r, PyObject** slots, size_t nslots, std::vector<py::object>& converted) {
    if (!r.checks && !r.before.fn && !r.check.fn) return true;
    interrupt::Conversion conversion;
    bool run = true;
    try {
        if (r.checks) checkArguments(r, slots, converted);
        // Runs after checkArguments, so it sees the converted values; its result is ignored.
        if (r.before.fn) {
            Call c(&r);
            r.before.thunk(r.before.fn, c, slots, nslots);
        }
        if (r.check.fn) {
            Call c(&r);
            // Only the False object itself turns the call into a no-op; None or 0 lets it run.
            run = r.check.thunk(r.check.fn, c, slots, nslots).ptr() != Py_False;
        }
    } catch (py::error_already_set& e) {
        // The error is made Python's current one again while conversion.end() runs, then picked up
        // anew, so what leaves here is whatever error is current after end().
        e.restore();
        conversion.end();
        throw py::error_already_set();
    }
    // Kept outside the try: an error thrown here must not reach the handler above, which would
    // call end() a second time.
    conversion.end();
    return run;
}

// Binds the arguments as CPython binds a def's, then runs the body under its policy.
PyObject* dispatch(PyObject* callable, PyObject* const* args, size_t nargsf, PyObject* kwnames) {
    const Record* r = reinterpret_cast<FuncObject*>(callable)->rec;
    // The raw count can carry CPython's argument-offset flag bit, so it must not be used as a
    // number before this.
    const size_t nargs = PyVectorcall_NARGS(nargsf);
    const size_t np = r->names.size();
    PyObject* small[16];
    std::vector<PyObject*> big;
    // Slot order is the named parameters, then the *args tuple, then the **kw dict. For (a, b,
    // *args, **kw), np is 2, the tuple goes in slot 2, the dict in slot 3, and nslots is 4.
    const size_t nslots = np + (r->varPos ? 1 : 0) + (r->varKw ? 1 : 0);
    PyObject** slots = small;
    // Up to 16 slots stay on the stack and spare an allocation. Either way they start as null,
    // which means "not bound yet" to the duplicate and missing checks below.
    if (nslots > 16) {
        big.assign(nslots, nullptr);
        slots = big.data();
    } else {
        std::fill(small, small + nslots, nullptr);
    }
    py::object extraPos, extraKw;

    if (nargs > np && !r->varPos) {
        // Parameters without a default are the required ones. For f(a, b=1) called with three
        // values the text becomes "f() takes from 1 to 2 positional arguments but 3 were given".
        size_t req = std::count(r->hasDef.begin(), r->hasDef.end(), false);
        std::string takes =
            req == np ? std::to_string(np) : "from " + std::to_string(req) + " to " + std::to_string(np);
        return typeError(r->name + "() takes " + takes + " positional argument" + (np == 1 && req == np ? "" : "s") +
                         " but " + std::to_string(nargs) + (nargs == 1 ? " was" : " were") + " given");
    }
    // Borrowed: the caller keeps its arguments alive for the length of the call.
    for (size_t i = 0; i < std::min(nargs, np); ++i) slots[i] = args[i];
    if (r->varPos) {
        // With np 2 and five positional arguments, extra is 3 and args[2] to args[4] go into the
        // tuple. With none left over the tuple is empty, so its slot is never null.
        size_t extra = nargs > np ? nargs - np : 0;
        PyObject* t = PyTuple_New(static_cast<Py_ssize_t>(extra));
        if (!t) return nullptr;
        extraPos = py::reinterpret_steal<py::object>(t);
        for (size_t i = 0; i < extra; ++i) {
            // PyTuple_SET_ITEM takes over a reference, and args are only borrowed, hence the
            // increment first.
            Py_INCREF(args[np + i]);
            PyTuple_SET_ITEM(t, static_cast<Py_ssize_t>(i), args[np + i]);
        }
        slots[np] = t;
    }
    if (r->varKw) {
        PyObject* d = PyDict_New();
        if (!d) return nullptr;
        extraKw = py::reinterpret_steal<py::object>(d);
        slots[np + (r->varPos ? 1 : 0)] = d;
    }
    if (kwnames) {
        Py_ssize_t nk = PyTuple_GET_SIZE(kwnames);
        for (Py_ssize_t j = 0; j < nk; ++j) {
            PyObject* key = PyTuple_GET_ITEM(kwnames, j);
            // np stands for "no such parameter". The first pass compares pointers only, which is
            // enough for interned names, since makeFunction interns its keys.
            size_t idx = np;
            for (size_t i = 0; i < np; ++i)
                if (r->keys[i].ptr() == key) {
                    idx = i;
                    break;
                }
            if (idx == np) {  // not interned at the call site
                for (size_t i = 0; i < np; ++i) {
                    int same = PyUnicode_Compare(r->keys[i].ptr(), key);
                    // -1 means both "sorts before" and "failed"; only the error indicator tells
                    // them apart.
                    if (same == -1 && PyErr_Occurred()) return nullptr;
                    if (same == 0) {
                        idx = i;
                        break;
                    }
                }
            }
            const char* k = PyUnicode_AsUTF8(key);
            if (!k) return nullptr;
            if (idx < np) {
                // The slot was already filled by position, as in f(1, a=2).
                if (slots[idx]) return typeError(r->name + "() got multiple values for argument '" + k + "'");
                // Keyword values follow the positional ones in args, in the order of kwnames:
                // after two positionals, the first keyword's value is args[2].
                slots[idx] = args[nargs + j];
            } else if (r->varKw) {
                if (PyDict_SetItem(extraKw.ptr(), key, args[nargs + j]) < 0) return nullptr;
            } else {
                return typeError(r->name + "() got an unexpected keyword argument '" + k + "'");
            }
        }
    }
    // Defaults go in only after the keywords, or a keyword for a parameter with a default would
    // look like a duplicate.
    size_t nmissing = 0;
    for (size_t i = 0; i < np; ++i) {
        if (slots[i]) continue;
        if (r->hasDef[i])
            slots[i] = r->defaults[i].ptr();
        else
            ++nmissing;
    }
    if (nmissing) {
        std::string list;
        size_t k = 0;
        for (size_t i = 0; i < np; ++i) {
            if (slots[i]) continue;
            // k counts the names already written. Three missing give "'a', 'b', and 'c'", two give
            // "'a' and 'b'".
            if (k) list += (k + 1 == nmissing) ? (nmissing > 2 ? ", and " : " and ") : ", ";
            list += "'" + r->names[i] + "'";
            ++k;
        }
        return typeError(r->name + "() missing " + plural(nmissing, "required positional argument") + ": " + list);
    }

    // Binding errors have returned before this point, so a GUARD function called with wrong
    // arguments still raises. Both objects live until dispatch returns, so they also cover the
    // error printing at the end.
    WorkerCall counted((r->pol.flags & LOOP) != 0);
    interrupt::PackageCode guarded((r->pol.flags & GUARD) != 0);  // a toolkit called it: Ctrl-C waits
    std::vector<py::object> converted;                            // owns the values checkArguments put in the slots
    try {
        Batch batch;  // a backlog the call runs first, drawn once with it
        if (!checked(*r, slots, nslots, converted)) Py_RETURN_NONE;  // a no-op: replaces nothing
        // slots[0] is the control. Requiring np > 0 makes sure it is a named parameter and not the
        // *args tuple.
        if ((r->pol.flags & (SHOW | COUNT | ADD)) && r->tk != NO_TOOLKIT && np > 0) {
            refuseForeign(*r, slots[0]);
            if (!onMainThread()) {
                // The body does not run here, so the caller gets None whatever the body would
                // return. The checks have already run, so a bad argument raises in the worker that
                // passed it.
                handOver(*r, slots);
                Py_RETURN_NONE;
            }
            // Earlier calls queued by workers run before this one to keep the order.
            // refuseDestroyed follows, so it judges the control as those calls left it.
            runPendingCalls(slots[0], batch);
            refuseDestroyed(*r, slots[0]);
        }
        Call c(r);
        py::object res = r->body.thunk(r->body.fn, c, slots, nslots);
        batch.finish();
        if (!res) Py_RETURN_NONE;
        return res.release().ptr();
    } catch (...) {
        translateException();
    }
    // Reached only after an exception, which is now Python's current error. GUARD prints it and
    // returns None; otherwise nullptr passes it to the caller.
    if (r->pol.flags & GUARD) {
        printException();
        Py_RETURN_NONE;
    }
    return nullptr;
}

PyObject* func_descr_get(PyObject* self, PyObject* obj, PyObject*) {
    // Reached through the class, the function is returned as it is; through an instance, it is
    // bound as a method.
    if (obj == nullptr || obj == Py_None) {
        Py_INCREF(self);
        return self;
    }
    return PyMethod_New(self, obj);
}

PyObject* func_repr(PyObject* self) {
    const Record* r = reinterpret_cast<FuncObject*>(self)->rec;
    return PyUnicode_FromFormat("<function %s at %p>", r->qualname.c_str(), self);
}

PyObject* get_name(PyObject* self, void*) {
    return PyUnicode_FromString(reinterpret_cast<FuncObject*>(self)->rec->name.c_str());
}
PyObject* get_qualname(PyObject* self, void*) {
    return PyUnicode_FromString(reinterpret_cast<FuncObject*>(self)->rec->qualname.c_str());
}
PyObject* get_module(PyObject* self, void*) {
    PyObject* m = reinterpret_cast<FuncObject*>(self)->rec->module.ptr();
    Py_INCREF(m);
    return m;
}
PyObject* get_doc(PyObject*, void*) { Py_RETURN_NONE; }
PyObject* get_text_signature(PyObject* self, void*) {
    const Record* r = reinterpret_cast<FuncObject*>(self)->rec;
    if (r->textSig.empty()) Py_RETURN_NONE;
    return PyUnicode_FromString(r->textSig.c_str());
}

// inspect.Signature with the real default objects.
PyObject* get_signature(PyObject* self, void*) {
    Record* r = reinterpret_cast<FuncObject*>(self)->rec;
    try {
        // Built on first request and kept in the record. If building throws, nothing is stored and
        // the next request tries again.
        if (!r->signature) {
            py::object inspect = import("inspect");
            py::object Param = inspect.attr("Parameter");
            py::list params;
            for (size_t i = 0; i < r->names.size(); ++i) {
                py::object kind = Param.attr("POSITIONAL_OR_KEYWORD");
                if (r->hasDef[i])
                    params.append(Param(r->names[i], kind, py::arg("default") = r->defaults[i]));
                else
                    params.append(Param(r->names[i], kind));
            }
            if (r->varPos) params.append(Param(r->varPosName, Param.attr("VAR_POSITIONAL")));
            if (r->varKw) params.append(Param(r->varKwName, Param.attr("VAR_KEYWORD")));
            r->signature = inspect.attr("Signature")(params);
        }
        // The record keeps its own reference; the caller gets a new one.
        return r->signature.inc_ref().ptr();
    } catch (...) {
        translateException();
        return nullptr;
    }
}

// The declared kinds: {parameter: kind} ("number", "text or None" ...).
PyObject* get_kinds(PyObject* self, void*) {
    const Record* r = reinterpret_cast<FuncObject*>(self)->rec;
    try {
        py::dict d;
        for (size_t i = 0; i < r->names.size(); ++i)
            if (r->kinds[i] != Kind::undeclared)
                d[r->keys[i]] = py::str(kindName(r->kinds[i], r->orNone[i], &r->doms[i]));
        return d.release().ptr();
    } catch (...) {
        translateException();
        return nullptr;
    }
}

// A GUI setter's hand-over kind, as the hand-over reads it: "add", "count",
// "show" or "show per panel" (None for any other callable).
PyObject* get_handover(PyObject* self, void*) {
    const Policy& pol = reinterpret_cast<FuncObject*>(self)->rec->pol;
    unsigned k = handOverKind(pol);
    if (!k) Py_RETURN_NONE;
    if (k == SHOW && (pol.flags & PER_PANEL)) return PyUnicode_FromString("show per panel");
    return PyUnicode_FromString(k == ADD ? "add" : k == COUNT ? "count" : "show");
}

// Pickled by reference: the module and the qualified name.
PyObject* func_reduce(PyObject* self, PyObject*) { return get_qualname(self, nullptr); }

PyGetSetDef func_getset[] = {
    {"__name__", get_name, nullptr, nullptr, nullptr},
    {"__qualname__", get_qualname, nullptr, nullptr, nullptr},
    {"__module__", get_module, nullptr, nullptr, nullptr},
    {"__doc__", get_doc, nullptr, nullptr, nullptr},
    {"__text_signature__", get_text_signature, nullptr, nullptr, nullptr},
    {"__signature__", get_signature, nullptr, nullptr, nullptr},
    {"__vexa_kinds__", get_kinds, nullptr, nullptr, nullptr},
    {"__vexa_handover__", get_handover, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyMethodDef func_methods[] = {
    {"__reduce__", func_reduce, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// For a type made from a spec, this specially named member is how CPython learns where the
// vectorcall pointer lies.
PyMemberDef func_members[] = {
    {"__vectorcalloffset__", T_PYSSIZET, offsetof(FuncObject, vectorcall), READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr},
};

// Exact types only for numbers and text, because a subclass can have a repr of its own: 5
// qualifies, an IntEnum member does not.
bool simpleDefault(py::handle o) {
    return o.is_none() || PyBool_Check(o.ptr()) || PyLong_CheckExact(o.ptr()) || PyFloat_CheckExact(o.ptr()) ||
           PyUnicode_CheckExact(o.ptr());
}

}  // namespace

PyTypeObject* functionType() {
    // Made once, on first use. If creation throws, the static stays uninitialised and the next
    // call tries again.
    static PyTypeObject* t = [] {
        static PyType_Slot slots[] = {
            {Py_tp_call, reinterpret_cast<void*>(PyVectorcall_Call)},
            {Py_tp_descr_get, reinterpret_cast<void*>(func_descr_get)},
            {Py_tp_repr, reinterpret_cast<void*>(func_repr)},
            {Py_tp_getset, func_getset},
            {Py_tp_methods, func_methods},
            {Py_tp_members, func_members},
            {0, nullptr},
        };
        // METHOD_DESCRIPTOR lets the interpreter call a method with self as the first argument,
        // without a bound method object. DISALLOW_INSTANTIATION keeps Python code from creating an
        // object whose fields were never filled.
        static PyType_Spec spec = {"vexa.function", sizeof(FuncObject), 0,
                                   Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_VECTORCALL | Py_TPFLAGS_METHOD_DESCRIPTOR |
                                       Py_TPFLAGS_IMMUTABLETYPE | Py_TPFLAGS_DISALLOW_INSTANTIATION,
                                   slots};
        PyObject* type = PyType_FromSpec(&spec);
        if (!type) throw py::error_already_set();
        return reinterpret_cast<PyTypeObject*>(type);
    }();
    return t;
}

// The cast is unchecked: fn must be an object of functionType().
Record* recordOf(py::handle fn) { return reinterpret_cast<FuncObject*>(fn.ptr())->rec; }

py::object makeFunction(const char* name, const char* qualname, Body b, Params params, Policy pol, py::handle globals,
                        py::handle module_name, Toolkit tk) {
    auto* r = new Record();  // lives as long as the function: for good, like a module's functions
    r->name = name;
    r->qualname = qualname;
    r->where = qualname;
    // Messages about a constructor name the class: "Plot.__init__" becomes "Plot".
    if (r->where.size() > 9 && r->where.compare(r->where.size() - 9, 9, ".__init__") == 0)
        r->where.resize(r->where.size() - 9);
    r->body = b;
    r->pol = pol;
    r->tk = tk;
    r->globals = py::reinterpret_borrow<py::object>(globals);
    r->module = py::reinterpret_borrow<py::object>(module_name);
    bool textSig = true;
    std::string sig = std::string(name) + "(";
    bool first = true;
    for (const P& p : params) {
        if (!first) sig += ", ";
        first = false;
        sig += p.name;
        // Tested before the single star, which "**kw" would match too. The `continue` keeps
        // starred parameters out of the per-parameter lists.
        if (p.name.rfind("**", 0) == 0) {
            r->varKw = true;
            r->varKwName = p.name.substr(2);
            continue;
        }
        if (p.name.rfind('*', 0) == 0) {
            r->varPos = true;
            r->varPosName = p.name.substr(1);
            continue;
        }
        // From here to orNone, each list gets one entry per named parameter, so an index means the
        // same in all of them and in dispatch's slots.
        r->names.push_back(p.name);
        r->keys.push_back(check(PyUnicode_InternFromString(p.name.c_str())));
        r->defaults.push_back(p.def);
        r->hasDef.push_back(p.hasDef);
        r->kinds.push_back(p.kind);
        r->doms.push_back(p.dom);
        r->orNone.push_back(p.none || (p.hasDef && p.def.is_none()));  // a default of None is taken
        if (p.kind != Kind::undeclared && p.kind != Kind::any) r->checks = true;
        if (p.hasDef) {
            // One default that cannot be written as plain text drops the whole text signature;
            // __signature__ still shows the real object.
            if (!simpleDefault(p.def))
                textSig = false;
            else
                sig += "=" + std::string(py::repr(p.def));
        }
    }
    sig += ")";
    // Cuts off the name: "f(a, b=1)" is kept as "(a, b=1)".
    r->textSig = textSig ? sig.substr(sig.find('(')) : std::string();
    size_t declared = r->names.size() + (r->varPos ? 1 : 0) + (r->varKw ? 1 : 0);
    // A body that disagrees with its declaration fails when the function is made, not at its first
    // call. (a, *args) counts as two.
    if (b.arity != declared)
        raise(PyExc_ImportError, std::string(qualname) + ": the body takes " + std::to_string(b.arity) +
                                     " arguments, " + std::to_string(declared) + " are declared");
    auto* f = PyObject_New(FuncObject, functionType());
    if (!f) throw py::error_already_set();
    f->vectorcall = dispatch;
    f->rec = r;
    return py::reinterpret_steal<py::object>(reinterpret_cast<PyObject*>(f));
}

}  // namespace vx
