// The lines one used design slot adds to an application script, in the
// procedural, class and Qt forms, by its kind's row in the catalogue.
#include "script.h"

#include "catalogue.h"

#include <cmath>
#include <cstring>

namespace vx::gen {

std::string text(py::handle o) {
    if (!PyUnicode_Check(o.ptr()))
        vx::raise(PyExc_TypeError,
                  std::string("can only concatenate str (not \"") + Py_TYPE(o.ptr())->tp_name + "\") to str");
    Py_ssize_t n = 0;
    const char* s = PyUnicode_AsUTF8AndSize(o.ptr(), &n);
    if (!s) throw py::error_already_set();
    return std::string(s, static_cast<size_t>(n));
}

std::string strText(py::handle o) { return text(vx::pyStr(o)); }

py::object item(py::handle list, long i) {
    py::int_ k(i);
    return vx::check(PyObject_GetItem(list.ptr(), k.ptr()));
}

bool used(py::handle flag) { return vx::cmp(flag, py::int_(0), Py_NE); }

std::string sizeText(py::handle v, long minus) {
    py::object n = vx::sub(vx::pyInt(v), py::int_(minus));
    if (vx::lt(n, py::int_(1))) n = py::int_(1);  // a window of at least one pixel
    return strText(n);
}

std::string fill(std::string s, const std::string& what, const std::string& by) {
    size_t p = s.find(what);
    if (p != std::string::npos) s.replace(p, what.size(), by);
    return s;
}

namespace {

// The import line a module alias needs before its constructor line; nullptr: none.
const char* importLine(const char* mod) {
    static const std::pair<const char*, const char*> kImports[] = {
        {"qvAudio", "import vexa.vexaAudio as qvAudio"},
        {"ply", "import vexa.vexaSimpleAudio as ply"},
        {"qvcv", "import vexa.qvOpenCV as qvcv"},
        {"comDriver", "import vexa.vexaSerial as comDriver"},
    };
    if (mod)
        for (const auto& imp : kImports)
            if (std::strcmp(imp.first, mod) == 0) return imp.second;
    return nullptr;
}

bool hasTkLine(const vx::gen::Kind& k) { return k.tk.cont != vx::gen::NONE; }
bool hasQtLine(const vx::gen::Kind& k) { return k.qt.cls != nullptr; }

std::string replaceAll(std::string s, const std::string& old, const std::string& neu) {
    for (size_t p = s.find(old); p != std::string::npos; p = s.find(old, p + neu.size())) s.replace(p, old.size(), neu);
    return s;
}

// Names the script itself defines or inherits with the prefix "m".
const char* const kProcOwn[] = {"mPath", "mExit", "mAbout", "mWidSize", "msgbox", "menubar"};
const char* const kQtOwn[] = {"mWidSize", "myFile", "menuBar"};

bool ownName(Form f, py::handle v) {
    if (f == CLASS) return vx::eq(v, py::str("mWidSize"));
    if (f == PROC) {
        for (const char* own : kProcOwn)
            if (vx::eq(v, py::str(own))) return true;
        return false;
    }
    for (const char* own : kQtOwn)
        if (vx::eq(v, py::str(own))) return true;
    return vx::truthy(vx::builtin("hasattr")(vx::import("PyQt5.QtWidgets").attr("QMainWindow"), v));
}

// The name must give an identifier with its prefix, "m" + name, that the
// script does not already use.  Python reads identifiers in NFKC form, so the
// form compared is that one: two slots never share it, whether their names
// are written alike or only read alike (either way the second control would
// take the first one's variable).
void checkName(Form f, py::handle name, long i, Texts& t) {
    py::object v = vx::check(PyUnicode_Concat(py::str("m").ptr(), name.ptr()));
    if (!PyUnicode_IsIdentifier(v.ptr()))
        vx::raise(PyExc_ValueError,
                  "name of slot " + std::to_string(i) + " gives no identifier: " + text(py::repr(name)));
    py::object read = vx::import("unicodedata").attr("normalize")("NFKC", v);
    if (ownName(f, read))
        vx::raise(PyExc_ValueError, "name of slot " + std::to_string(i) +
                                        " gives a name the script uses itself: " + text(py::repr(name)));
    auto seen = t.names.emplace(text(read), std::make_pair(text(name), i));
    long first = seen.first->second.second;
    if (!seen.second && first != i) {
        bool same = seen.first->second.first == text(name);
        vx::raise(PyExc_ValueError, "names of slots " + std::to_string(first) + " and " + std::to_string(i) +
                                        (same ? " are equal: " : " differ but give the same name in the script: ") +
                                        text(py::repr(name)));
    }
}

// x0, y0, w and h are written as numbers: a text there would be code, and
// nan or inf a name the script does not have.
void checkGeometry(const Design& d, long i) {
    py::object numbers = vx::import("numbers");
    py::object real = numbers.attr("Real"), integral = numbers.attr("Integral");
    for (py::handle list : {d.x0, d.y0, d.w, d.h}) {
        py::object v = item(list, i);
        int is = PyObject_IsInstance(v.ptr(), real.ptr());
        if (is < 0) throw py::error_already_set();
        if (!is)
            vx::raise(PyExc_ValueError,
                      "geometry of slot " + std::to_string(i) + " is not a number: " + text(py::repr(v)));
        int whole = PyObject_IsInstance(v.ptr(), integral.ptr());
        if (whole < 0) throw py::error_already_set();
        if (whole) continue;
        double x = PyFloat_AsDouble(v.ptr());
        if (x == -1.0 && PyErr_Occurred()) {
            vx::dropException();
            x = NAN;
        }
        if (!std::isfinite(x))
            vx::raise(PyExc_ValueError,
                      "geometry of slot " + std::to_string(i) + " is not a finite number: " + text(py::repr(v)));
    }
}

// Characters str.splitlines() breaks a line at, and NUL.
bool breaksLine(const std::string& s) {
    static const char* const kBreaks[] = {"\n",   "\r",   "\v",       "\f",           "\x1c",
                                          "\x1d", "\x1e", "\xc2\x85", "\xe2\x80\xa8", "\xe2\x80\xa9"};
    if (s.find('\0') != std::string::npos) return true;
    for (const char* b : kBreaks)
        if (s.find(b) != std::string::npos) return true;
    return false;
}

// What no plain argument list holds: each acts as a statement of the
// function the line stands in (a generator, a coroutine, a new binding).
struct StatementNode {
    const char* node;
    const char* shown;
};
constexpr StatementNode kStatementNodes[] = {
    {"Yield", "yield"}, {"YieldFrom", "yield from"}, {"Await", "await"}, {"NamedExpr", ":="}};

// The first expression of tree that acts as a statement, or nullptr.
const char* statementIn(py::handle ast, py::handle tree) {
    py::object comprehension = ast.attr("comprehension");
    for (py::handle node : ast.attr("walk")(tree)) {
        for (const StatementNode& s : kStatementNodes)
            if (py::isinstance(node, ast.attr(s.node))) return s.shown;
        if (py::isinstance(node, comprehension) && vx::truthy(node.attr("is_async"))) return "async for";
    }
    return nullptr;
}

// call is "f(" and an argument list as written in the script: it must parse
// as exactly that call, on one line, so it can neither close the call nor add
// statements, and hold no expression that acts as one (yield, await, :=).
void checkCall(const std::string& call, long i) {
    bool ok = !breaksLine(call);
    if (ok) {
        py::object ast = vx::import("ast");
        py::str src(call);
        PyObject* tree = PyObject_CallMethod(ast.ptr(), "parse", "Oss", src.ptr(), "<par>", "eval");
        if (!tree) {
            if (!PyErr_ExceptionMatches(PyExc_SyntaxError) && !PyErr_ExceptionMatches(PyExc_ValueError))
                throw py::error_already_set();
            PyErr_Clear();
            ok = false;
        } else {
            py::object t = py::reinterpret_steal<py::object>(tree);
            py::object body = t.attr("body");
            ok = py::isinstance(body, ast.attr("Call")) && py::isinstance(body.attr("func"), ast.attr("Name")) &&
                 vx::eq(body.attr("func").attr("id"), py::str("f"));
            const char* kind = ok ? statementIn(ast, t) : nullptr;
            if (kind)
                vx::raise(PyExc_ValueError, "arguments of slot " + std::to_string(i) +
                                                " are not a plain argument list (" + kind +
                                                " acts as a statement in the script): " + call.substr(2));
        }
    }
    if (!ok)
        vx::raise(PyExc_ValueError,
                  "arguments of slot " + std::to_string(i) + " are not one argument list: " + call.substr(2));
}

}  // namespace

void formSlot(Form f, const Design& d, long i, Texts& t) {
    py::object code = item(d.type, i);
    py::object name = item(d.name, i);
    std::string nm = text(name);
    py::object parObj = item(d.par, i);
    std::string par = text(parObj);
    // written only once checkGeometry passed (y0 - 30 of a text would raise TypeError)
    auto geometry = [&] {
        return strText(item(d.x0, i)) + "," + strText(vx::sub(item(d.y0, i), py::int_(30))) + "," +
               strText(item(d.w, i)) + "," + strText(item(d.h, i)) + "," + par + ")";
    };
    bool qualifies = vx::ge(code, py::int_(1)) && vx::lt(code, py::int_(1000)) && !vx::eq(code, py::int_(79));

    const std::string ind = f == PROC ? "" : "        ";
    const std::string var = (f == PROC ? "m" : "self.m") + nm;
    std::string lines, func;

    const vx::gen::Kind* q = f == QT ? vx::gen::find(code, hasQtLine) : nullptr;
    const vx::gen::Kind* r = q ? nullptr : vx::gen::find(code, hasTkLine);
    if (q) {
        const vx::gen::QtLine& ql = q->qt;
        if (!*ql.cls) return;  // no line, so nothing to register
        checkName(f, name, i, t);
        checkGeometry(d, i);
        std::string geom = geometry();
        if (ql.neu) geom = replaceAll(geom, ql.old ? ql.old : q->init.par, ql.neu);
        checkCall("f(a," + geom, i);
        lines = ind + var + "=qv." + ql.cls + "(self.win," + geom + "\n";
        if (ql.comment)
            lines += ind + "#" + var + ql.comment;
        else if (ql.second)
            lines += ind + var + "=qv." + ql.second + "(self.win," + geom + "\n";
    } else if (r) {
        checkName(f, name, i, t);
        const vx::gen::Emit& e = r->tk;
        std::string call = e.mod ? std::string("=") + e.mod + "." + (e.cls ? e.cls : r->type.cls) : "";
        const char* importText = importLine(e.mod);
        std::string imp = importText ? ind + importText + "\n" : "";
        switch (e.cont) {
            case vx::gen::GEOM: {
                checkGeometry(d, i);
                std::string geom = geometry();
                checkCall("f(a," + geom, i);
                lines = imp + ind + var + call + (f == QT ? "(self.win," : "(win,") + geom + "\n";
                break;
            }
            case vx::gen::END: lines = imp + ind + var + call + (e.args ? e.args : "()") + "\n"; break;
            case vx::gen::PAR:
                checkCall("f(" + par + ")", i);
                lines = imp + ind + var + call + "(" + par + ")\n";
                break;
            case vx::gen::STUB:
                if (f == PROC)
                    func = "def m" + nm + e.args + "\n #==" + nm + "\n print(\"data ready\")\n\n";
                else
                    func = "    def m" + nm + "(self," + std::string(e.args + 1) + "\n        #==" + nm +
                           "\n        print(\"data ready\")\n\n";
                break;
            case vx::gen::NONE: break;
        }
    } else {
        return;  // no row: the name is never bound, so it is not registered either
    }
    t.layout += lines;
    t.func += func;
    if (qualifies) {
        t.reg += f == PROC ? "mWidSize.addQvWidget(" + var + ")\n" : "        self.mWidSize.addQvWidget(" + var + ")\n";
        t.anyReg = true;
    }
}

}  // namespace vx::gen
