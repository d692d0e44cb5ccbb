// handle_starttag and handle_charref: formatting pushed by start tags, list
// items, images and line breaks.
#include "../core/convert.h"
#include "qvhtml.h"

#include <algorithm>
#include <cmath>

using namespace pybind11::literals;

namespace {

// A style tag opened with MAX_DEPTH formatting elements already open pushes
// nothing; it is counted in _flat so that its end tag pops nothing either.
bool flattened(py::handle self, py::handle tag) {
    Py_ssize_t depth = py::len(self.attr("stack")["config"]["foreground"]) - 1;
    if (depth < vx::html::limit(self, vx::html::MAX_DEPTH)) return false;
    py::object flat = vx::getattr(self, "_flat", py::none());
    if (flat.is_none()) {
        flat = py::dict();
        self.attr("_flat") = flat;
    }
    flat[tag] = vx::add(flat.attr("get")(tag, 0), py::int_(1));
    return true;
}

// Tab stops for a list nesting depth: 30k right, 30k+5 left, k = 1..depth.
py::object tabStops(const vx::Call& c, Py_ssize_t depth) {
    py::object tk = c.g("tk");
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
    if (vx::truthy(self.attr("strip"))) vx::html::call(self, "_insert_new_line");
    py::object marker = inner.attr("line_index")();
    std::string lead = "\t";
    for (Py_ssize_t i = std::min<Py_ssize_t>(level, vx::html::limit(self, vx::html::MAX_LIST_LEVELS)); i > 1; --i)
        lead += "\t\t";
    py::object prefix =
        vx::add(vx::add(py::str(lead), marker), py::str(vx::truthy(inner.attr("ordered")) ? ".\t" : "\t"));
    vx::html::call(self, "_stack_add", tag, "underline", false);
    vx::html::call(self, "_stack_add", tag, "overstrike", false);
    vx::html::call(self, "_w_tags_add");
    self.attr("_w").attr("insert")("insert", prefix);
    vx::html::call(self, "_stack_pop", tag, "underline");
    vx::html::call(self, "_stack_pop", tag, "overstrike");
}

// The largest side an image may take: IMAGE_SCALE times the widget's side (its
// requested one while it is not shown yet), or the screen's when that is larger.
double sideLimit(py::handle self, py::handle w, const char* size, const char* req, const char* screen) {
    double widget = static_cast<double>(std::max(py::cast<long>(w.attr(size)()), py::cast<long>(w.attr(req)())));
    double scale = static_cast<double>(vx::html::limit(self, vx::html::IMAGE_SCALE));
    return std::max(scale * widget, static_cast<double>(py::cast<long>(w.attr(screen)())));
}

// An image side (an int) as a float; one beyond a double's range counts as 1e300.
double extent(py::handle n) {
    try {
        return vx::toDouble(n, vx::Text::refuse);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_OverflowError)) throw;
        return 1e300;
    }
}

// The side that keeps an image's shape when the other side is given:
// own * given / ownOther, rounded, at least 1.
long long aspectSide(py::handle own, py::handle given, py::handle ownOther) {
    double side = std::floor(extent(own) * extent(given) / extent(ownOther) + 0.5);
    return static_cast<long long>(std::clamp(side, 1.0, 1e15));
}

// An image source must be a regular file Pillow can decode, of at most
// MAX_DOCUMENT_IMAGE_PIXELS; otherwise the image is skipped.  A width or a
// height given alone scales the other side with it.  The image shown
// is scaled down (keeping its shape) to the side limits and MAX_IMAGE_PIXELS;
// once the document's images hold MAX_DOCUMENT_IMAGE_PIXELS, the rest are left
// out.  A document decodes an image once and scales it once per shown size:
// later tags of the same source and size show the same picture.
void image(const vx::Call& c, py::handle self, py::handle attrs) {
    py::object src = attrs["src"];
    py::object cache = self.attr("cached_images");
    py::object deepcopy = c.g("deepcopy");
    const double docPixels = static_cast<double>(vx::html::limit(self, vx::html::MAX_DOCUMENT_IMAGE_PIXELS));
    py::object img;
    if (cache.contains(src)) {
        img = cache[src];  // never changed in place: resize makes a new image
    } else {
        if (!vx::truthy(c.g("os").attr("path").attr("isfile")(src))) return;
        try {
            img = c.g("Image").attr("open")(src);
            py::tuple own = img.attr("size");
            if (extent(own[0]) * extent(own[1]) > docPixels) {
                img.attr("close")();
                return;
            }
            img.attr("load")();
        } catch (py::error_already_set& e) {
            if (!e.matches(PyExc_Exception)) throw;
            return;
        }
        cache[src] = deepcopy(img);
    }
    py::tuple size = img.attr("size");
    py::object w = size[0], h = size[1];
    py::object gw = vx::html::digitsValue(vx::pyStr(attrs["width"])),
               gh = vx::html::digitsValue(vx::pyStr(attrs["height"]));
    // one side given: the other follows the image's own shape
    if (gw && !gh && vx::truthy(gw)) h = py::int_(aspectSide(h, gw, w));
    if (gh && !gw && vx::truthy(gh)) w = py::int_(aspectSide(w, gh, h));
    if (gw) w = gw;
    if (gh) h = gh;
    if (!vx::truthy(w) || !vx::truthy(h)) return;  // nothing to show
    double fw = extent(w), fh = extent(h);
    py::object text = self.attr("_w");
    const double pixels =
        static_cast<double>(std::max<Py_ssize_t>(1, vx::html::limit(self, vx::html::MAX_IMAGE_PIXELS)));
    double scale = std::min({1.0, sideLimit(self, text, "winfo_width", "winfo_reqwidth", "winfo_screenwidth") / fw,
                             sideLimit(self, text, "winfo_height", "winfo_reqheight", "winfo_screenheight") / fh,
                             std::sqrt(pixels / (fw * fh))});
    if (scale < 1.0) {
        fw = std::max(1.0, std::floor(fw * scale));
        fh = std::max(1.0, std::floor(fh * scale));
        fw = std::min(fw, std::max(1.0, std::floor(pixels / fh)));  // a side cut to 1 pixel
        w = py::int_(static_cast<long>(fw));
        h = py::int_(static_cast<long>(fh));
    }
    double used = py::cast<double>(vx::getattr(self, "_image_pixels", py::int_(0)));
    if (used + fw * fh > docPixels) return;
    self.attr("_image_pixels") = py::float_(used + fw * fh);
    py::object shown = vx::getattr(self, "_shown_images", py::none());
    if (shown.is_none()) {
        shown = py::dict();
        self.attr("_shown_images") = shown;
    }
    py::tuple key = py::make_tuple(src, w, h);
    py::object photo = shown.attr("get")(key);
    if (photo.is_none()) {
        if (gw || gh || scale < 1.0) img = img.attr("resize")(py::make_tuple(w, h), c.g("Image").attr("LANCZOS"));
        photo = c.g("ImageTk").attr("PhotoImage")(img);
        shown[key] = photo;
    }
    py::object images = self.attr("images");
    images.attr("append")(photo);
    text.attr("image_create")("insert", "image"_a = images[py::int_(-1)]);
}

}  // namespace

namespace vx::html {

py::object handleStartTag(vx::Call& c, py::handle self, py::handle tagArg, py::handle attrsArg) {
    py::object tagObj = tagArg.attr("lower")();
    std::string tag = text(tagObj);
    py::object attrs = call(self, "_parse_attrs", attrsArg);
    if (isStyleTag(tag) && flattened(self, tagObj)) {
        // Too deep: formats nothing of its own, but a list item still gets its line and marker.
        if (tag == "li") listItem(self, tagObj);
    } else if (isStyleTag(tag)) {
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
                py::object kind = inConst(c.g("HTML").attr("TypeOrderedList"), type) ? type : py::str("1");
                lists.attr("append")(c.g("ListTag")(true, kind));
            } else {
                lists.attr("append")(c.g("ListTag")(false));
            }
            Py_ssize_t levels = std::min<Py_ssize_t>(py::len(lists), limit(self, MAX_LIST_LEVELS));
            call(self, "_stack_add", tagObj, "tabs", tabStops(c, levels));
        } else if (tag == "li") {
            listItem(self, tagObj);
        }
    } else if (tag == "img") {
        py::object src = attrs["src"];
        if (!src.is_none() && vx::truthy(src)) image(c, self, attrs);
    }
    if (vx::truthy(self.attr("strip"))) {
        if (tag == "br")
            call(self, "_insert_new_line");
        else
            self.attr("html_tags").attr("append")(tagObj);
        if (isNewLineTag(tag) && !isEmpty(self.attr("_w"))) {
            if (tag == "div")
                call(self, "_insert_new_line");
            else if (tag == "ul" || tag == "ol")
                call(self, "_insert_new_line", py::len(self.attr("list_tags")) == 1);
            else
                call(self, "_insert_new_line", true);
        }
    }
    call(self, "_w_tags_add");
    return vx::none();
}

py::object handleCharref(py::handle self, py::handle data) {
    try {
        py::object ch = vx::builtin("chr")(vx::builtin("int")(data));
        self.attr("_w").attr("insert")("insert", ch);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_Exception)) throw;
    }
    return vx::none();
}

}  // namespace vx::html
