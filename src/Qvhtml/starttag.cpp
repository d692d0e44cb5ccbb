// handle_starttag and handle_charref: formatting pushed by start tags, list
// items, images and line breaks.
#include "qvhtml.h"

using namespace pybind11::literals;

namespace {

// Tab stops for a list nesting depth: 30k right, 30k+5 left, k = 1..depth.
py::object tabStops(vx::Args& a, Py_ssize_t depth) {
    py::object tk = a.g("tk");
    py::list tabs;
    for (Py_ssize_t k = 1; k <= depth; ++k) {
        tabs.append(py::int_(30 * k));
        tabs.append(tk.attr("RIGHT"));
        tabs.append(py::int_(30 * k + 5));
        tabs.append(tk.attr("LEFT"));
    }
    return std::move(tabs);
}

void listItem(py::handle self, py::handle tag) {
    py::object lists = self.attr("list_tags");
    Py_ssize_t level = py::len(lists);
    if (level == 0) return;
    py::object inner = lists[py::int_(-1)];
    inner.attr("add")();
    if (vx::truthy(self.attr("strip"))) qvh::call(self, "_insert_new_line");
    py::object marker = inner.attr("line_index")();
    std::string lead = "\t";
    for (Py_ssize_t i = 1; i < level; ++i) lead += "\t\t";
    py::object prefix = vx::add(vx::add(py::str(lead), marker),
                                py::str(vx::truthy(inner.attr("ordered")) ? ".\t" : "\t"));
    qvh::call(self, "_stack_add", tag, "underline", false);
    qvh::call(self, "_stack_add", tag, "overstrike", false);
    qvh::call(self, "_w_tags_add");
    self.attr("_w").attr("insert")("insert", prefix);
    qvh::call(self, "_stack_pop", tag, "underline");
    qvh::call(self, "_stack_pop", tag, "overstrike");
}

// A whole number written as decimal digits, or a null object.
py::object digitsValue(py::handle v) {
    py::str s = vx::pyStr(v);
    if (py::len(s) == 0 || !vx::truthy(s.attr("isdecimal")())) return py::object();
    return vx::pyInt(s);
}

// An image source must be a regular file Pillow can decode; otherwise the
// image is skipped.
void image(vx::Args& a, py::handle self, py::handle attrs) {
    py::object src = attrs["src"];
    py::object cache = self.attr("cached_images");
    py::object deepcopy = a.g("deepcopy");
    py::object img;
    if (cache.contains(src)) {
        img = deepcopy(cache[src]);
    } else {
        if (!vx::truthy(a.g("os").attr("path").attr("isfile")(src))) return;
        try {
            img = a.g("Image").attr("open")(src);
            img.attr("load")();
        } catch (py::error_already_set& e) {
            if (!e.matches(PyExc_Exception)) throw;
            return;
        }
        cache[src] = deepcopy(img);
    }
    py::tuple size = img.attr("size");
    py::object w = size[0], h = size[1];
    py::object gw = digitsValue(attrs["width"]), gh = digitsValue(attrs["height"]);
    if (gw || gh) {
        if (gw) w = gw;
        if (gh) h = gh;
        if (!vx::truthy(w) || !vx::truthy(h)) return;  // nothing to show
        img = img.attr("resize")(py::make_tuple(w, h), a.g("Image").attr("LANCZOS"));
    }
    py::object images = self.attr("images");
    images.attr("append")(a.g("ImageTk").attr("PhotoImage")(img));
    self.attr("_w").attr("image_create")("insert", "image"_a = images[py::int_(-1)]);
}

}  // namespace

namespace qvh {

py::object handleStartTag(vx::Args& a) {
    py::handle self = a[0];
    py::object tagObj = a[1].attr("lower")();
    std::string tag = text(tagObj);
    py::object attrs = call(self, "_parse_attrs", a[2]);
    if (isStyleTag(tag)) {
        call(self, "_parse_styles", tagObj, attrs);
        if (tag == "b" || tag == "strong" || isHeading(tag)) {
            call(self, "_stack_add", tagObj, "weight", "bold");
        } else if (tag == "i" || tag == "em") {
            call(self, "_stack_add", tagObj, "slant", "italic");
        } else if (tag == "a") {
            call(self, "_stack_add", tagObj, "link", attrs["href"]);
        } else if (tag == "ol" || tag == "ul") {
            py::object lists = self.attr("list_tags");
            if (tag == "ol") {
                py::object type = attrs["type"];
                py::object kind = inConst(a.g("HTML").attr("TypeOrderedList"), type) ? type : py::str("1");
                lists.attr("append")(a.g("ListTag")(true, kind));
            } else {
                lists.attr("append")(a.g("ListTag")(false));
            }
            call(self, "_stack_add", tagObj, "tabs", tabStops(a, py::len(lists)));
        } else if (tag == "li") {
            listItem(self, tagObj);
        }
    } else if (tag == "img") {
        py::object src = attrs["src"];
        if (!src.is_none() && vx::truthy(src)) image(a, self, attrs);
    }
    if (vx::truthy(self.attr("strip"))) {
        if (tag == "br") call(self, "_insert_new_line");
        else self.attr("html_tags").attr("append")(tagObj);
        if (isNewLineTag(tag) && text(endIndex(self.attr("_w"))) != "1.0") {
            if (tag == "div") call(self, "_insert_new_line");
            else if (tag == "ul" || tag == "ol")
                call(self, "_insert_new_line", py::len(self.attr("list_tags")) == 1);
            else call(self, "_insert_new_line", true);
        }
    }
    call(self, "_w_tags_add");
    return vx::none();
}

py::object handleCharref(vx::Args& a) {
    try {
        py::object ch = vx::builtin("chr")(vx::builtin("int")(a[1]));
        a[0].attr("_w").attr("insert")("insert", ch);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_Exception)) throw;
    }
    return vx::none();
}

}  // namespace qvh
