// Text in 8 x 8 cells, drawn glyph row by glyph row; only the set pixels of a glyph are
// drawn, so text has no background box.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "drawing/draw_support.h"
#include "drawing/font_cp437.h"
#include "pixel_rules.h"
#include "platform.h"
#include "drawing/screen.h"

using namespace platform;

int drawText(float x, float y, std::string_view text, std::uint32_t colour) {
    if (!screenIsOpen()) return 1;
    if (text.data() == nullptr) return 1;
    const std::int64_t left = pixelPosition(x);
    const std::int64_t top = pixelPosition(y);
    // No text longer than this can reach across the screen from anywhere.
    const auto cellCount =
        static_cast<std::int64_t>(std::min<std::uint64_t>(text.size(), std::uint64_t{1} << 42));
    const ClippedBox box = clipToScreen(left, top, cellCount * glyphSize, glyphSize);
    if (box.empty()) return 0;

    const ScopedScreenLock lock;
    const std::span<std::uint32_t> screen = screenPixels();
    const auto alpha = static_cast<int>(colour >> 24);
    const std::int64_t firstCell = (box.left - left) / glyphSize;
    const std::int64_t lastCell = (box.right - 1 - left) / glyphSize;
    for (int row = box.top; row < box.bottom; ++row) {
        const auto glyphRow = static_cast<std::size_t>(row - top);
        std::uint32_t* screenRow = screen.data() + static_cast<std::size_t>(row) * screenWidth;
        for (std::int64_t cell = firstCell; cell <= lastCell; ++cell) {
            const auto code = static_cast<unsigned char>(text[static_cast<std::size_t>(cell)]);
            const std::int64_t cellLeft = left + cell * glyphSize;
            unsigned bits = fontCp437[code][glyphRow];
            // Bit 7 is column cellLeft; drop the columns off either edge.
            if (cellLeft < 0) bits &= 0xFFu >> (-cellLeft);
            if (cellLeft + glyphSize > screenWidth)
                bits &= 0xFFu << (cellLeft + glyphSize - screenWidth);
            bits &= 0xFFu;
            for (int bit = 0; bits != 0; ++bit, bits = (bits << 1) & 0xFFu) {
                if ((bits & 0x80u) == 0) continue;
                std::uint32_t& pixel = screenRow[cellLeft + bit];
                pixel = alpha == 255 ? colour : pixels::blendChannels(colour, pixel, alpha);
            }
        }
    }
    markRowsChanged(box.top, box.bottom);
    return 0;
}
