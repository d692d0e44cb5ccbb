// How much memory one allocation-heavy call may plan to take.
#pragma once
#include "../core/vexa.h"

#include <cstddef>
#include <string>

namespace vx {

// Three quarters of what the process can still get: the smallest of the
// system's available memory and the headroom under the address-space and data
// limits (setrlimit).  Read afresh on every call.
size_t memoryBudget();

// The one bound of memory and time of every size, count and length, checked
// before anything is made.  what names the request ("QvList: a table of
// 1 x 1000000 cells"); work is what it costs in the caller's unit and most how
// much of it takes about a second, or the time given (measured,
// bench/bench_bounds.py); bytes is
// the memory it plans to take.  MemoryError beyond memoryBudget(), then
// ValueError beyond most (NaN included).
void checkBound(const std::string& what, double work, double most, double bytes = 0,
                const char* time = "about a second");

// The number of elements a count asks numpy for (np.arange(n)): ints, bools
// and numpy integers exactly (toSize, naming what), a finite float by its
// value rounded up; anything else counts nothing and is left to numpy's own
// error.
double numpyCount(py::handle n, const std::string& what);

}  // namespace vx
