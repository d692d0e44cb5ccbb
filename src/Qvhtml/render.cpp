// Rendering a document: w_set_html, text runs, end tags and the application
// of the recorded runs as Text tags with their link handlers.
#include "qvhtml.h"

using namespace pybind11::literals;

namespace {

// The innermost open element, or "".
std::string innermost(py::handle self) {
    py::object tags = self.attr("html_tags");
    return py::len(tags) ? qvh::text(tags[py::int_(-1)]) : std::string();
}

void removeLast(py::handle list, py::handle tag) {
    Py_ssize_t n = py::len(list);
    for (Py_ssize_t i = n - 1; i >= 0; --i) {
        if (vx::eq(list[py::int_(i)], tag)) {
            list.attr("pop")(i);
            return;
        }
    }
}

}  // namespace

namespace qvh {

py::object handleData(vx::Args& a) {
    py::handle self = a[0];
    py::object data = py::reinterpret_borrow<py::object>(a[1]);
    py::object w = self.attr("_w");
    std::string inner = innermost(self);
    if (!vx::truthy(self.attr("strip")) || inner == "pre" || inner == "code") {
        put(w, data);
        return vx::none();
    }
    if (!vx::truthy(data.attr("strip")())) return vx::none();
    std::string end = text(endIndex(w));
    if ((end.size() >= 2 && end.compare(end.size() - 2, 2, ".0") == 0) || tail(w, "end-2c") == " ")
        data = data.attr("lstrip")();
    data = data.attr("replace")("\n", " ").attr("replace")("\t", " ");
    data = call(self, "_remove_multi_spaces", vx::add(data, py::str(" ")));
    if (inner == "ul" || inner == "ol") {
        std::string tabs;
        for (Py_ssize_t i = py::len(self.attr("list_tags")); i > 0; --i) tabs += "\t\t";
        put(w, py::str(tabs));
    }
    put(w, data);
    return vx::none();
}

py::object handleEndTag(vx::Args& a) {
    py::handle self = a[0];
    py::object tagObj = a[1].attr("lower")();
    std::string tag = text(tagObj);
    try {
        removeLast(self.attr("html_tags"), tagObj);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_Exception)) throw;
    }
    if (isStyleTag(tag)) {
        py::object pop = self.attr("_stack_pop");
        for (const char* key : {"foreground", "background", "justify", "family", "size", "underline", "overstrike"})
            pop(tagObj, key);
        if (tag == "b" || tag == "strong" || isHeading(tag)) {
            pop(tagObj, "weight");
        } else if (tag == "i" || tag == "em") {
            pop(tagObj, "slant");
        } else if (tag == "a") {
            pop(tagObj, "link");
        } else if (tag == "ol" || tag == "ul") {
            py::object lists = self.attr("list_tags");
            if (py::len(lists)) lists.attr("pop")();
            pop(tagObj, "tabs");
        }
    }
    bool breaks = isNewLineTag(tag) && vx::truthy(self.attr("strip"));
    if (breaks) call(self, "_insert_new_line");
    call(self, "_w_tags_add");
    if (breaks) {
        if (!oneOf(tag, {"div", "ul", "ol"}) || py::len(self.attr("list_tags")) == 0)
            call(self, "_insert_new_line", true);
    }
    return vx::none();
}

py::object wTagsApplyAll(vx::Args& a) {
    py::handle self = a[0];
    if (vx::truthy(self.attr("strip"))) call(self, "_text_rstrip");
    py::object tags = self.attr("_w_tags");
    py::object next = a.g("tk").attr("END");
    for (auto key : vx::builtin("reversed")(tags)) {
        py::object rec = tags[key];
        rec["start_index"] = key;
        rec["end_index"] = next;
        next = py::reinterpret_borrow<py::object>(key);
    }
    py::list slots;
    self.attr("hlink_slots") = slots;
    py::object w = self.attr("_w");
    py::object Font = a.g("font").attr("Font");
    py::object HLinkSlot = a.g("HLinkSlot");
    py::object folder = self.attr("doc_folder");
    if (folder.is_none()) folder = a.g("os").attr("getcwd")();
    // Runs with equal font fields share one font: Tk loads each new font anew.
    py::dict fonts;
    for (auto item : tags.attr("items")()) {
        py::object name = item[py::int_(0)], rec = item[py::int_(1)];
        py::object fields = rec["font"];
        py::object key = py::tuple(fields.attr("values")());
        py::object f = fonts.attr("get")(key);
        if (f.is_none()) {
            f = Font(**fields);
            fonts[key] = f;
        }
        // Configured before it covers any text, a tag costs Tk no redisplay search.
        w.attr("tag_config")(name, "font"_a = f, **rec["config"]);
        w.attr("tag_add")(name, rec["start_index"], rec["end_index"]);
        py::object link = rec["bind"]["link"];
        if (vx::truthy(link)) {
            py::object slot = HLinkSlot(w, name, link);
            slot.attr("folder") = folder;
            slots.append(slot);
            w.attr("tag_bind")(name, "<Button-1>", slot.attr("call"));
            w.attr("tag_bind")(name, "<Leave>", slot.attr("leave"));
            w.attr("tag_bind")(name, "<Enter>", slot.attr("enter"));
        }
    }
    return vx::none();
}

// Each document starts from a reset parser and closes it at the end, so an
// unfinished tag never leaks into the next document and trailing text renders.
py::object wSetHtml(vx::Args& a) {
    py::handle self = a[0];
    py::handle w = a[1];
    self.attr("_w") = w;
    py::object stack = a.g("deepcopy")(a.g("DEFAULT_STACK"));
    self.attr("stack") = stack;
    stack["config"]["background"].attr("append")(py::make_tuple("__DEFAULT__", w.attr("cget")("background")));
    stack["font"]["family"].attr("append")(py::make_tuple("__DEFAULT__", self.attr("DEFAULT_TEXT_FONT_FAMILY")));
    self.attr("_w_tags") = a.g("OrderedDict")();
    self.attr("html_tags") = py::list();
    self.attr("images") = py::list();
    self.attr("list_tags") = py::list();
    self.attr("strip") = a[3];
    self.attr("_font_families") = py::none();
    self.attr("_known_colours") = py::none();
    call(self, "_w_tags_add");
    call(self, "reset");
    call(self, "feed", a[2]);
    call(self, "close");
    call(self, "_w_tags_apply_all");
    py::delattr(self, "_w");
    return vx::none();
}

}  // namespace qvh
