// The HTML text widgets: _ScrolledText (a Text inside a Frame that stands in
// for it towards the geometry managers), HTMLScrolledText, HTMLText, HTMLLabel.
#include "qvhtml.h"

using namespace pybind11::literals;

namespace {

// Builds four Tk text classes, each derived from the one before, that show HTML in a text area
// held by a frame. The HTML constructor makes text and frame, calls _w_init for option defaults,
// creates the parser and then renders any html keyword through set_html; HTMLLabel changes those
// two steps. Rendering and height fitting run inside whileShown because the window can close in
// between, and gone tells whether a widget still exists.
py::object names(py::handle cls) { return py::set(vx::builtin("vars")(cls)); }

py::object scrolledInit(vx::Call& c, py::handle self, py::handle master, py::handle kw) {
    py::object tk = c.g("tk");
    py::object frame = tk.attr("Frame")(master);
    self.attr("frame") = frame;
    tk.attr("Text").attr("__init__")(self, frame, **py::reinterpret_borrow<py::dict>(kw));
    // Still the text's own pack, which fills the frame with it. After the loop below, pack on self
    // places the frame instead, so this call has to come first.
    self.attr("pack")("fill"_a = tk.attr("BOTH"), "expand"_a = true);
    py::object geometry = names(tk.attr("Pack"));
    geometry.attr("update")(names(tk.attr("Grid")), names(tk.attr("Place")));
    py::object own = names(tk.attr("Text"));
    for (auto n : geometry.attr("difference")(own)) {
        std::string s = vx::html::text(n);
        // Pack, Grid and Place also offer config and configure as placement calls; forwarding them
        // would send option changes meant for the text to the frame.
        if (s.empty() || s[0] == '_' || s == "config" || s == "configure") continue;
        py::setattr(self, n, frame.attr(n));
    }
    return vx::none();
}

bool onWindows(const vx::Call& c) { return vx::truthy(c.g("sys").attr("platform").attr("startswith")("win")); }

// Sets option to value unless the constructor's keywords hold that very key.
void optionDefault(py::handle self, py::handle kwargs, const char* option, py::object value) {
    if (py::reinterpret_borrow<py::dict>(kwargs).contains(option)) return;
    py::dict kw;
    kw[option] = value;
    self.attr("config")(**kw);
}

py::object scrolledHtmlInit(vx::Call& c, py::handle self, py::handle args, py::handle kwargsArg) {
    py::dict kwargs = py::reinterpret_borrow<py::dict>(kwargsArg);
    py::object html = py::none();
    // Taken out of the dict first, because Tk's Text has no html option and would refuse it.
    if (kwargs.contains("html")) html = kwargs.attr("pop")("html");
    c.g("_ScrolledText").attr("__init__")(self, *py::reinterpret_borrow<py::tuple>(args), **kwargs);
    // Needs the built widget, as it calls config; it runs before html_parser exists, so an
    // override must not render.
    vx::html::call(self, "_w_init", kwargs);
    self.attr("html_parser") = c.g("HTMLTextParser")();
    if (PyUnicode_Check(html.ptr())) vx::html::call(self, "set_html", html);
    return vx::none();
}

py::object scrolledHtmlWInit(vx::Call& c, py::handle self, py::handle kwargs) {
    optionDefault(self, kwargs, "wrap", py::str("word"));
    optionDefault(self, kwargs, "background", py::str(onWindows(c) ? "SystemWindow" : "white"));
    return vx::none();
}

// The update lets the user close the window: then it ends quietly.
py::object fitHeight(vx::Call& c, py::handle self) {
    return vx::html::whileShown(c, self, [&] {
        for (int h = 1; h <= 3; ++h) {
            self.attr("config")("height"_a = h);
            self.attr("master").attr("update")();
            // yview gives the shown part as (top, bottom) fractions; a bottom of 1.0 means the
            // last line is visible at this height.
            if (py::cast<double>(self.attr("yview")()[py::int_(1)]) >= 1.0) return vx::none();
        }
        py::object f = self.attr("yview")()[py::int_(1)];
        // With three lines showing the fraction f, the whole takes about 3/f lines; adding 0.5
        // before cutting to an int rounds. For f = 0.4 that is 7.5 + 0.5 = 8 lines.
        self.attr("config")("height"_a = vx::pyInt(vx::add(py::float_(0.5), vx::div(py::int_(3), f))));
        return vx::none();
    });
}

// A rendering whose widget is gone (its window closed) stops quietly.
py::object setHtml(vx::Call& c, py::handle self, py::handle html, py::handle strip) {
    return vx::html::whileShown(c, self, [&] {
        py::object tk = c.g("tk");
        py::object state = self.attr("cget")("state");
        // A disabled Text ignores insertions and deletions even from the program, so the state is
        // lifted while the content is replaced and put back at the end.
        self.attr("config")("state"_a = tk.attr("NORMAL"));
        self.attr("delete")("1.0", tk.attr("END"));
        // Newest first: Tk then never renumbers the priorities of the remaining tags.
        py::list tags = vx::builtin("list")(vx::builtin("reversed")(self.attr("tag_names")()));
        if (py::len(tags)) self.attr("tag_delete")(*tags);
        self.attr("html_parser").attr("w_set_html")(self, html, "strip"_a = strip);
        self.attr("config")("state"_a = state);
        return vx::none();
    });
}

// The label is read-only after every rendering, also one that failed.
py::object labelSetHtml(vx::Call& c, py::handle self, py::handle args, py::handle kwargs) {
    return vx::html::whileShown(c, self, [&] {
        py::object disabled = c.g("tk").attr("DISABLED");
        try {
            // Called through the class, since self.set_html would come back to this function.
            c.g("HTMLText")
                .attr("set_html")(self, *py::reinterpret_borrow<py::tuple>(args),
                                  **py::reinterpret_borrow<py::dict>(kwargs));
        } catch (py::error_already_set&) {
            // On a vanished widget config would raise an error of its own and hide the one being
            // passed on.
            if (!vx::html::gone(c, self)) self.attr("config")("state"_a = disabled);
            throw;
        }
        self.attr("config")("state"_a = disabled);
        return vx::none();
    });
}

}  // namespace

namespace vx::html {

bool gone(const vx::Call& c, py::handle w) {
    try {
        // A destroyed widget answers 0 while the application lives; once the application is gone
        // the call itself raises TclError. Other errors are passed on.
        return !vx::truthy(w.attr("winfo_exists")());
    } catch (py::error_already_set& e) {
        if (!e.matches(c.g("tk").attr("TclError"))) throw;
        return true;  // the application is destroyed
    }
}

}  // namespace vx::html

VX_DEFINE(Qvhtml, _ScrolledText) {
    m.cls("_ScrolledText", py::make_tuple(m.dict["tk"].attr("Text")))
        .def("__init__", scrolledInit, {"self", {"master", nullptr}, "**kw"})
        .def("__str__", [](py::handle self) -> py::object { return vx::pyStr(self.attr("frame")); }, {"self"})
        .make();
}

VX_DEFINE(Qvhtml, HTMLScrolledText) {
    m.cls("HTMLScrolledText", py::make_tuple(m.dict["_ScrolledText"]))
        .def("__init__", scrolledHtmlInit, {"self", "*args", "**kwargs"})
        .def("_w_init", scrolledHtmlWInit, {"self", "kwargs"})
        .def("fit_height", fitHeight, {"self"})
        .def("set_html", setHtml, {"self", "html", {"strip", true}})
        .make();
}

VX_DEFINE(Qvhtml, HTMLText) {
    m.cls("HTMLText", py::make_tuple(m.dict["HTMLScrolledText"]))
        .def("_w_init",
             [](vx::Call& c, py::handle self, py::handle kwargs) {
                 c.g("HTMLScrolledText").attr("_w_init")(self, kwargs);
                 return vx::none();
             },
             {"self", "kwargs"})
        .def("fit_height",
             [](vx::Call& c, py::handle self) {
                 c.g("HTMLScrolledText").attr("fit_height")(self);
                 return vx::none();
             },
             {"self"})
        .make();
}

VX_DEFINE(Qvhtml, HTMLLabel) {
    m.cls("HTMLLabel", py::make_tuple(m.dict["HTMLText"]))
        .def("_w_init",
             [](vx::Call& c, py::handle self, py::handle kwargs) {
                 // The inherited defaults come first, so the background set below replaces the one
                 // from HTMLScrolledText. If the caller gave background, neither applies.
                 c.g("HTMLText").attr("_w_init")(self, kwargs);
                 optionDefault(self, kwargs, "background", py::str(onWindows(c) ? "SystemButtonFace" : "#d9d9d9"));
                 optionDefault(self, kwargs, "borderwidth", py::int_(0));
                 optionDefault(self, kwargs, "padx", py::int_(3));
                 return vx::none();
             },
             {"self", "kwargs"})
        .def("set_html", labelSetHtml, {"self", "*args", "**kwargs"})
        .make();
}
