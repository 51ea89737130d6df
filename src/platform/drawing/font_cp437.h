// The built-in 8 x 8 font of the IBM PC character set (code page 437).
#pragma once

#include <array>
#include <cstdint>

#include "platform.h"

namespace platform {

inline constexpr int glyphSize = textCellSize;

// Rows top to bottom; bit 7 of each row is the leftmost pixel.
using Glyph = std::array<std::uint8_t, glyphSize>;

extern const std::array<Glyph, 256> fontCp437;

}  // namespace platform
