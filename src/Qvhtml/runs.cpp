// Run records and the end of the text: _w_tags_add, _insert_new_line,
// _remove_last_space, _text_rstrip and _remove_multi_spaces.
#include "qvhtml.h"

namespace vx::html {

// Keeps the link between text positions and formatting while a document is poured into a Text
// widget, and tidies the whitespace at its end. Handlers insert text, then wTagsAdd stores the
// formatting in force under the current end index; each record holds from its index to the next
// one's. wTagsApplyAll later turns these records into tags, so they must be added in text order.
// Positions are read as "end-1c" because Tk keeps a final newline of its own after the text.
py::str endIndex(py::handle w) { return vx::pyStr(w.attr("tk").attr("call")(w.attr("_w"), "index", "end-1c")); }

std::string tail(py::handle w, const char* from) {
    return text(vx::pyStr(w.attr("tk").attr("call")(w.attr("_w"), "get", from, "end-1c")));
}

// Writes at the insert mark, whereas the checks here look at the end of the text; they agree only
// while the mark stays at the end, which giveTurn restores after each turn.
void put(py::handle w, py::handle s) { w.attr("tk").attr("call")(w.attr("_w"), "insert", "insert", s); }

bool atLineStart(py::handle w) {
    return vx::truthy(w.attr("tk").attr("call")(w.attr("_w"), "compare", "end-1c", "==", "end-1c linestart"));
}

bool isEmpty(py::handle w) {
    return vx::truthy(w.attr("tk").attr("call")(w.attr("_w"), "compare", "end-1c", "==", "1.0"));
}

// An attribute of the parser named l.name overrides the built-in value; a negative one counts as
// 0.
Py_ssize_t limit(py::handle self, const Limit& l) {
    static PyObject* names[8] = {};  // interned once, like any attribute name
    // l.id indexes the eight slots, so every Limit needs its own id from 0 to 7.
    PyObject*& name = names[l.id];
    if (!name && !(name = PyUnicode_InternFromString(l.name))) throw py::error_already_set();
    PyObject* v = nullptr;
    if (_PyObject_LookupAttr(self.ptr(), name, &v) < 0) throw py::error_already_set();
    if (!v) return l.value;
    py::object own = py::reinterpret_steal<py::object>(v);
    Py_ssize_t n = PyNumber_AsSsize_t(v, nullptr);
    if (n == -1 && PyErr_Occurred()) throw py::error_already_set();
    return n < 0 ? 0 : n;
}

namespace {

// The values in force, or with plain the document's defaults (index 0 of
// every attribute list).
py::dict record(const vx::Call& c, py::handle self, bool plain) {
    py::object stack = self.attr("stack");
    py::dict rec;
    py::object tmpl = c.g("DEFAULT_STACK");
    py::int_ at(plain ? 0 : -1);
    for (auto group : tmpl) {
        py::dict values;
        py::object lists = stack[group];
        // Each stack entry is a pair whose second item is the value.
        for (auto key : tmpl[group]) values[key] = lists[key][at][py::int_(1)];
        rec[group] = values;
    }
    return rec;
}

}  // namespace

// Tk's cost of a tag grows with the tags already on its line, so a line takes
// at most MAX_LINE_RUNS runs and a document MAX_TAGS: the last run allowed is
// plain and carries the rest of the line (of the document) unformatted.
py::object wTagsAdd(vx::Call& c, py::handle self) {
    py::object w = self.attr("_w");
    py::object capped = vx::getattr(self, "_capped_line", py::none());
    if (!capped.is_none()) {
        py::object line = w.attr("tk").attr("call")(w.attr("_w"), "index", "end-1c linestart");
        if (vx::eq(vx::pyStr(line), capped)) return vx::none();
        self.attr("_capped_line") = py::none();
    }
    py::str idx = endIndex(w);
    py::object tags = self.attr("_w_tags");
    Py_ssize_t maxTags = limit(self, MAX_TAGS);
    Py_ssize_t n = py::len(tags);
    if (n >= maxTags) return vx::none();
    bool plain = false;
    // An index already recorded is overwritten below with the latest formatting and counts as no
    // new run.
    if (!tags.contains(idx)) {
        std::string s = text(idx);
        py::str line(s.substr(0, s.find('.')));
        Py_ssize_t runs = 1;
        py::object last = vx::getattr(self, "_run_line", py::none());
        if (!last.is_none() && vx::eq(last, line)) runs = py::cast<Py_ssize_t>(self.attr("_line_runs")) + 1;
        self.attr("_run_line") = line;
        self.attr("_line_runs") = py::int_(runs);
        bool lineFull = runs >= limit(self, MAX_LINE_RUNS);
        plain = lineFull || n + 1 >= maxTags;
        if (lineFull) self.attr("_capped_line") = vx::add(line, py::str(".0"));
    }
    tags[idx] = record(c, self, plain);
    return vx::none();
}

// Tops up the newlines already there: with double_, "abc " becomes "abc\n\n", and so does "abc\n".
py::object insertNewLine(py::handle self, py::handle double_) {
    bool twice = vx::truthy(double_);
    call(self, "_remove_last_space");
    py::object w = self.attr("_w");
    if (tail(w, "end-3c") == "\n\n") return vx::none();
    if (tail(w, "end-2c") == "\n") {
        if (twice) put(w, py::str("\n"));
    } else {
        put(w, py::str(twice ? "\n\n" : "\n"));
    }
    return vx::none();
}

py::object removeLastSpace(py::handle self) {
    py::object w = self.attr("_w");
    if (tail(w, "end-2c") == " ") w.attr("delete")("end-2c", "end-1c");
    return vx::none();
}

py::object textRstrip(py::handle self) {
    py::object w = self.attr("_w");
    // Removes at most three trailing characters.
    for (int i = 0; i < 3; ++i) {
        std::string last = tail(w, "end-2c");
        if (last == " " || last == "\n") w.attr("delete")("end-2c", "end-1c");
    }
    return vx::none();
}

py::object removeMultiSpaces(py::handle /*self*/, py::handle dataArg) {
    // Repeats because one pass only halves a run: five spaces become three, then two, then one.
    py::object data = py::reinterpret_borrow<py::object>(dataArg);
    while (data.contains("  ")) data = data.attr("replace")("  ", " ");
    return data;
}

}  // namespace vx::html
