// colorText(widget): tags keywords, strings and comments of the Python text in
// a Tk Text, now and after every change (its <<Modified>> event calls recolor).
//
// Ranges are Tk indices "line.column"; a column counts UTF-16 units, as Tk 8.6
// counts a character outside the basic plane as two.
#include <set>
#include <string>
#include <vector>

#include "../core/vexa.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_colorText {

namespace {

struct Tag {
    const char* name;
    const char* colour;
};
const Tag kKeyword{"qvKeyword", "#ff7700"};
const Tag kString{"qvString", "#00aa00"};
const Tag kComment{"qvComment", "#dd0000"};

struct Pos {
    long line = 1, col = 0;
};

// A scan over UTF-8 text, one code point at a time, tracking the Tk index.
class Scanner {
  public:
    explicit Scanner(const std::string& s) : s_(s) {}
    bool done() const { return i_ >= s_.size(); }
    Pos pos() const { return p_; }
    // The code point at the cursor (0 at the end), and the one after it.
    char32_t peek(size_t ahead = 0) const {
        size_t j = i_;
        for (size_t k = 0; k < ahead && j < s_.size(); ++k) j += width(j);
        return j < s_.size() ? decode(j) : 0;
    }
    void next() {
        if (done()) return;
        char32_t cp = decode(i_);
        i_ += width(i_);
        if (cp == '\n') {
            ++p_.line;
            p_.col = 0;
        } else {
            p_.col += cp >= 0x10000 ? 2 : 1;
        }
    }

  private:
    size_t width(size_t j) const {
        unsigned char b = static_cast<unsigned char>(s_[j]);
        size_t w = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        return j + w <= s_.size() ? w : s_.size() - j;
    }
    char32_t decode(size_t j) const {
        unsigned char b = static_cast<unsigned char>(s_[j]);
        size_t w = width(j);
        if (w == 1) return b;
        char32_t cp = b & (0xFF >> (w + 1));
        for (size_t k = 1; k < w; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s_[j + k]) & 0x3F);
        return cp;
    }
    const std::string& s_;
    size_t i_ = 0;
    Pos p_;
};

bool identStart(char32_t c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80; }
bool identChar(char32_t c) { return identStart(c) || (c >= '0' && c <= '9'); }
bool isPrefix(const std::string& w) {
    static const std::set<std::string> kPrefixes = {"r", "u", "b", "f", "br", "rb", "fr", "rf"};
    std::string low;
    for (char ch : w) low += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
    return kPrefixes.count(low) > 0;
}

std::string index(const Pos& p) { return std::to_string(p.line) + "." + std::to_string(p.col); }

struct Ranges {
    py::list keyword, string, comment;
    static void add(py::list& l, const Pos& a, const Pos& b) {
        l.append(index(a));
        l.append(index(b));
    }
};

// A string from its opening quote (the cursor) to its end: a triple-quoted one
// may span lines, a single-quoted one ends at its line's end at the latest.
void scanString(Scanner& sc) {
    char32_t q = sc.peek();
    bool triple = sc.peek(1) == q && sc.peek(2) == q;
    for (int k = 0; k < (triple ? 3 : 1); ++k) sc.next();
    while (!sc.done()) {
        char32_t c = sc.peek();
        if (c == '\\') {
            sc.next();
            sc.next();
            continue;
        }
        if (!triple && c == '\n') return;
        if (c == q && (!triple || (sc.peek(1) == q && sc.peek(2) == q))) {
            for (int k = 0; k < (triple ? 3 : 1); ++k) sc.next();
            return;
        }
        sc.next();
    }
}

void scan(const std::string& text, const std::set<std::string>& keywords, Ranges& out) {
    Scanner sc(text);
    while (!sc.done()) {
        char32_t c = sc.peek();
        Pos start = sc.pos();
        if (c == '#') {
            while (!sc.done() && sc.peek() != '\n') sc.next();
            Ranges::add(out.comment, start, sc.pos());
        } else if (c == '\'' || c == '"') {
            scanString(sc);
            Ranges::add(out.string, start, sc.pos());
        } else if (identStart(c)) {
            std::string word;
            while (identChar(sc.peek())) {
                char32_t w = sc.peek();
                word += w < 0x80 ? static_cast<char>(w) : '\x80';
                sc.next();
            }
            char32_t after = sc.peek();
            if ((after == '\'' || after == '"') && isPrefix(word)) {
                scanString(sc);
                Ranges::add(out.string, start, sc.pos());
            } else if (keywords.count(word)) {
                Ranges::add(out.keyword, start, sc.pos());
            }
        } else if (c >= '0' && c <= '9') {
            while (identChar(sc.peek())) sc.next();  // a number never holds a keyword
        } else {
            sc.next();
        }
    }
}

void paint(vx::Call& c, handle widget) {
    std::set<std::string> keywords;
    for (handle k : c.g("keyword").attr("kwlist")) keywords.insert(py::str(k));
    // surrogatepass: a lone surrogate Tk hands over counts as one unit
    py::object raw = widget.attr("get")("1.0", "end-1c").attr("encode")("utf-8", "surrogatepass");
    std::string text = py::reinterpret_borrow<py::bytes>(raw);
    Ranges r;
    scan(text, keywords, r);
    py::object tagRemove = widget.attr("tag_remove"), tagAdd = widget.attr("tag_add");
    for (const auto& [tag, ranges] :
         {std::pair<const Tag&, py::list&>{kKeyword, r.keyword}, std::pair<const Tag&, py::list&>{kString, r.string},
          std::pair<const Tag&, py::list&>{kComment, r.comment}}) {
        tagRemove(tag.name, "1.0", "end");
        if (py::len(ranges)) tagAdd(tag.name, *ranges);
    }
}

void colorText(vx::Call& c, handle widget) {
    for (const Tag& t : {kKeyword, kString, kComment}) widget.attr("tag_configure")(t.name, "foreground"_a = t.colour);
    widget.attr("bind")("<<Modified>>", c.g("recolor"), "+");
    paint(c, widget);
    widget.attr("edit_modified")(false);
}

// The text changed: colour it again and rearm the event.
void recolor(vx::Call& c, handle event) {
    py::object widget = event.attr("widget");
    if (!vx::truthy(widget.attr("edit_modified")())) return;
    paint(c, widget);
    widget.attr("edit_modified")(false);
}

}  // namespace

VX_DEFINE(qvColorWin, colorText) { m.def("colorText", colorText, {"widget"}); }
VX_DEFINE(qvColorWin, recolor) { m.def("recolor", recolor, {"event"}); }

}  // namespace unit_colorText
