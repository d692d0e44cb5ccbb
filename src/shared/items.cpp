// The split of comma-separated item texts (items.h).
#include "items.h"

#include "../core/convert.h"
#include "membudget.h"

namespace vx {

namespace {

// A list slot and a small text object for each item.
constexpr double kItemBytes = 64;

void checkCount(double n, const std::string& what, double most) {
    checkBound(what + ": " + sizeText(n) + " items", n, most, n * kItemBytes);
}

// For a text: its items counted and bounded before any list is made.
bool checkText(py::handle txt, const std::string& what, double most) {
    if (!PyUnicode_Check(txt.ptr())) return false;
    Py_ssize_t commas = PyUnicode_Count(txt.ptr(), py::str(",").ptr(), 0, PY_SSIZE_T_MAX);
    if (commas < 0) throw py::error_already_set();
    checkCount(static_cast<double>(commas) + 1, what, most);
    return true;
}

std::string callName(const Call& c) {
    const std::string& q = c.qualname();
    const std::string init = ".__init__";
    bool made = q.size() > init.size() && q.compare(q.size() - init.size(), init.size(), init) == 0;
    return made ? q.substr(0, q.size() - init.size()) : q;
}

}  // namespace

py::list boundedItems(py::handle txt, const std::string& what, double most) {
    bool text = checkText(txt, what, most);
    py::list l1 = txt.attr("split")(",");
    if (!text) checkCount(static_cast<double>(py::len(l1)), what, most);  // an object's own split
    return l1;
}

py::list boundedItems(const Call& c, py::handle txt, double most) { return boundedItems(txt, callName(c), most); }

void checkItems(const Call& c, py::handle txt, double most) { checkText(txt, callName(c), most); }

}  // namespace vx
