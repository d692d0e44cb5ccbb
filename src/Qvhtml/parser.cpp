// HTMLTextParser: the class, its construction and the attribute stack.  The
// other method bodies are in attrs.cpp, starttag.cpp, runs.cpp and render.cpp.
#include "qvhtml.h"

// This file's own names, apart from those of the files built with it.
namespace unit_parser {

namespace {

// Returns the group of the stack that holds key: "size" gives "font", "link" gives "bind". An
// unknown key raises ValueError.
py::object mainKey(const vx::Call& c, py::handle key) {
    if (vx::html::inConst(c.g("WCfg"), key)) return py::str("config");
    if (vx::html::inConst(c.g("Fnt"), key)) return py::str("font");
    if (vx::html::inConst(c.g("Bind"), key)) return py::str("bind");
    // The key is wrapped in a tuple so that a key which is itself a tuple is formatted as one
    // argument.
    py::object msg = py::str("key %s doesn't exists").attr("__mod__")(py::make_tuple(key));
    PyErr_SetObject(PyExc_ValueError, msg.ptr());
    throw py::error_already_set();
}

// Returns the live list, not a copy, so appending or popping changes the parser's stack.
// self.stack must be set beforehand; __init__ does not create it.
py::object attrList(py::handle self, py::handle key) {
    py::object main = vx::html::call(self, "_stack_get_main_key", key);
    return self.attr("stack")[main][key];
}

py::object init(vx::Call& c, py::handle self) {
    c.g("HTMLParser").attr("__init__")(self);
    self.attr("cached_images") = py::dict();
    py::object defs = c.g("Defs");
    py::object get = c.g("get_existing_font");
    // get_existing_font falls back to "TkTextFont" when Tk cannot list its families, so that
    // failure does not stop the construction.
    self.attr("DEFAULT_TEXT_FONT_FAMILY") = get(defs.attr("DEFAULT_TEXT_FONT_FAMILY"));
    self.attr("PREFORMATTED_FONT_FAMILY") = get(defs.attr("PREFORMATTED_FONT_FAMILY"));
    // Folder that relative links resolve in; None: the working folder.
    self.attr("doc_folder") = py::none();
    return vx::none();
}

py::object stackAdd(py::handle self, py::handle tag, py::handle key, py::handle valueArg) {
    py::object lst = attrList(self, key);
    py::object value = py::reinterpret_borrow<py::object>(valueArg);
    // None means "inherit": with 14 on top of the size list, a "b" without a size pushes ("b",
    // 14). None itself can therefore not be pushed as a new value over another one.
    if (value.is_none()) value = lst[py::int_(-1)][py::int_(1)];
    lst.attr("append")(py::make_tuple(tag, value));
    return vx::none();
}

py::object stackIndex(py::handle self, py::handle tag, py::handle key) {
    py::object lst = attrList(self, key);
    // The last match, found from the end: a pop near the top costs little.
    for (Py_ssize_t i = py::len(lst) - 1; i >= 0; --i)
        if (vx::eq(lst[py::int_(i)][py::int_(0)], tag)) return py::int_(i);
    return vx::none();
}

py::object stackPop(py::handle self, py::handle tag, py::handle key) {
    py::object lst = attrList(self, key);
    py::object index = py::none();
    // The bottom entry is never popped, so a later push without a value still has something to
    // inherit.
    if (py::len(lst) > 1) index = vx::html::call(self, "_stack_index", tag, key);
    if (index.is_none()) return vx::none();
    // Pops at the found index, not at the top: for b, i, then a closing b, the entry of b goes
    // from beneath that of i, which keeps the value it was pushed with.
    return lst.attr("pop")(index)[py::int_(1)];
}

}  // namespace

VX_DEFINE(Qvhtml, HTMLTextParser) {
    using namespace vx::html;
    // The base class is read from the module's names, so the import of HTMLParser must come first.
    // Its feed method calls the handle_ methods by name, so those names are fixed.
    m.cls("HTMLTextParser", py::make_tuple(m.dict["HTMLParser"]))
        .def("__init__", init, {"self"})
        .def("_parse_attrs", parseAttrs, {"self", "attrs"})
        .def("_w_tags_add", wTagsAdd, {"self"})
        .def("_stack_get_main_key", [](vx::Call& c, py::handle /*self*/, py::handle key) { return mainKey(c, key); },
             {"self", "key"})
        .def("_stack_add", stackAdd, {"self", "tag", "key", {"value", nullptr}})
        .def("_stack_index", stackIndex, {"self", "tag", "key"})
        .def("_stack_pop", stackPop, {"self", "tag", "key"})
        .def("_parse_styles", parseStyles, {"self", "tag", "attrs"})
        .def("handle_starttag", handleStartTag, {"self", "tag", "attrs"})
        .def("handle_charref", handleCharref, {"self", "data"})
        .def("_insert_new_line", insertNewLine, {"self", {"double", false}})
        .def("_text_rstrip", textRstrip, {"self"})
        .def("_remove_last_space", removeLastSpace, {"self"})
        .def("_remove_multi_spaces", removeMultiSpaces, {"self", "data"})
        .def("handle_data", handleData, {"self", "data"})
        .def("handle_endtag", handleEndTag, {"self", "tag"})
        .def("_w_tags_apply_all", wTagsApplyAll, {"self"})
        .def("w_set_html", wSetHtml, {"self", "w", "html", "strip"})
        .make();
}

}  // namespace unit_parser
