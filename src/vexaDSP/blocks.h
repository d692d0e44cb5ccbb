// Small pieces the processing blocks share.
#pragma once
#include <initializer_list>
#include <utility>

#include "../core/ndbuf.h"

namespace vx::dsp {

// self.<name> = value for each pair, in order.
inline void store(py::handle self, std::initializer_list<std::pair<const char*, py::handle>> values) {
    for (const auto& [name, value] : values) self.attr(name) = value;
}

inline void runWorking(py::handle self) { self.attr("working")(); }

// addCallBack...(fun): self.<list>.append(fun).
template <const char* list>
void addTo(py::handle self, py::handle fun) {
    vx::appendTo(self, list, fun);
}
inline constexpr char kCallBack[] = "callBack", kCallBack1[] = "callBack1";

// setValue2DX(dx, x) of the blocks fed (step, samples): the first column of a
// 2-D x, N = its length, Fs = 1 / dx when rate is set, the samples as data,
// then working.
inline void takeBlock(py::handle self, py::handle dx, py::handle x, bool rate) {
    py::object data = firstColumn(x);
    self.attr("N") = py::int_(py::len(data));
    if (rate) self.attr("Fs") = div(py::int_(1), dx);
    self.attr("data") = data;
    runWorking(self);
}

}  // namespace vx::dsp
