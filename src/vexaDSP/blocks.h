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

}  // namespace vx::dsp
