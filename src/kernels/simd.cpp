// Lane types of the kernels' vector loops (simd.h).
#include "simd.h"

namespace vx::kern::simd {

Path path() {
    static const Path p = [] {
#ifdef VX_KERN_X86
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") ? Path::Avx2 : Path::Sse2;
#else
        return Path::Scalar;
#endif
    }();
    return p;
}

const char* pathName() {
    switch (path()) {
        case Path::Avx2: return "avx2";
        case Path::Sse2: return "sse2";
        default: return "scalar";
    }
}

}  // namespace vx::kern::simd
