// The constant classes of the renderer's vocabulary and the template of the
// attribute stack.
#include "qvhtml.h"

#include <utility>
#include <vector>

namespace vx::html {

namespace {
// Matches names such as "__module__", but neither "____" (too short) nor "_1", so the "_1" member
// of TypeOrderedList still counts as a constant. Without this filter inConst would also compare
// against what type() keeps in a class, such as the module name and a __doc__ of None.
bool dunder(PyObject* k) {
    if (!PyUnicode_Check(k)) return false;
    Py_ssize_t n = PyUnicode_GET_LENGTH(k);
    auto at = [k](Py_ssize_t i) { return PyUnicode_READ_CHAR(k, i) == '_'; };
    // The length test comes first, so the reads at 0, 1, n - 2 and n - 1 stay in range even for an
    // empty key.
    return n > 4 && at(0) && at(1) && at(n - 2) && at(n - 1);
}
}  // namespace

// Exact str members are compared without running Python code; the others are
// taken (with references) before any == runs, so an __eq__ that changes the
// class cannot disturb the walk.
bool inConst(py::handle cls, py::handle value) {
    if (!PyType_Check(cls.ptr())) return false;
    // Only the class's own namespace is walked; members inherited from a base are not seen.
    PyObject* ns = reinterpret_cast<PyTypeObject*>(cls.ptr())->tp_dict;
    if (!ns) return false;
    bool plain = PyUnicode_CheckExact(value.ptr());
    std::vector<py::object> others;
    Py_ssize_t pos = 0;
    PyObject *k, *v;
    // PyDict_Next hands out borrowed references and the dict must not change during the walk, so
    // nothing in this loop may run Python code.
    while (PyDict_Next(ns, &pos, &k, &v)) {
        if (dunder(k)) continue;
        if (plain && PyUnicode_CheckExact(v)) {
            if (PyUnicode_Compare(v, value.ptr()) == 0) return true;
        } else {
            // Tuples and nested classes land here, and so does each member when value itself is
            // not an exact str.
            others.push_back(py::reinterpret_borrow<py::object>(v));
        }
    }
    for (const auto& m : others)
        if (vx::eq(m, value)) return true;
    return false;
}

// Gives the UTF-8 bytes. The pointer from PyUnicode_AsUTF8AndSize belongs to the str object, hence
// the copy; passing the length keeps an embedded NUL from cutting the text short.
std::string text(py::handle s) {
    Py_ssize_t n = 0;
    const char* p = PyUnicode_Check(s.ptr()) ? PyUnicode_AsUTF8AndSize(s.ptr(), &n) : nullptr;
    if (p) return std::string(p, static_cast<size_t>(n));
    // A failed UTF-8 conversion leaves an exception set, which has to go before the next Python
    // call.
    PyErr_Clear();
    // Lone surrogates (or no str at all): compared, never shown.
    py::object b =
        py::reinterpret_steal<py::object>(PyUnicode_AsEncodedString(vx::pyStr(s).ptr(), "utf-8", "surrogatepass"));
    if (!b) throw py::error_already_set();
    return std::string(PyBytes_AS_STRING(b.ptr()), static_cast<size_t>(PyBytes_GET_SIZE(b.ptr())));
}

py::object noSurrogates(py::handle s) {
    if (!PyUnicode_Check(s.ptr())) return py::reinterpret_borrow<py::object>(s);
    Py_ssize_t n = PyUnicode_GET_LENGTH(s.ptr());
    // PyUnicode_FindChar answers -1 for "not found" and -2 for an error, so the two are told apart
    // here.
    Py_ssize_t nul = PyUnicode_FindChar(s.ptr(), 0, 0, n, 1);
    if (nul == -2) throw py::error_already_set();
    // The conversion serves only as a test: it fails exactly when a lone surrogate is present.
    // Ordinary text leaves here as the same object, without a copy.
    if (nul < 0 && PyUnicode_AsUTF8AndSize(s.ptr(), nullptr)) return py::reinterpret_borrow<py::object>(s);
    PyErr_Clear();
    // Tk ends a text at a NUL: each is dropped alone, the rest of the run stays
    std::vector<Py_UCS4> out;
    out.reserve(static_cast<size_t>(n));
    for (Py_ssize_t i = 0; i < n; ++i) {
        Py_UCS4 ch = PyUnicode_READ_CHAR(s.ptr(), i);
        // For example, the four characters "a", NUL, "b", U+D800 become the three characters "a",
        // "b", U+FFFD. A text of NULs alone ends up empty.
        if (ch != 0) out.push_back(ch >= 0xD800 && ch <= 0xDFFF ? 0xFFFD : ch);
    }
    return vx::check(PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, out.data(), static_cast<Py_ssize_t>(out.size())));
}

// "14" gives 14, while "", "-5" and "1.5" give a null object, which callers such as cssSize test
// for before using the result.
py::object digitsValue(py::handle s) {
    if (py::len(s) == 0 || !vx::truthy(s.attr("isdecimal")())) return py::object();
    // The length is tested rather than the value, so at most nine digits are converted and every
    // converted number stays below the 10**9 returned here.
    if (py::len(s) > 9) return py::int_(1000000000);  // beyond every limit; int() refuses thousands of digits
    return vx::pyInt(s);
}

bool oneOf(const std::string& s, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (s == n) return true;
    return false;
}

// Accepts h1 to h6 only, the same names that key HEADINGS_FONT_SIZE; "hr" and "h7" fail on the
// second character.
bool isHeading(const std::string& t) { return t.size() == 2 && t[0] == 'h' && t[1] >= '1' && t[1] <= '6'; }

// This and the two tests below build on one another and mirror NEW_LINE_TAGS, TEXT_ALIGN_TAGS and
// STYLE_TAGS of the HTML class. A tag added on one side must be added on the other too, or the two
// disagree.
bool isNewLineTag(const std::string& t) { return isHeading(t) || oneOf(t, {"ul", "ol", "div", "p", "pre", "code"}); }

// "li" can be aligned but is not in the new-line group.
bool isTextAlignTag(const std::string& t) { return isNewLineTag(t) || t == "li"; }

bool isStyleTag(const std::string& t) {
    return isTextAlignTag(t) || oneOf(t, {"a", "b", "strong", "i", "em", "u", "mark", "span"});
}

}  // namespace vx::html

namespace {

using Members = std::vector<std::pair<const char*, py::object>>;

// A plain class without bases holding constants; qual is its qualified name.
py::object constClass(vx::Module& m, const char* name, const char* qual, const Members& members) {
    py::dict ns;
    // Set explicitly, because type() would otherwise take the module name from whatever Python
    // frame is running, if there is one.
    ns["__module__"] = py::str(m.name);
    // type() would use the bare name by default; this lets a nested class show as "HTML.Tag"
    // rather than "Tag".
    ns["__qualname__"] = py::str(qual);
    for (const auto& mb : members) ns[mb.first] = mb.second;
    return vx::builtin("type")(py::str(name), py::tuple(), ns);
}

py::object strs(std::initializer_list<const char*> v) {
    py::list l;
    for (const char* s : v) l.append(py::str(s));
    return py::tuple(l);
}

// The (owner, value) pair has the same shape as the entries _stack_add appends: the stack methods
// read the tag at position 0 and the value at position 1.
py::object entry(const char* owner, py::object v) { return py::make_tuple(py::str(owner), std::move(v)); }

}  // namespace

// FONT_SIZE is also the base for percentages in cssSize: "150%" becomes 150 * 14 / 100 = 21. Defs
// has to be defined before DEFAULT_STACK, which reads FONT_SIZE from it.
VX_DEFINE(Qvhtml, Defs) {
    py::dict heads;
    const char* h[] = {"h1", "h2", "h3", "h4", "h5", "h6"};
    const int sizes[] = {32, 24, 18, 16, 13, 10};
    for (int i = 0; i < 6; ++i) heads[h[i]] = py::int_(sizes[i]);
    m.bind("Defs", constClass(m, "Defs", "Defs",
                              {{"DEFAULT_TEXT_FONT_FAMILY", strs({"Segoe ui", "Calibri", "Helvetica", "TkTextFont"})},
                               {"FONT_SIZE", py::int_(14)},
                               {"PREFORMATTED_FONT_FAMILY", strs({"Courier", "DejaVu Sans Mono", "TkFixedFont"})},
                               {"HEADINGS_FONT_SIZE", heads}}));
}

// The inner classes and tag tuples are built first, since they are the values of the outer class.
// inConst on HTML itself would compare with those objects and not look inside them.
VX_DEFINE(Qvhtml, HTML) {
    auto s = [](const char* v) -> py::object { return py::str(v); };
    py::object tag = constClass(
        m, "Tag", "HTML.Tag",
        {{"BR", s("br")},   {"UL", s("ul")},     {"OL", s("ol")},         {"LI", s("li")},   {"IMG", s("img")},
         {"A", s("a")},     {"B", s("b")},       {"STRONG", s("strong")}, {"I", s("i")},     {"EM", s("em")},
         {"U", s("u")},     {"MARK", s("mark")}, {"SPAN", s("span")},     {"DIV", s("div")}, {"P", s("p")},
         {"PRE", s("pre")}, {"CODE", s("code")}, {"H1", s("h1")},         {"H2", s("h2")},   {"H3", s("h3")},
         {"H4", s("h4")},   {"H5", s("h5")},     {"H6", s("h6")}});
    py::object attrs = constClass(m, "Attrs", "HTML.Attrs",
                                  {{"STYLE", s("style")},
                                   {"HREF", s("href")},
                                   {"SRC", s("src")},
                                   {"WIDTH", s("width")},
                                   {"HEIGHT", s("height")},
                                   {"TYPE", s("type")}});
    // The member is "_1" because a Python attribute name cannot start with a digit; its value is
    // still "1", which ListTag compares with.
    py::object olTypes =
        constClass(m, "TypeOrderedList", "HTML.TypeOrderedList", {{"_1", s("1")}, {"a", s("a")}, {"A", s("A")}});
    py::object style = constClass(m, "Style", "HTML.Style",
                                  {{"COLOR", s("color")},
                                   {"BACKGROUND_COLOR", s("background-color")},
                                   {"FONT_FAMILY", s("font-family")},
                                   {"FONT_SIZE", s("font-size")},
                                   {"TEXT_ALIGN", s("text-align")},
                                   {"TEXT_DECORATION", s("text-decoration")}});
    py::object deco = constClass(m, "StyleTextDecoration", "HTML.StyleTextDecoration",
                                 {{"UNDERLINE", s("underline")}, {"LINE_THROUGH", s("line-through")}});
    py::object heading = strs({"h1", "h2", "h3", "h4", "h5", "h6"});
    py::object textAlign = vx::add(heading, strs({"ul", "ol", "li", "div", "p", "pre", "code"}));
    py::object newLine = vx::add(heading, strs({"ul", "ol", "div", "p", "pre", "code"}));
    py::object styleTags = vx::add(textAlign, strs({"a", "b", "strong", "i", "em", "u", "mark", "span"}));
    m.bind("HTML", constClass(m, "HTML", "HTML",
                              {{"Tag", tag},
                               {"Attrs", attrs},
                               {"TypeOrderedList", olTypes},
                               {"Style", style},
                               {"StyleTextDecoration", deco},
                               {"HEADING_TAGS", heading},
                               {"TEXT_ALIGN_TAGS", textAlign},
                               {"NEW_LINE_TAGS", newLine},
                               {"STYLE_TAGS", styleTags}}));
}

// _stack_get_main_key finds a key's group by searching the values of WCfg, then Fnt, then Bind. A
// value present in two of them would always resolve to the first, so they must stay distinct.
VX_DEFINE(Qvhtml, WCfg) {
    m.bind("WCfg", constClass(m, "WCfg", "WCfg",
                              {{"KEY", py::str("config")},
                               {"BACKGROUND", py::str("background")},
                               {"FOREGROUND", py::str("foreground")},
                               {"JUSTIFY", py::str("justify")},
                               {"TABS", py::str("tabs")}}));
}

VX_DEFINE(Qvhtml, Fnt) {
    m.bind("Fnt", constClass(m, "Fnt", "Fnt",
                             {{"KEY", py::str("font")},
                              {"FAMILY", py::str("family")},
                              {"SIZE", py::str("size")},
                              {"WEIGHT", py::str("weight")},
                              {"SLANT", py::str("slant")},
                              {"UNDERLINE", py::str("underline")},
                              {"OVERSTRIKE", py::str("overstrike")}}));
}

VX_DEFINE(Qvhtml, Bind) {
    m.bind("Bind", constClass(m, "Bind", "Bind",
                              {{"KEY", py::str("bind")}, {"LINK", py::str("link")}, {"IMAGE", py::str("image")}}));
}

VX_DEFINE(Qvhtml, WTag) {
    m.bind("WTag", constClass(m, "WTag", "WTag",
                              {{"START_INDEX", py::str("start_index")}, {"END_INDEX", py::str("end_index")}}));
}

// Laid out as stack[group][key], each a list whose last entry is the one in force. _stack_add and
// _stack_pop change these lists in place, so a parser needs a deep copy if the template is to stay
// as it is.
VX_DEFINE(Qvhtml, DEFAULT_STACK) {
    py::dict config, fnt, bind, stack;
    // Makes the bottom entry of a list. _stack_add copies the last value when given none, and
    // _stack_pop leaves a list of one entry alone, so this default remains underneath.
    auto one = [](py::object v) -> py::object {
        py::list l;
        l.append(entry("__DEFAULT__", std::move(v)));
        return l;
    };
    // Starts empty, as does family below: an entry must be put in before _stack_add is called
    // without a value, because that reads the last entry.
    config["background"] = py::list();
    config["foreground"] = one(py::str("black"));
    config["justify"] = one(py::str("left"));
    config["tabs"] = one(py::tuple());
    fnt["family"] = py::list();
    fnt["size"] = one(m.dict["Defs"].attr("FONT_SIZE"));
    fnt["weight"] = one(py::str("normal"));
    fnt["slant"] = one(py::str("roman"));
    fnt["underline"] = one(py::bool_(false));
    fnt["overstrike"] = one(py::bool_(false));
    bind["link"] = one(py::none());
    stack["config"] = config;
    stack["font"] = fnt;
    stack["bind"] = bind;
    m.bind("DEFAULT_STACK", stack);
}
