// setMenu0 and setMenu1: the connection points (outputs and inputs) of a
// control, recognised by its kind's name prefix found anywhere in its design
// name.  The tests run in the order the rows give; a longer prefix stands
// before the shorter ones it contains.
#include "catalogue.h"

#include <algorithm>
#include <cstring>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace unit_connections {

namespace {

using vx::gen::Kind;
using vx::gen::Points;

struct Test {
    const char* lit;
    const Points* points;
};

// The tests of one table (a kind's outputs or inputs) with the given match,
// in order; kinds that share a prefix share one test.
std::vector<Test> tests(Points Kind::*table, vx::gen::Match match) {
    std::vector<const Kind*> rows;
    for (const Kind& k : vx::gen::kinds())
        if ((k.*table).order > 0 && (k.*table).match == match) rows.push_back(&k);
    std::stable_sort(rows.begin(), rows.end(),
                     [table](const Kind* a, const Kind* b) { return (a->*table).order < (b->*table).order; });
    std::vector<Test> out;
    for (const Kind* k : rows) {
        const char* lit = k->init.prefix;
        if (std::none_of(out.begin(), out.end(), [lit](const Test& t) { return std::strcmp(t.lit, lit) == 0; }))
            out.push_back({lit, &(k->*table)});
    }
    return out;
}

const std::vector<Test>& outFirst() {
    static const std::vector<Test> t = tests(&Kind::out, vx::gen::FIRST);
    return t;
}
const std::vector<Test>& outMerge() {
    static const std::vector<Test> t = tests(&Kind::out, vx::gen::MERGE);
    return t;
}
const std::vector<Test>& inFirst() {
    static const std::vector<Test> t = tests(&Kind::in, vx::gen::FIRST);
    return t;
}

// s1.find(lit) >= 0; a non-string fails as its own find (or its absence) does.
bool contains(py::handle s1, const char* lit) {
    py::str l(lit);
    if (PyUnicode_Check(s1.ptr())) {
        Py_ssize_t at = PyUnicode_Find(s1.ptr(), l.ptr(), 0, PY_SSIZE_T_MAX, 1);
        if (at == -2) throw py::error_already_set();
        return at >= 0;
    }
    return vx::ge(s1.attr("find")(l), py::int_(0));
}

py::tuple points(const char* const (&ops)[8]) {
    py::tuple t(8);
    for (size_t i = 0; i < 8; ++i) t[i] = ops[i] ? py::object(py::str(ops[i])) : vx::none();
    return t;
}

const Points* firstMatch(py::handle s1, const std::vector<Test>& tests) {
    for (const Test& t : tests)
        if (contains(s1, t.lit)) return t.points;
    return nullptr;
}

py::object setMenu0(py::handle s1) {
    if (const Points* p = firstMatch(s1, outFirst())) return points(p->ops);
    const char* ops[8] = {};
    for (const Test& t : outMerge())
        if (contains(s1, t.lit))
            for (size_t i = 0; i < 8; ++i)
                if (t.points->ops[i]) ops[i] = t.points->ops[i];
    return points(ops);
}

py::object setMenu1(py::handle s1) {
    static const char* const none[8] = {};
    const Points* p = firstMatch(s1, inFirst());
    return points(p ? p->ops : none);
}

}  // namespace

VX_DEFINE(vexaCodeGenerator, setMenu0) { m.def("setMenu0", setMenu0, {"s1"}); }
VX_DEFINE(vexaCodeGenerator, setMenu1) { m.def("setMenu1", setMenu1, {"s1"}); }

}  // namespace unit_connections
