// Argument lists for ffmpeg and ffplay, built from command texts (command.h).
#include "command.h"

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

Cmd& Cmd::arg(handle a) {
    argv.append(a);
    return *this;
}

void Cmd::run(handle cwd) { c_.g("subprocess").attr("run")(argv, "cwd"_a = cwd); }

void Cmd::start() {
    py::object call = c_.g("subprocess").attr("call");
    c_.g("threading").attr("Thread")("target"_a = call, "args"_a = py::make_tuple(argv)).attr("start")();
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

namespace {

// The files an input name may stand for: the name itself, and behind each
// protocol prefix ("file:", "async:cache:", "subfile,,...,:") and between the
// "|" of a concat list, what follows.
void namedFiles(handle name, py::list& out) {
    py::str s = py::reinterpret_borrow<py::str>(name);
    out.append(s);
    for (handle part : s.attr("split")("|")) {
        py::str p = py::reinterpret_borrow<py::str>(part);
        out.append(p);
        for (Py_ssize_t i = 0, n = PyUnicode_GET_LENGTH(p.ptr()); i < n; ++i)
            if (PyUnicode_READ_CHAR(p.ptr(), i) == ':') out.append(p[py::slice(i + 1, n, 1)]);
    }
}

}  // namespace

void removeOutput(vx::Call& c, handle mfile, handle mfile1, handle inputDir) {
    py::object osPath = c.g("os").attr("path");
    py::object out = vx::pyStr(mfile1);
    if (!vx::truthy(osPath.attr("exists")(out))) {
        py::list parts = split(mfile1);  // a name the caller quoted
        if (py::len(parts) != 1) return;
        out = parts[0];
        if (!vx::truthy(osPath.attr("exists")(out))) return;
    }
    py::list given = split(mfile);
    given.append(vx::pyStr(mfile));
    py::list names;
    for (handle in : given) namedFiles(in, names);
    py::list inputs;
    for (handle in : names) {
        inputs.append(in);
        if (!inputDir.is_none()) inputs.append(osPath.attr("join")(inputDir, in));
    }
    for (handle in : inputs)
        if (vx::truthy(osPath.attr("exists")(in)) && vx::truthy(osPath.attr("samefile")(in, out)))
            vx::raise(PyExc_ValueError, "the output file is the input file: " + std::string(py::str(out)));
    c.g("os").attr("remove")(out);
}

}  // namespace vx::media
