// Row kernels of the picture blend: a portable one, one for the x86-64 baseline (16-byte
// vectors) and one for 32-byte vectors, picked at run time where the processor has them.
// All give exactly blendPicturePixel() for every pixel.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace platform::pixels {

// Blends src over dst pixel by pixel (src.size() == dst.size()) with weight 1..256.
using BlendRow = void (*)(std::span<const std::uint32_t> src, std::span<std::uint32_t> dst,
                          int weight);

void blendRowPortable(std::span<const std::uint32_t> src, std::span<std::uint32_t> dst, int weight);

struct BlendKernel {
    std::string_view name;
    BlendRow run = nullptr;
    // The same for a src that holds no key pixel, which saves the key test; most rows of a
    // background are such rows.
    BlendRow runKeyless = nullptr;
};

// Every kernel this processor can run, the portable one first.
std::span<const BlendKernel> availableBlendKernels();

// The fastest of them.
const BlendKernel& fastestBlendKernel();

}  // namespace platform::pixels
