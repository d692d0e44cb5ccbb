// Rendering a document: w_set_html, text runs, end tags and the application
// of the recorded runs as Text tags with their link handlers.
#include "qvhtml.h"

#include <algorithm>
#include <chrono>

using namespace pybind11::literals;

namespace {

// A long page renders in slices: after about SLICE of work the event loop
// gets a turn of at most TURN (a close, a click elsewhere, a worker's
// handed-over call), as a plain Text filled in steps would give it.  Idle
// work (redrawing) waits for the end: a Text shown while it grows costs
// every later insertion more, so the page would render slower.
using Clock = std::chrono::steady_clock;
constexpr auto SLICE = std::chrono::milliseconds(40);
constexpr auto TURN = std::chrono::milliseconds(3);
constexpr Py_ssize_t CHUNK = 2048;  // characters fed at once, cut before a '<'
Clock::time_point turnDue;          // Tk's thread only

// The rendering that token began is still the parser's own: no later
// set_html took the parser over during a turn.
bool current(py::handle self, py::handle token) {
    return !token.is_none() && vx::getattr(self, "_rendering", py::none()).is(token);
}

// Gives the event loop its turn once the slice is used up.  False when the
// rendering must end: its window closed, or another document took the
// parser over meanwhile (that one owns the widget then).  During the turn
// the widget's class bindings are off (no typing, no click moving the point
// where the text goes); its options stay as they are, since configuring a
// Text lays all its lines out anew.  The bindings come back through Tcl
// before any Python code runs: a Ctrl-C that came during the turn strikes
// at the first Python code after it.
bool giveTurn(const vx::Call& c, py::handle self, py::handle w, py::handle token) {
    if (Clock::now() < turnDue) return true;
    py::object bindtags = w.attr("bindtags");
    py::object tags = bindtags();
    py::object cls = w.attr("winfo_class")();
    py::list without;
    for (auto t : tags)
        if (!vx::eq(t, cls)) without.append(t);
    bindtags(without);
    py::object tkinter = c.g("tk").attr("_tkinter");
    int kinds = 0;
    for (const char* kind : {"WINDOW_EVENTS", "FILE_EVENTS", "TIMER_EVENTS", "DONT_WAIT"})
        kinds |= py::cast<int>(tkinter.attr(kind));
    py::int_ flags(kinds);
    py::object app = w.attr("tk");
    py::object path = w.attr("_w");
    py::object tclError = c.g("tk").attr("TclError");
    auto restore = [&] {  // false when the widget is gone
        try {
            app.attr("call")("bindtags", path, tags);
            return true;
        } catch (py::error_already_set& e) {
            if (!e.matches(tclError)) throw;
            return false;
        }
    };
    py::object oneEvent = app.attr("dooneevent");
    auto end = Clock::now() + TURN;
    try {
        while (vx::truthy(oneEvent(flags)) && Clock::now() < end) {
        }
    } catch (py::error_already_set&) {  // a Ctrl-C: the widget takes typing again
        restore();
        throw;
    }
    turnDue = Clock::now() + SLICE;
    if (!restore() || vx::html::gone(c, w)) return false;
    if (!current(self, token)) return false;
    app.attr("call")(path, "mark", "set", "insert", "end");
    return true;
}

// feed in pieces cut before a '<' (so no text run is split: the parser
// makes the calls one feed would), with a turn between them.  False when
// the rendering must end.
bool feedInSlices(const vx::Call& c, py::handle self, py::handle w, py::handle html, py::handle token) {
    py::object feed = self.attr("feed");
    if (!PyUnicode_Check(html.ptr())) {
        feed(html);  // the base parser's own refusal
        return true;
    }
    Py_ssize_t n = PyUnicode_GET_LENGTH(html.ptr());
    Py_ssize_t at = 0;
    do {
        Py_ssize_t end = n;
        if (n - at > CHUNK) {
            end = PyUnicode_FindChar(html.ptr(), '<', at + CHUNK, n, 1);
            if (end == -2) throw py::error_already_set();
            if (end < 0) end = n;
        }
        if (at == 0 && end == n) {
            feed(html);
        } else {
            py::object piece = py::reinterpret_steal<py::object>(PyUnicode_Substring(html.ptr(), at, end));
            if (!piece) throw py::error_already_set();
            feed(piece);
        }
        at = end;
        if (at < n && !giveTurn(c, self, w, token)) return false;
    } while (at < n);
    return true;
}

// The innermost open element, or "".
std::string innermost(py::handle self) {
    py::object tags = self.attr("html_tags");
    return py::len(tags) ? vx::html::text(tags[py::int_(-1)]) : std::string();
}

// Looks among the innermost MAX_DEPTH open elements only.
void removeLast(py::handle self, py::handle list, py::handle tag) {
    Py_ssize_t n = py::len(list);
    Py_ssize_t stop = std::max<Py_ssize_t>(0, n - vx::html::limit(self, vx::html::MAX_DEPTH));
    for (Py_ssize_t i = n - 1; i >= stop; --i) {
        if (vx::eq(list[py::int_(i)], tag)) {
            list.attr("pop")(i);
            return;
        }
    }
}

// True (and one fewer counted) when an element of this name was opened
// flattened and is still open.
bool unflatten(py::handle self, py::handle tag) {
    py::object flat = vx::getattr(self, "_flat", py::none());
    if (flat.is_none() || !flat.contains(tag)) return false;
    py::object n = vx::sub(flat[tag], py::int_(1));
    if (vx::truthy(n))
        flat[tag] = n;
    else
        flat.attr("pop")(tag);
    return true;
}

// Tk keeps the command of every tag binding until it is deleted: those of the
// previous document go before a new one is rendered, with the bindings of
// its tags that are still there.  _link_commands holds [widget, tag names,
// command names] of the last document.
void releaseLinks(const vx::Call& c, py::handle self) {
    py::object held = vx::getattr(self, "_link_commands", py::none());
    if (held.is_none()) return;
    self.attr("_link_commands") = py::none();
    py::object w = held[py::int_(0)];
    py::object names = held[py::int_(2)];
    py::object tclError = c.g("tk").attr("TclError");
    py::object tk = w.attr("tk");
    try {
        py::object present = py::set(w.attr("tag_names")());
        for (auto tag : held[py::int_(1)]) {
            if (!present.contains(tag)) continue;
            for (const char* seq : {"<Button-1>", "<Leave>", "<Enter>"})
                tk.attr("call")(w.attr("_w"), "tag", "bind", tag, seq, "");
        }
    } catch (py::error_already_set& e) {
        if (!e.matches(tclError)) throw;  // the widget is gone, and its tags with it
    }
    for (auto name : names) {
        try {
            tk.attr("deletecommand")(name);
        } catch (py::error_already_set& e) {
            if (!e.matches(tclError)) throw;  // deleted with its widget
        }
    }
    // tkinter's own list of the widget's commands, without those deleted.
    py::object own = vx::getattr(w, "_tclCommands", py::none());
    if (PyList_Check(own.ptr()) && py::len(names)) {
        py::set gone(names);
        py::list keep;
        for (auto c : own)
            if (!gone.contains(c)) keep.append(c);
        w.attr("_tclCommands") = keep;
    }
}

}  // namespace

namespace vx::html {

py::object handleData(py::handle self, py::handle dataArg) {
    py::object data = noSurrogates(dataArg);  // shown as U+FFFD, never an encoding error
    py::object w = self.attr("_w");
    std::string inner = innermost(self);
    if (!vx::truthy(self.attr("strip")) || inner == "pre" || inner == "code") {
        put(w, data);
        return vx::none();
    }
    if (!vx::truthy(data.attr("strip")())) return vx::none();
    if (atLineStart(w) || tail(w, "end-2c") == " ") data = data.attr("lstrip")();
    data = data.attr("replace")("\n", " ").attr("replace")("\t", " ");
    data = call(self, "_remove_multi_spaces", vx::add(data, py::str(" ")));
    if (inner == "ul" || inner == "ol") {
        std::string tabs;
        Py_ssize_t levels = std::min<Py_ssize_t>(py::len(self.attr("list_tags")), limit(self, MAX_LIST_LEVELS));
        for (Py_ssize_t i = levels; i > 0; --i) tabs += "\t\t";
        put(w, py::str(tabs));
    }
    put(w, data);
    return vx::none();
}

py::object handleEndTag(py::handle self, py::handle tagArg) {
    py::object tagObj = tagArg.attr("lower")();
    std::string tag = text(tagObj);
    try {
        removeLast(self, self.attr("html_tags"), tagObj);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_Exception)) throw;
    }
    if (isStyleTag(tag) && unflatten(self, tagObj)) {
        // its start tag was too deep and pushed nothing
    } else if (isStyleTag(tag)) {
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

py::object wTagsApplyAll(vx::Call& c, py::handle self) {
    if (vx::truthy(self.attr("strip"))) call(self, "_text_rstrip");
    py::object tags = self.attr("_w_tags");
    py::object next = c.g("tk").attr("END");
    for (auto key : vx::builtin("reversed")(tags)) {
        py::object rec = tags[key];
        rec["start_index"] = key;
        rec["end_index"] = next;
        next = py::reinterpret_borrow<py::object>(key);
    }
    py::list slots;
    self.attr("hlink_slots") = slots;
    py::object w = self.attr("_w");
    py::list linked, commands;
    self.attr("_link_commands") = py::make_tuple(w, linked, commands);
    py::object Font = c.g("font").attr("Font");
    py::object HLinkSlot = c.g("HLinkSlot");
    py::object folder = self.attr("doc_folder");
    if (folder.is_none()) folder = c.g("os").attr("getcwd")();
    py::object token = vx::getattr(self, "_rendering", py::none());  // None outside a rendering
    size_t applied = 0;
    // Runs with equal font fields share one font: Tk loads each new font anew.
    py::dict fonts;
    for (auto item : tags.attr("items")()) {
        if (++applied % 32 == 0 && !token.is_none() && !giveTurn(c, self, w, token)) return vx::none();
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
            linked.append(name);
            commands.append(w.attr("tag_bind")(name, "<Button-1>", slot.attr("call")));
            commands.append(w.attr("tag_bind")(name, "<Leave>", slot.attr("leave")));
            commands.append(w.attr("tag_bind")(name, "<Enter>", slot.attr("enter")));
        }
    }
    return vx::none();
}

// Each document starts from a reset parser and closes it at the end, so an
// unfinished tag never leaks into the next document and trailing text renders.
// A long one renders in slices with turns of the event loop between them; it
// ends quietly where its window closed or another document took its place.
py::object wSetHtml(vx::Call& c, py::handle self, py::handle w, py::handle html, py::handle strip) {
    releaseLinks(c, self);
    self.attr("_w") = w;
    py::object stack = c.g("deepcopy")(c.g("DEFAULT_STACK"));
    self.attr("stack") = stack;
    stack["config"]["background"].attr("append")(py::make_tuple("__DEFAULT__", w.attr("cget")("background")));
    stack["font"]["family"].attr("append")(py::make_tuple("__DEFAULT__", self.attr("DEFAULT_TEXT_FONT_FAMILY")));
    self.attr("_w_tags") = c.g("OrderedDict")();
    self.attr("html_tags") = py::list();
    self.attr("images") = py::list();
    self.attr("list_tags") = py::list();
    self.attr("strip") = strip;
    self.attr("_font_families") = py::none();
    self.attr("_known_colours") = py::none();
    self.attr("_flat") = py::dict();
    self.attr("_image_pixels") = py::int_(0);
    self.attr("_shown_images") = py::dict();
    self.attr("_run_line") = py::none();
    self.attr("_line_runs") = py::int_(0);
    self.attr("_capped_line") = py::none();
    call(self, "_w_tags_add");
    call(self, "reset");
    py::object token = vx::builtin("object")();
    self.attr("_rendering") = token;
    turnDue = Clock::now() + SLICE;
    try {
        if (!feedInSlices(c, self, w, html, token)) {
            if (current(self, token)) self.attr("_rendering") = py::none();  // its window closed
            return vx::none();
        }
        call(self, "close");
        call(self, "_w_tags_apply_all");
    } catch (py::error_already_set&) {
        if (current(self, token)) self.attr("_rendering") = py::none();
        throw;
    }
    if (!current(self, token)) return vx::none();  // another document took the parser over
    self.attr("_rendering") = py::none();
    py::delattr(self, "_w");
    return vx::none();
}

}  // namespace vx::html
