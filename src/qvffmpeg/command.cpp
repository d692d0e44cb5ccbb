// Argument lists for ffmpeg and ffplay, built from command texts (command.h).
#include "command.h"

#include "../shared/program.h"
#include "../shared/replace.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>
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

bool protocol(const std::string& name) {
    static const char scheme[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-.";
    size_t n = std::strspn(name.c_str(), scheme);
    return (n < name.size() && name[n] == ':') ||
           (name.compare(0, 8, "subfile,") == 0 && name.find(':', 8) != std::string::npos);
}

py::object program(vx::Call& c, handle folder, const char* name) {
    py::object osPath = c.g("os").attr("path");
    py::object dir = vx::pyStr(folder);
    // The working folder itself ("", ".", a link to it) is no media tools folder.
    if (!vx::truthy(dir) || (vx::truthy(osPath.attr("isdir")(dir)) && vx::truthy(osPath.attr("samefile")(dir, "."))))
        return py::str(name);
    py::object p = osPath.attr("join")(dir, name);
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
    py::str s = vx::pyStr(file);
    std::string bytes = py::cast<std::string>(c_.g("os").attr("fsencode")(s));
    if (bytes.find('\0') != std::string::npos)
        vx::raise(PyExc_ValueError, "embedded null character in " + std::string(py::repr(s)));
    if (bytes.empty()) return *this;  // no name: no argument, as in the command text
    if (vx::truthy(s.attr("startswith")("-"))) s = py::str("./") + s;
    argv.append(s);
    return *this;
}

Cmd& Cmd::output(handle file) {
    Py_ssize_t at = static_cast<Py_ssize_t>(py::len(argv));
    name(file);
    if (static_cast<Py_ssize_t>(py::len(argv)) > at) output_ = at;
    return *this;
}

Cmd& Cmd::arg(handle a) {
    argv.append(a);
    return *this;
}

namespace {

// The format given with -f for the output at argv[at] ("" for none): the
// last one after the last input.
std::string formatOf(const py::list& argv, Py_ssize_t at) {
    std::string format;
    for (Py_ssize_t i = 1; i + 1 < at; ++i) {
        std::string a = py::str(argv[static_cast<size_t>(i)]);
        if (a == "-i") {
            format.clear();
            ++i;
        } else if (a == "-f") {
            format = py::str(argv[static_cast<size_t>(++i)]);
        }
    }
    return format;
}

}  // namespace

void Cmd::checkFiles(handle dir) {
    where_ = dir.is_none() ? c_.g("os").attr("getcwd")() : py::reinterpret_borrow<py::object>(dir);
    guardFiles(c_, argv, where_);
}

void Cmd::replaceOutput(handle dir, Unwritten unwritten) {
    checkFiles(dir);
    if (output_ < 0) return;
    py::object os = c_.g("os");
    py::str word = py::reinterpret_borrow<py::str>(argv[static_cast<size_t>(output_)]);
    bool prefixed = vx::truthy(word.attr("startswith")("file:"));
    py::str out = prefixed ? py::str(word[py::slice(5, PY_SSIZE_T_MAX, 1)]) : word;
    std::string file = py::cast<std::string>(os.attr("fsencode")(out));
    if (writesSequence(file, formatOf(argv, output_)) || (!prefixed && protocol(file)))
        return;  // no one file: as it stands
    py::object path = os.attr("path").attr("join")(where_, out);
    auto road = std::make_unique<vx::Replacement>(path);
    std::string staged = road->stage(file.substr(file.rfind('/') + 1));
    py::capsule held(road.release(), [](void* p) { delete static_cast<vx::Replacement*>(p); });
    py::object name = os.attr("fsdecode")(py::bytes(staged));
    argv[static_cast<size_t>(output_)] = prefixed ? py::object(py::str("file:") + py::str(name)) : name;
    swaps_.append(py::make_tuple(held, path, unwritten == Unwritten::Removed));
}

Cmd& Cmd::console() {
    console_ = true;
    return *this;
}

Cmd& Cmd::window() {
    window_ = true;
    return *this;
}

py::object Cmd::input() const {
    if (console_) return py::none();
    return c_.g("subprocess").attr("DEVNULL");
}

namespace {

// The output after ffmpeg: done, the new file replaces the old one (an old
// one ffmpeg wrote nothing for goes, if so marked); else the new file goes.
void settle(vx::Call& c, handle swaps, bool done) {
    for (handle s : swaps) {
        py::tuple swap = py::reinterpret_borrow<py::tuple>(s);
        auto* road = static_cast<vx::Replacement*>(PyCapsule_GetPointer(py::object(swap[0]).ptr(), nullptr));
        if (!road) throw py::error_already_set();
        if (!done) {
            road->abandon();
        } else if (!road->commit() && vx::truthy(swap[2]) &&
                   vx::truthy(c.g("os").attr("path").attr("lexists")(swap[1]))) {
            c.g("os").attr("remove")(swap[1]);
        }
    }
}

// Runs argv in cwd with `input` as its standard input, waits for it and
// settles the outputs: the body of run() and of a started command's thread.
// The program is looked up here, so a missing one fails where it would run.
void execute(vx::Call& c, handle argv, handle cwd, handle swaps, handle input) {
    py::object result;
    try {
        py::object program = vx::findProgram(py::reinterpret_borrow<py::list>(argv)[0]);
        result = c.g("subprocess").attr("run")(argv, "cwd"_a = cwd, "stdin"_a = input, "executable"_a = program);
    } catch (py::error_already_set&) {
        try {
            settle(c, swaps, false);
        } catch (py::error_already_set& e) {
            // the first error is the one to report, unless this one is no Exception
            if (!e.matches(PyExc_Exception)) throw;
        }
        throw;
    }
    settle(c, swaps, vx::eq(result.attr("returncode"), py::int_(0)));
}

}  // namespace

void Cmd::run(handle cwd) {
    py::list swaps = std::exchange(swaps_, py::list());
    execute(c_, argv, cwd, swaps, input());
}

void Cmd::start() {
    py::object target = vx::makeFunction("execute", "execute", vx::body(execute), {"argv", "cwd", "swaps", "stdin"},
                                         vx::Policy(), c_.globals(), c_.g("__name__"));
    py::tuple args = py::make_tuple(argv, where_, std::exchange(swaps_, py::list()), input());
    // Any other command's thread is the caller's kind: the script's end waits
    // for its conversion, whose output is put in place on that thread.
    py::object daemon = window_ ? py::object(py::bool_(true)) : py::object(py::none());
    c_.g("threading").attr("Thread")("target"_a = target, "args"_a = args, "daemon"_a = daemon).attr("start")();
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
