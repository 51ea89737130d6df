// Row kernels of the picture blend: a portable one; on x86-64 one for the baseline (16-byte
// vectors) and one for 32-byte vectors, picked at run time where the processor has them;
// in WebAssembly one on its 16-byte vectors.  All give exactly blendPicturePixel() for
// every pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform::pixels {

// The row a blend goes on to, at the same columns.  Every row is a stream of its own,
// which the processor's prefetchers must find anew, so the start of every half-row of a
// background would arrive late; a kernel asks for the next row's cache lines one a turn
// while it works, which keeps the memory a row ahead without flooding it with requests.
struct NextRow {
    const std::uint32_t* source = nullptr;  // null: no row follows
    const std::uint32_t* target = nullptr;
};

inline void fetchAhead(const NextRow& next, std::size_t i) {
    if (next.source == nullptr) return;
    __builtin_prefetch(next.source + i);
    __builtin_prefetch(next.target + i);
}

// Blends src over dst pixel by pixel (src.size() == dst.size()) with weight 1..256.
using BlendRow = void (*)(std::span<const std::uint32_t> src, std::span<std::uint32_t> dst,
                          int weight, NextRow next);

void blendRowPortable(std::span<const std::uint32_t> src, std::span<std::uint32_t> dst, int weight,
                      NextRow next);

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
