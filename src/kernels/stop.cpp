// The request that long kernels return early (stop.h).
#include "stop.h"

namespace vx::kern {

void requestStop() { detail::stopFlag.store(true, std::memory_order_relaxed); }

}  // namespace vx::kern
