/*
 * Queries the processor on the first call and returns the same record afterwards; on other
 * architectures both flags stay false.
 */
#include "os/processor_features.h"

namespace platform {

const ProcessorFeatures& processorFeatures() {
    static const ProcessorFeatures features = [] {
        ProcessorFeatures found;
#if defined(__x86_64__) || defined(_M_X64)
        __builtin_cpu_init();
        found.ssse3 = __builtin_cpu_supports("ssse3");
        found.avx2 = __builtin_cpu_supports("avx2");
#endif
        return found;
    }();
    return features;
}

}  // namespace platform
