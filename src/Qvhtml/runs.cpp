// Run records and the end of the text: _w_tags_add, _insert_new_line,
// _remove_last_space, _text_rstrip and _remove_multi_spaces.
#include "qvhtml.h"

namespace qvh {

py::str endIndex(py::handle w) { return vx::pyStr(w.attr("tk").attr("call")(w.attr("_w"), "index", "end-1c")); }

std::string tail(py::handle w, const char* from) {
    return text(vx::pyStr(w.attr("tk").attr("call")(w.attr("_w"), "get", from, "end-1c")));
}

void put(py::handle w, py::handle s) { w.attr("tk").attr("call")(w.attr("_w"), "insert", "insert", s); }

py::object wTagsAdd(vx::Args& a) {
    py::handle self = a[0];
    py::object stack = self.attr("stack");
    py::dict record;
    py::object tmpl = a.g("DEFAULT_STACK");
    for (auto group : tmpl) {
        py::dict values;
        py::object lists = stack[group];
        for (auto key : tmpl[group]) values[key] = lists[key][py::int_(-1)][py::int_(1)];
        record[group] = values;
    }
    self.attr("_w_tags")[endIndex(self.attr("_w"))] = record;
    return vx::none();
}

py::object insertNewLine(vx::Args& a) {
    py::handle self = a[0];
    bool twice = vx::truthy(a[1]);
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

py::object removeLastSpace(vx::Args& a) {
    py::object w = a[0].attr("_w");
    if (tail(w, "end-2c") == " ") w.attr("delete")("end-2c", "end-1c");
    return vx::none();
}

py::object textRstrip(vx::Args& a) {
    py::object w = a[0].attr("_w");
    for (int i = 0; i < 3; ++i) {
        std::string last = tail(w, "end-2c");
        if (last == " " || last == "\n") w.attr("delete")("end-2c", "end-1c");
    }
    return vx::none();
}

py::object removeMultiSpaces(vx::Args& a) {
    py::object data = py::reinterpret_borrow<py::object>(a[1]);
    while (data.contains("  ")) data = data.attr("replace")("  ", " ");
    return data;
}

}  // namespace qvh
