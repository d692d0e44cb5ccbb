#include "stop.h"

namespace vx::kern {

void requestStop() { stopFlag.store(true, std::memory_order_relaxed); }

}  // namespace vx::kern
