// Lifting transforms by scheme number, multi-level decompositions and packets:
// LWT, ILWT, decLWT, recLWT, LWTPacket, ILWTPacket.
#include <string>
#include <vector>

#include "../core/ndbuf.h"

namespace {

using namespace vx;
using namespace pybind11::literals;

const char* const kForward[] = {"LTHaar", "LT53", "LT97"};
const char* const kInverse[] = {"ILTHaar", "ILT53", "ILT97"};

// Index of the scheme k equals (0, 1, 2), or -1.
int scheme(py::handle k) {
    for (int i = 0; i < 3; ++i)
        if (eq(k, py::int_(i))) return i;
    return -1;
}

// Levels 1 .. 4 that L equals, or 0.
int levels(py::handle L) {
    for (int i = 1; i <= 4; ++i)
        if (eq(L, py::int_(i))) return i;
    return 0;
}

py::object lwt(Args& a, py::handle k, py::handle x) {
    int s = scheme(k);
    if (s < 0) return none();
    return a.g(kForward[s])(x);
}

py::object ilwt(Args& a, py::handle k, py::handle d, py::handle ap) {
    int s = scheme(k);
    if (s < 0) return none();
    return a.g(kInverse[s])(d, ap);
}

// (detail, approximation) of one forward level; unpacking a non-pair fails as
// the interpreter's unpacking does.
std::pair<py::object, py::object> split(Args& a, py::handle k, py::handle x) {
    py::object r = lwt(a, k, x);
    std::string msg = "cannot unpack non-iterable " + std::string(Py_TYPE(r.ptr())->tp_name) + " object";
    py::object seq = py::reinterpret_steal<py::object>(PySequence_Fast(r.ptr(), msg.c_str()));
    if (!seq) throw py::error_already_set();
    if (PySequence_Fast_GET_SIZE(seq.ptr()) != 2) raise(PyExc_ValueError, "expected 2 values to unpack");
    return {py::reinterpret_borrow<py::object>(PySequence_Fast_GET_ITEM(seq.ptr(), 0)),
            py::reinterpret_borrow<py::object>(PySequence_Fast_GET_ITEM(seq.ptr(), 1))};
}

py::object slots(Args& a) { return a.g("np").attr("empty")(64, "dtype"_a = a.g("object")); }

py::object decLWT(Args& a) {
    py::object wt = slots(a);
    int L = levels(a[2]);
    auto [d, ap] = split(a, a[0], a[1]);
    std::vector<py::object> details{d};  // finest first
    for (int level = 1;; ++level) {
        wt[py::int_(0)] = ap;
        for (size_t j = 0; j < details.size(); ++j) wt[py::int_(j + 1)] = details[details.size() - 1 - j];
        if (level == L || level == 4) return wt;
        auto [dn, an] = split(a, a[0], ap);
        details.push_back(dn);
        ap = an;
    }
}

py::object recLWT(Args& a) {
    int L = levels(a[2]);
    if (L == 0) return none();
    py::handle wt = a[1];
    py::object r = wt[py::int_(0)];
    for (int j = 1; j <= L; ++j) r = ilwt(a, a[0], wt[py::int_(j)], r);
    return r;
}

py::object LWTPacket(Args& a) {
    py::object wt = slots(a);
    int L = levels(a[2]);
    auto [d, ap] = split(a, a[0], a[1]);
    std::vector<py::object> nodes{ap, d};
    for (int level = 1;; ++level) {
        for (size_t i = 0; i < nodes.size(); ++i) wt[py::int_(i)] = nodes[i];
        if (level == L || level == 4) return wt;
        std::vector<py::object> next(2 * nodes.size());
        for (size_t i = nodes.size(); i-- > 0;) {
            auto [nd, na] = split(a, a[0], nodes[i]);
            next[2 * i] = na;
            next[2 * i + 1] = nd;
        }
        nodes.swap(next);
    }
}

py::object ILWTPacket(Args& a) {
    int L = levels(a[2]);
    if (L == 0) return none();
    std::vector<py::object> nodes(size_t(1) << L);
    for (size_t i = 0; i < nodes.size(); ++i) nodes[i] = a[1][py::int_(i)];
    while (nodes.size() > 1) {
        std::vector<py::object> parents(nodes.size() / 2);
        for (size_t i = parents.size(); i-- > 0;) parents[i] = ilwt(a, a[0], nodes[2 * i + 1], nodes[2 * i]);
        nodes.swap(parents);
    }
    return nodes[0];
}

}  // namespace

VX_DEFINE(vexaDSP, LWT) {
    m.def("LWT", [](Args& a) { return lwt(a, a[0], a[1]); }, {"k", "x"});
}
VX_DEFINE(vexaDSP, ILWT) {
    m.def("ILWT", [](Args& a) { return ilwt(a, a[0], a[1], a[2]); }, {"k", "d", "a"});
}
VX_DEFINE(vexaDSP, decLWT) { m.def("decLWT", decLWT, {"k", "x", "L"}); }
VX_DEFINE(vexaDSP, recLWT) { m.def("recLWT", recLWT, {"k", "wt", "L"}); }
VX_DEFINE(vexaDSP, LWTPacket) { m.def("LWTPacket", LWTPacket, {"k", "x", "L"}); }
VX_DEFINE(vexaDSP, ILWTPacket) { m.def("ILWTPacket", ILWTPacket, {"k", "wt", "L"}); }
