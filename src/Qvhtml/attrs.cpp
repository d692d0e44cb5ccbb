// _parse_attrs and _parse_styles: the attributes and inline CSS of a start tag,
// and the formatting it pushes on the attribute stack.
#include "qvhtml.h"

namespace {

bool catchable(py::error_already_set& e) { return e.matches(PyExc_Exception); }

// Font family from a CSS font-family list: the first candidate Tk lists (in
// any letter case), else the parser's default family.  The lower-cased
// family list is fetched once per document.
py::object chooseFamily(py::handle self, const vx::Call& c, py::handle value) {
    py::object families;
    if (vx::hasattr(self, "_font_families")) families = self.attr("_font_families");
    if (!families || families.is_none()) {
        py::list lowered;
        for (auto f : c.g("font").attr("families")()) lowered.append(f.attr("lower")());
        families = py::set(lowered);
        self.attr("_font_families") = families;
    }
    for (auto cand : value.attr("split")(",")) {
        py::object c = cand.attr("strip")();
        if (families.contains(c)) return c;
    }
    return self.attr("DEFAULT_TEXT_FONT_FAMILY");
}

py::object cssSize(const vx::Call& c, py::handle value) {
    py::object base = c.g("Defs").attr("FONT_SIZE");
    py::object v = py::reinterpret_borrow<py::object>(value);
    auto number = [&](Py_ssize_t unit) -> py::object { return vx::html::digitsValue(v[py::slice(0, -unit, 1)]); };
    if (vx::truthy(v.attr("endswith")("px"))) {
        if (py::object n = number(2)) return n;
    } else if (vx::truthy(v.attr("endswith")("%"))) {
        if (py::object p = number(1)) return vx::pyInt(vx::div(vx::mul(p, base), py::int_(100)));
    }
    return base;
}

// Sizes above MAX_FONT_SIZE are cut to it: X cannot draw the glyphs of a huge font.
py::object parseSize(const vx::Call& c, py::handle self, py::handle value) {
    py::object size = cssSize(c, value);
    py::int_ most(vx::html::limit(self, vx::html::MAX_FONT_SIZE));
    return PyObject_RichCompareBool(size.ptr(), most.ptr(), Py_GT) == 1 ? py::object(most) : size;
}

// A colour Tk can show, or a null object (dropped).  Answers are kept for the
// document, since asking Tk costs a round trip to the display.
py::object knownColour(py::handle self, const vx::Call& c, py::handle value) {
    py::object known;
    if (vx::hasattr(self, "_known_colours")) known = self.attr("_known_colours");
    if (!known || known.is_none()) {
        known = py::dict();
        self.attr("_known_colours") = known;
    }
    py::object ok = known.attr("get")(value);
    if (ok.is_none()) {
        py::object w = vx::hasattr(self, "_w") ? py::object(self.attr("_w"))
                                               : c.g("tk").attr("_get_default_root")("check a colour");
        try {
            w.attr("winfo_rgb")(value);
            ok = py::bool_(true);
        } catch (py::error_already_set& e) {
            if (!catchable(e)) throw;
            ok = py::bool_(false);
        }
        known[value] = ok;
    }
    return vx::truthy(ok) ? py::reinterpret_borrow<py::object>(value) : py::object();
}

}  // namespace

namespace vx::html {

py::object parseAttrs(py::handle /*self*/, py::handle attrs) {
    py::dict style;
    py::dict d;
    d["style"] = style;
    for (const char* k : {"href", "src", "width", "height", "type"}) d[k] = py::none();
    for (auto item : attrs) {
        py::tuple pair(py::reinterpret_borrow<py::object>(item));
        if (py::len(pair) != 2) {
            PyErr_Format(PyExc_ValueError, "expected 2 values to unpack (got %zd)", py::len(pair));
            throw py::error_already_set();
        }
        py::object name = pair[0].attr("lower")();
        py::object value = pair[1];
        std::string n = text(name);
        if (n == "style") {
            if (value.is_none()) continue;  // a bare style attribute: an empty style
            for (auto piece : value.attr("split")(";")) {
                try {
                    py::object parts = piece.attr("split")(":");
                    py::object prop = parts[py::int_(0)].attr("strip")().attr("lower")();
                    py::object val = parts[py::int_(1)].attr("strip")().attr("lower")();
                    style[prop] = val;
                } catch (py::error_already_set& e) {
                    if (!catchable(e)) throw;
                }
            }
        } else if (oneOf(n, {"href", "src", "width", "height", "type"})) {
            d[name] = value;
        }
    }
    return std::move(d);
}

py::object parseStyles(vx::Call& c, py::handle self, py::handle tagArg, py::handle attrsArg) {
    py::object tagObj = py::reinterpret_borrow<py::object>(tagArg);
    std::string tag = text(tagObj);
    py::object attrs = py::reinterpret_borrow<py::object>(attrsArg);
    py::dict style = attrs["style"];
    py::object href = attrs["href"];
    bool hasHref = PyUnicode_Check(href.ptr()) && py::len(href) > 0;
    py::object add = self.attr("_stack_add");
    auto push = [&](const char* key, py::object v = py::none()) { add(tagObj, key, v); };
    auto styled = [&](const char* prop) -> py::object {
        return style.contains(prop) ? py::object(style[prop]) : py::object();
    };

    // 1. foreground; 2. background (colours Tk does not know are dropped)
    py::object colour = styled("color");
    if (colour) colour = knownColour(self, c, colour);
    if (colour)
        push("foreground", colour);
    else if (tag == "a" && hasHref)
        push("foreground", py::str("blue"));
    else
        push("foreground");

    py::object bg = styled("background-color");
    if (bg) bg = knownColour(self, c, bg);
    if (bg)
        push("background", bg);
    else if (tag == "mark")
        push("background", py::str("yellow"));
    else
        push("background");

    // 3. family
    if (py::object fam = styled("font-family"))
        push("family", chooseFamily(self, c, fam));
    else if (tag == "pre" || tag == "code")
        push("family", self.attr("PREFORMATTED_FONT_FAMILY"));
    else
        push("family");

    // 4. size
    if (py::object size = styled("font-size"))
        push("size", parseSize(c, self, size));
    else if (tag.size() == 2 && tag[0] == 'h')
        push("size", c.g("Defs").attr("HEADINGS_FONT_SIZE")[tagObj]);
    else
        push("size");

    // 5. justify: left, right or center on a block tag
    py::object align = styled("text-align");
    if (align && isTextAlignTag(tag) && oneOf(text(align), {"left", "right", "center"}))
        push("justify", align);
    else
        push("justify");

    // 6, 7. underline, overstrike
    py::object u, o;
    if (py::object deco = styled("text-decoration")) {
        if (tag == "strong")
            u = o = py::bool_(false);
        else if (deco.contains("underline"))
            u = py::bool_(true), o = py::bool_(false);
        else if (deco.contains("line-through"))
            u = py::bool_(false), o = py::bool_(true);
    } else if ((tag == "a" && hasHref) || tag == "u") {
        u = py::bool_(true), o = py::bool_(false);
    }
    if (u)
        push("underline", u), push("overstrike", o);
    else
        push("underline"), push("overstrike");
    return vx::none();
}

}  // namespace vx::html
