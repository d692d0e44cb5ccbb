// How much memory one allocation-heavy call may plan to take.
#pragma once
#include <cstddef>

namespace vx {

// Three quarters of what the process can still get: the smallest of the
// system's available memory and the headroom under the address-space and data
// limits (setrlimit).  Read afresh on every call.
size_t memoryBudget();

}  // namespace vx
