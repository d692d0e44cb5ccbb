// Argument lists for ffmpeg and ffplay, built from command texts (command.h).
#include "command.h"

#include "../shared/program.h"

#include <string>
#include <vector>

using namespace pybind11::literals;
using py::handle;

namespace vx::media {

namespace {

bool blank(Py_UCS4 ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }

py::object piece(const std::vector<Py_UCS4>& cs) {
    return vx::check(PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, cs.data(), static_cast<Py_ssize_t>(cs.size())));
}

}  // namespace

py::list split(handle text) {
    py::str s = vx::pyStr(text);
    Py_ssize_t n = PyUnicode_GET_LENGTH(s.ptr());
    py::list out;
    std::vector<Py_UCS4> cur;
    bool inPart = false, quoted = false;
    for (Py_ssize_t i = 0; i < n; ++i) {
        Py_UCS4 ch = PyUnicode_READ_CHAR(s.ptr(), i);
        if (ch == 0) vx::raise(PyExc_ValueError, "embedded null character in " + std::string(py::repr(s)));
        if (ch == '"') {
            quoted = !quoted;
            inPart = true;
        } else if (!quoted && blank(ch)) {
            if (inPart) out.append(piece(cur));
            cur.clear();
            inPart = false;
        } else {
            cur.push_back(ch);
            inPart = true;
        }
    }
    if (quoted) vx::raise(PyExc_ValueError, "unbalanced double quote in " + std::string(py::repr(s)));
    if (inPart) out.append(piece(cur));
    return out;
}

py::object program(vx::Call& c, handle folder, const char* name) {
    py::object osPath = c.g("os").attr("path");
    py::object p = osPath.attr("join")(vx::pyStr(folder), name);
    if (vx::truthy(osPath.attr("isfile")(p))) return osPath.attr("abspath")(p);
    return py::str(name);
}

Cmd::Cmd(vx::Call& c, handle program) : c_(c) { argv.append(program); }

Cmd& Cmd::fixed(const char* text) {
    std::string s(text);
    size_t i = 0;
    while (i < s.size()) {
        size_t j = s.find(' ', i);
        if (j == std::string::npos) j = s.size();
        if (j > i) argv.append(py::str(s.substr(i, j - i)));
        i = j + 1;
    }
    return *this;
}

Cmd& Cmd::opts(handle text) {
    for (handle t : split(text)) argv.append(t);
    return *this;
}

Cmd& Cmd::name(handle file) {
    for (handle t : split(file)) {
        py::str s = py::reinterpret_borrow<py::str>(t);
        argv.append(vx::truthy(s.attr("startswith")("-")) ? py::str("./") + s : s);
    }
    return *this;
}

Cmd& Cmd::output(handle file) {
    output_ = static_cast<Py_ssize_t>(py::len(argv));
    return name(file);
}

Cmd& Cmd::arg(handle a) {
    argv.append(a);
    return *this;
}

void Cmd::checkFiles(handle dir) { guardFiles(c_, argv, dir, -1, false); }

void Cmd::replaceOutput(handle dir) { guardFiles(c_, argv, dir, output_, true); }

void Cmd::run(handle cwd) {
    c_.g("subprocess").attr("run")(argv, "cwd"_a = cwd, "executable"_a = vx::findProgram(argv[0]));
}

namespace {

// The body of a started command's thread: the program is looked up there, so
// a missing one fails on that thread as a failed start always did.
void callProgram(vx::Call& c, handle argv) {
    c.g("subprocess").attr("call")(argv, "executable"_a = vx::findProgram(py::reinterpret_borrow<py::list>(argv)[0]));
}

}  // namespace

void Cmd::start() {
    py::object target = vx::makeFunction("callProgram", "callProgram", vx::body(callProgram), {"argv"}, vx::Policy(),
                                         c_.globals(), c_.g("__name__"));
    c_.g("threading").attr("Thread")("target"_a = target, "args"_a = py::make_tuple(argv)).attr("start")();
}

py::object batchFolder(vx::Call& c) {
    py::object os = c.g("os");
    py::object cwd = os.attr("getcwd")();
    py::object folder = os.attr("path").attr("join")(cwd, "ffmpeg511");
    return vx::truthy(os.attr("path").attr("isdir")(folder)) ? folder : cwd;
}

py::object batchProgram(vx::Call& c, const char* name) {
    py::object os = c.g("os");
    py::object folder = os.attr("path").attr("join")(os.attr("getcwd")(), "ffmpeg511");
    return vx::truthy(os.attr("path").attr("isdir")(folder)) ? program(c, folder, name) : py::str(name);
}

}  // namespace vx::media
