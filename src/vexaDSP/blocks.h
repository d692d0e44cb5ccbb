// Small method bodies the processing blocks share.
#pragma once
#include "../core/ndbuf.h"

namespace vx::dsp {

// Appends a[1] to self.<list>.
inline py::object appendTo(Args& a, const char* list) {
    a[0].attr(list).attr("append")(a[1]);
    return none();
}

// Stores a[1], a[2], ... as the named attributes of self.
inline py::object storeArgs(Args& a, std::initializer_list<const char*> names) {
    size_t i = 1;
    for (const char* n : names) a[0].attr(n) = a[i++];
    return none();
}

inline py::object runWorking(py::handle self) {
    self.attr("working")();
    return none();
}

}  // namespace vx::dsp
