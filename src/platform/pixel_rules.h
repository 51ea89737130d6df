// The per-pixel rules of drawing, in their plainest form: the reference that every fast
// path must match bit for bit.
#pragma once

#include <cstdint>

#include "platform.h"

namespace platform::pixels {

inline constexpr std::uint32_t rgbMask = 0x00FFFFFFu;

// The alpha byte takes no part in recognising the key colour.
constexpr bool isKey(std::uint32_t pixel) {
    return (pixel & rgbMask) == keyColour;
}

// Moves each of the red, green and blue bytes of d towards those of s by
// floor((s - d) * weight / 256), weight 0..256.  The alpha byte of d is kept.
constexpr std::uint32_t blendChannels(std::uint32_t s, std::uint32_t d, int weight) {
    std::uint32_t result = d & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const int sc = static_cast<int>((s >> shift) & 0xFFu);
        const int dc = static_cast<int>((d >> shift) & 0xFFu);
        const int step = ((sc - dc) * weight) >> 8;  // arithmetic: rounds towards -infinity
        result |= static_cast<std::uint32_t>(dc + step) << shift;
    }
    return result;
}

// A picture pixel blended at the given weight; a key pixel leaves the screen as it is.
constexpr std::uint32_t blendPicturePixel(std::uint32_t s, std::uint32_t d, int weight) {
    return isKey(s) ? d : blendChannels(s, d, weight);
}

}  // namespace platform::pixels
