// Shared pieces of the HTML renderer: helpers and the parser's method bodies,
// which live in several files but make one class (parser.cpp).
#pragma once
#include "../core/vexa.h"

#include <initializer_list>
#include <string>

namespace vx::html {

// True when value equals one of the member values (non-dunder class
// attributes) of the constant class cls.
bool inConst(py::handle cls, py::handle value);

// Text of a str object (tags, keys).
std::string text(py::handle s);
// s as Tk shows it: every lone surrogate replaced by U+FFFD and every NUL
// dropped (s itself when it has neither).
py::object noSurrogates(py::handle s);
bool oneOf(const std::string& s, std::initializer_list<const char*> names);
// The int of a str of decimal digits (10**9 for a longer one), or a null object.
py::object digitsValue(py::handle s);

// Tag groups of the vocabulary.
bool isHeading(const std::string& t);
bool isTextAlignTag(const std::string& t);
bool isNewLineTag(const std::string& t);
bool isStyleTag(const std::string& t);

// Calls self.<name>(args...), so a subclass can override the step.
template <typename... A>
py::object call(py::handle self, const char* name, A&&... args) {
    return self.attr(name)(std::forward<A>(args)...);
}

// The end of the Text being filled, through Tk directly (the hot calls of a
// rendering): the index of "end-1c", the text from an index to "end-1c", and
// an insertion at the insert mark.
py::str endIndex(py::handle w);
std::string tail(py::handle w, const char* from);
void put(py::handle w, py::handle s);
// Whether "end-1c" is at the start of a line, or at "1.0": asked without
// printing the index, which costs Tk the length of the line.
bool atLineStart(py::handle w);
bool isEmpty(py::handle w);

// True when the widget w is gone: destroyed, or its application with it.
bool gone(const vx::Call& c, py::handle w);
// Runs f(); a TclError raised once w is gone (its window closed while it
// ran) ends it quietly, with None.
template <typename F>
py::object whileShown(const vx::Call& c, py::handle w, F f) {
    try {
        return f();
    } catch (py::error_already_set& e) {
        if (!e.matches(c.g("tk").attr("TclError")) || !gone(c, w)) throw;
        return vx::none();
    }
}

// What one document may cost; beyond these limits it renders flattened or
// scaled down.  A parser attribute of the same name overrides a value.
struct Limit {
    int id;
    const char* name;
    Py_ssize_t value;
};
constexpr Limit MAX_DEPTH{0, "MAX_DEPTH", 256};             // open formatting elements
constexpr Limit MAX_LIST_LEVELS{1, "MAX_LIST_LEVELS", 10};  // list indentation levels
constexpr Limit MAX_TAGS{2, "MAX_TAGS", 50000};             // Text tags (runs) per document
constexpr Limit MAX_LINE_RUNS{3, "MAX_LINE_RUNS", 1000};    // runs starting on one text line
constexpr Limit MAX_FONT_SIZE{4, "MAX_FONT_SIZE", 500};     // font size
constexpr Limit IMAGE_SCALE{5, "IMAGE_SCALE", 2};           // image side / widget (or screen) side
constexpr Limit MAX_IMAGE_PIXELS{6, "MAX_IMAGE_PIXELS", Py_ssize_t{4096} * 4096};
constexpr Limit MAX_DOCUMENT_IMAGE_PIXELS{7, "MAX_DOCUMENT_IMAGE_PIXELS", Py_ssize_t{8192} * 8192};
Py_ssize_t limit(py::handle self, const Limit& l);

// Parser method bodies.
py::object parseAttrs(py::handle self, py::handle attrs);                                // _parse_attrs(attrs)
py::object parseStyles(vx::Call& c, py::handle self, py::handle tag, py::handle attrs);  // _parse_styles(tag, attrs)
py::object handleStartTag(vx::Call& c, py::handle self, py::handle tag,
                          py::handle attrs);                     // handle_starttag(tag, attrs)
py::object handleCharref(py::handle self, py::handle data);      // handle_charref(data)
py::object wTagsAdd(vx::Call& c, py::handle self);               // _w_tags_add()
py::object insertNewLine(py::handle self, py::handle double_);   // _insert_new_line(double=False)
py::object textRstrip(py::handle self);                          // _text_rstrip()
py::object removeLastSpace(py::handle self);                     // _remove_last_space()
py::object removeMultiSpaces(py::handle self, py::handle data);  // _remove_multi_spaces(data)
py::object handleData(py::handle self, py::handle data);         // handle_data(data)
py::object handleEndTag(py::handle self, py::handle tag);        // handle_endtag(tag)
py::object wTagsApplyAll(vx::Call& c, py::handle self);          // _w_tags_apply_all()
py::object wSetHtml(vx::Call& c, py::handle self, py::handle w, py::handle html,
                    py::handle strip);  // w_set_html(w, html, strip)

}  // namespace vx::html
