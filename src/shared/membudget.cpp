// The memory budget of a call: /proc/meminfo and the process's rlimits.
#include "membudget.h"

#include "../core/convert.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace vx {

namespace {

// The value in kB of `key` in a /proc file, or -1.
long long procField(const char* file, const char* key) {
    FILE* f = std::fopen(file, "r");
    if (!f) return -1;
    char line[256];
    long long v = -1;
    size_t k = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, k) == 0) {
            // If no number follows the key, v keeps its -1 and the caller sees the field as
            // absent.
            std::sscanf(line + k, " %lld", &v);
            break;
        }
    std::fclose(f);
    return v;
}

// Bytes left under a soft limit. No limit, or a failed query, gives the largest size_t, which
// drops out of the minimum in memoryBudget. Unreadable usage counts as 0, and usage at or above
// the limit gives 0 instead of wrapping around.
size_t headroom(int resource, const char* usedKey) {
    rlimit r{};
    if (getrlimit(resource, &r) != 0 || r.rlim_cur == RLIM_INFINITY) return static_cast<size_t>(-1);
    long long used = procField("/proc/self/status", usedKey);
    unsigned long long u = used < 0 ? 0 : static_cast<unsigned long long>(used) * 1024;
    return r.rlim_cur > u ? static_cast<size_t>(r.rlim_cur - u) : 0;
}

}  // namespace

size_t memoryBudget() {
    size_t avail = static_cast<size_t>(-1);
    long long kb = procField("/proc/meminfo", "MemAvailable:");
    if (kb >= 0) avail = static_cast<size_t>(kb) * 1024;
    avail = std::min({avail, headroom(RLIMIT_AS, "VmSize:"), headroom(RLIMIT_DATA, "VmData:")});
    // Dividing before multiplying keeps the largest size_t, the "no bound known" case, from
    // overflowing.
    return avail / 4 * 3;
}

namespace {
std::string mib(double bytes) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15g MiB", std::floor(bytes / 1048576));  // 1e+94 MiB, inf MiB
    return text;
}
}  // namespace

void checkBound(const std::string& what, double work, double most, double bytes, const char* time) {
    double budget = static_cast<double>(memoryBudget());
    if (bytes > budget)
        raise(PyExc_MemoryError,
              what + " needs " + mib(bytes) + ", more than this process may take (" + mib(budget) + ")");
    // Negated because comparisons with NaN are false: work > most would let NaN pass.
    if (!(work <= most)) raise(PyExc_ValueError, what + " is more than " + time + " of work");
}

double numpyCount(py::handle n, const std::string& what) {
    PyObject* o = n.ptr();
    // Tested before the float path so that integers do not go through PyFloat_AsDouble; negative
    // counts become 0.
    if (PyIndex_Check(o)) return std::max(0.0, sizeValue(toSize(n, what)));
    if (PyUnicode_Check(o) || !Py_TYPE(o)->tp_as_number || !Py_TYPE(o)->tp_as_number->nb_float) return 0;
    double v = PyFloat_AsDouble(o);
    // -1.0 is both a legal result and the error marker, so only a pending exception tells them
    // apart.
    if (v == -1.0 && PyErr_Occurred()) {
        vx::dropException();
        return 0;
    }
    // 2.1 counts as 3 elements, while -4.5, infinity and NaN count as 0.
    return std::isfinite(v) && v > 0 ? std::ceil(v) : 0;
}

}  // namespace vx
