// What the processor offers beyond the instructions every build may assume: asked once,
// for the drawing and loading kernels that pick a faster path at run time.
#pragma once

namespace platform {

struct ProcessorFeatures {
    bool ssse3 = false;
    bool avx2 = false;
};

const ProcessorFeatures& processorFeatures();

}  // namespace platform
