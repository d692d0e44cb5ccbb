// ListTag: the numbering state of one open ol or ul list.
#include "qvhtml.h"

// This file's own names, apart from those of the files built with it.
namespace unit_listtag {

namespace {

// Numbering without a zero digit: 1 is "a", 26 "z", 27 "aa", 52 "az", 53 "ba", 703 "aaa". n must
// be at least 1.
py::object lettersOf(long n) {
    if (n <= 26) return vx::builtin("chr")(96 + n);
    std::string s;
    while (n > 26) {
        // Subtracting 1 maps the letters to 0..25. For 53, r is 0 ("a") and n becomes 52 / 26 = 2,
        // the leading "b".
        long r = (n - 1) % 26;
        s.insert(s.begin(), static_cast<char>('a' + r));
        n = (n - 1) / 26;
    }
    s.insert(s.begin(), static_cast<char>(96 + n));
    return py::str(s);
}

}  // namespace

VX_DEFINE(Qvhtml, ListTag) {
    m.cls("ListTag")
        .def("__init__",
             [](py::handle self, py::handle ordered, py::handle list_type) {
                 self.attr("ordered") = py::bool_(vx::truthy(ordered));
                 self.attr("type") = list_type;
                 self.attr("index") = py::int_(0);
                 return vx::none();
             },
             {"self", "ordered", {"list_type", nullptr}})
        .def("add",
             [](py::handle self) {
                 // The index starts at 0, so add has to run before line_index for the first item
                 // to show 1 or "a". Unordered lists never count.
                 if (vx::truthy(self.attr("ordered"))) self.attr("index") = vx::add(self.attr("index"), py::int_(1));
                 return vx::none();
             },
             {"self"})
        .def("line_index",
             [](py::handle self) -> py::object {
                 // A bullet whatever the type; the type matters only for ordered lists.
                 if (!vx::truthy(self.attr("ordered"))) return py::str("\u2022");
                 py::object type = self.attr("type");
                 py::object index = self.attr("index");
                 if (vx::eq(type, py::str("1"))) return vx::pyStr(index);
                 if (vx::eq(type, py::str("a"))) return vx::html::call(self, "_index_to_str", index);
                 if (vx::eq(type, py::str("A"))) return vx::html::call(self, "_index_to_str", index).attr("upper")();
                 // A type other than "1", "a" or "A" yields None rather than a label, so the
                 // caller has to expect it.
                 return vx::none();
             },
             {"self"})
        .def("_index_to_str",
             [](py::handle /*self*/, py::handle index) -> py::object { return lettersOf(py::cast<long>(index)); },
             {"self", "index"})
        .make();
}

}  // namespace unit_listtag
