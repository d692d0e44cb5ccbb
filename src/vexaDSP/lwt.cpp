// Lifting transforms by scheme number, multi-level decompositions and packets:
// LWT, ILWT, decLWT, recLWT, LWTPacket, ILWTPacket.
#include <vector>

#include "numbers.h"
#include "vibration.h"

// This file's own names, apart from those of the files built with it.
namespace unit_lwt {

namespace {

using namespace vx;
using namespace pybind11::literals;
using py::handle;

// A scheme number indexes both tables, so each inverse must stand at the position of its forward:
// 1 gives LT53 and ILT53.
const char* const kForward[] = {"LTHaar", "LT53", "LT97"};
const char* const kInverse[] = {"ILTHaar", "ILT53", "ILT97"};

// Index of the scheme k equals (0, 1, 2), or -1.
int scheme(handle k) {
    for (int i = 0; i < 3; ++i)
        if (eq(k, py::int_(i))) return i;
    return -1;
}

// Levels 1 .. 4 that L equals, or 0.
int levels(handle L) {
    // The 0 for any other L is read two ways: the decompositions never match it and run on to
    // level 4, while the reconstructions return None.
    for (int i = 1; i <= 4; ++i)
        if (eq(L, py::int_(i))) return i;
    return 0;
}

py::object LWT(Call& c, handle k, handle x) {
    int s = scheme(k);
    if (s < 0) return none();
    // Reading x here reports a refused shape under the call c, so from decLWT the error names
    // decLWT.
    return c.g(kForward[s])(dsp::sampleArray(c, x, "x"));
}

py::object ILWT(Call& c, handle k, handle d, handle a) {
    int s = scheme(k);
    if (s < 0) return none();
    return c.g(kInverse[s])(dsp::sampleArray(c, d, "d"), dsp::sampleArray(c, a, "a"));
}

// (detail, approximation) of one forward level, unpacked as `d, a = r` would.
std::pair<py::object, py::object> split(Call& c, handle k, handle x) {
    // The detail comes first in the pair. An unmatched k makes LWT return None, which has no two
    // parts to unpack.
    std::vector<py::object> r = dsp::unpack(LWT(c, k, x), 2);
    return {r[0], r[1]};
}

py::object slots(const Call& c) { return c.g("np").attr("empty")(64, "dtype"_a = c.g("object")); }

py::object decLWT(Call& c, handle k, handle x, handle L) {
    py::object wt = slots(c);
    int n = levels(L);
    auto [d, ap] = split(c, k, x);
    std::vector<py::object> details{d};  // finest first
    for (int level = 1;; ++level) {
        wt[py::int_(0)] = ap;
        // Details go in coarsest first, so each new level shifts the earlier ones up and all slots
        // are rewritten. L = 2 ends as a2, d2, d1.
        for (size_t j = 0; j < details.size(); ++j) wt[py::int_(j + 1)] = details[details.size() - 1 - j];
        if (level == n || level == 4) return wt;
        auto [dn, an] = split(c, k, ap);
        details.push_back(dn);
        ap = an;
    }
}

py::object recLWT(Call& c, handle k, handle wt, handle L) {
    int n = levels(L);
    if (n == 0) return none();
    py::object r = wt[py::int_(0)];
    // Slot 1 holds the coarsest detail, and each result is the approximation for the next slot.
    // Haar takes its length from the detail, so every level split must have had an even length: 6
    // samples over two levels give back 2 approximations against 3 details, an IndexError.
    for (int j = 1; j <= n; ++j) r = ILWT(c, k, wt[py::int_(j)], r);
    return r;
}

py::object LWTPacket(Call& c, handle k, handle x, handle L) {
    py::object wt = slots(c);
    int n = levels(L);
    auto [d, ap] = split(c, k, x);
    std::vector<py::object> nodes{ap, d};
    for (int level = 1;; ++level) {
        // Each level has twice the nodes of the last, so it overwrites all earlier slots and only
        // the final level remains, 8 nodes for L = 3.
        for (size_t i = 0; i < nodes.size(); ++i) wt[py::int_(i)] = nodes[i];
        if (level == n || level == 4) return wt;
        std::vector<py::object> next(2 * nodes.size());
        for (size_t i = nodes.size(); i-- > 0;) {
            auto [nd, na] = split(c, k, nodes[i]);
            // Node i splits into 2i (approximation) and 2i + 1 (detail), the pairing ILWTPacket
            // relies on.
            next[2 * i] = na;
            next[2 * i + 1] = nd;
        }
        nodes.swap(next);
    }
}

py::object ILWTPacket(Call& c, handle k, handle wt, handle L) {
    int n = levels(L);
    if (n == 0) return none();
    std::vector<py::object> nodes(size_t(1) << n);
    for (size_t i = 0; i < nodes.size(); ++i) nodes[i] = wt[py::int_(i)];
    while (nodes.size() > 1) {
        std::vector<py::object> parents(nodes.size() / 2);
        // Halves the row until one node is left: for L = 2, 4 nodes become 2, then 1.
        for (size_t i = parents.size(); i-- > 0;) parents[i] = ILWT(c, k, nodes[2 * i + 1], nodes[2 * i]);
        nodes.swap(parents);
    }
    return nodes[0];
}

}  // namespace

VX_DEFINE(vexaDSP, LWT) { m.def("LWT", LWT, {vx::P("k").number(), vx::P("x").array()}); }
VX_DEFINE(vexaDSP, ILWT) { m.def("ILWT", ILWT, {vx::P("k").number(), vx::P("d").array(), vx::P("a").array()}); }
// Here k must be 0, 1 or 2 because split needs a pair; LWT itself accepts other numbers and
// returns None.
VX_DEFINE(vexaDSP, decLWT) {
    m.def("decLWT", decLWT, {vx::P("k").oneOf({0, 1, 2}), vx::P("x").array(), vx::P("L").number()});
}
VX_DEFINE(vexaDSP, recLWT) { m.def("recLWT", recLWT, {vx::P("k").number(), vx::P("wt").any(), vx::P("L").number()}); }
VX_DEFINE(vexaDSP, LWTPacket) {
    m.def("LWTPacket", LWTPacket, {vx::P("k").oneOf({0, 1, 2}), vx::P("x").array(), vx::P("L").number()});
}
VX_DEFINE(vexaDSP, ILWTPacket) {
    m.def("ILWTPacket", ILWTPacket, {vx::P("k").number(), vx::P("wt").any(), vx::P("L").number()});
}

}  // namespace unit_lwt
