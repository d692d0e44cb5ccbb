// A request that long kernels return early, made at exit so that waiting for
// worker threads does not wait for whole kernels.  One flag per extension
// module: each links its own copy of the kernels library.
//
// Long kernels test it between chunks of work of at most kStopChunk outputs
// (or samples read); once it is set they return at the next test and leave
// the rest of their output unwritten.  The request is never withdrawn.
#pragma once
#include <atomic>
#include <cstddef>

namespace vx::kern {

void requestStop();

}  // namespace vx::kern

namespace vx::kern::detail {
inline std::atomic<bool> stopFlag{false};
}  // namespace vx::kern::detail

namespace vx::kern {
inline bool stopRequested() { return detail::stopFlag.load(std::memory_order_relaxed); }

constexpr std::size_t kStopChunk = 4096;

// body(lo, hi) over [i0, i1) in chunks of kStopChunk (kept even, so two-lane
// loops stay in step); false when a stop request cut it short.
template <class Body>
bool chunked(std::size_t i0, std::size_t i1, Body body) {
    for (std::size_t lo = i0; lo < i1; lo += kStopChunk) {
        if (stopRequested()) return false;
        body(lo, i1 - lo > kStopChunk ? lo + kStopChunk : i1);
    }
    return true;
}

}  // namespace vx::kern
