// Builds BMP files in memory for tests, so that no binary picture is checked in.
//
// Fill a BmpFile and call bytes().  Every field has a plain default (a 1 x 1 24-bit
// bottom-up file with a 40-byte header), and every field that a damaged file could lie
// about can be overridden.  Examples:
//
//   // A 3 x 2 picture from 0xAARRGGBB pixels (alpha dropped), top row first:
//   auto file = test_bmp::rgb24(3, 2, pixels).bytes();
//
//   // A 4-bit file with a 16-byte header and a two-entry colour table, stored top-down:
//   test_bmp::BmpFile f;
//   f.width = 5; f.height = 3; f.bitCount = 4; f.headerSize = 16; f.topDown = true;
//   f.palette = {0x000000, 0xFF8000};
//   f.pixels = {0,1,0,1,0, 1,1,1,1,1, 0,0,0,0,0};   // colour indices, top row first
//
//   // 16-bit 5-6-5 bit fields (the masks follow a 40-byte header, or sit inside a
//   // header of 52 bytes or more), cut short after 40 bytes of pixel data:
//   f.bitCount = 16; f.compression = test_bmp::bitFieldsCoding;
//   f.masks = {0xF800, 0x07E0, 0x001F};
//   auto cut = test_bmp::truncated(f.bytes(), f.pixelOffset() + 40);
//
//   // Run-length data written as it stands:
//   f.bitCount = 8; f.compression = test_bmp::rle8Coding; f.pixelData = {2, 1, 0, 0, 0, 1};
//
// Pixel values in `pixels` are what the file stores for one pixel: a colour index for 1, 2,
// 4 and 8 bits; the packed 16- or 32-bit value; 0xRRGGBB for 24 bits.  Rows are padded to
// 4 bytes and written bottom row first unless topDown is set.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace test_bmp {

inline constexpr std::uint32_t rgbCoding = 0;
inline constexpr std::uint32_t rle8Coding = 1;
inline constexpr std::uint32_t rle4Coding = 2;
inline constexpr std::uint32_t bitFieldsCoding = 3;
inline constexpr std::uint32_t jpegCoding = 4;
inline constexpr std::uint32_t pngCoding = 5;
inline constexpr std::uint32_t alphaBitFieldsCoding = 6;

inline constexpr std::size_t fileHeaderSize = 14;

struct BmpFile {
    int width = 1;
    int height = 1;        // the number of rows; topDown stores it negated
    bool topDown = false;  // ignored by the 12-byte header, which has no sign
    int bitCount = 24;
    // 12 (core), 16 to 64 (two-dimensional variants), 40, 52, 56, 108, 124 or more.
    std::uint32_t headerSize = 40;
    std::uint32_t compression = rgbCoding;  // not written by headers shorter than 20 bytes
    std::uint16_t planes = 1;

    // 0x00RRGGBB entries: 3 bytes each after a 12-byte header, 4 bytes otherwise.
    std::vector<std::uint32_t> palette;
    // The colour count field; palette.size() when not given (headers of 36 bytes or more).
    std::optional<std::uint32_t> colorsUsed;

    // Red, green, blue and optionally alpha.  As many as fit go into the header (red to
    // blue at 52 bytes, alpha at 56); the rest follow the header, before the palette.
    std::vector<std::uint32_t> masks;

    std::vector<std::uint32_t> pixels;    // width * height stored values, top row first
    std::vector<std::uint8_t> pixelData;  // when not empty, the pixel bytes as they stand

    std::size_t gapBeforePixels = 0;  // unused bytes between the palette and the pixels
    std::optional<std::uint32_t> pixelOffsetField;  // default: where the pixels start
    std::optional<std::uint32_t> fileSizeField;     // default: the true size
    std::optional<std::uint32_t> imageSizeField;    // default: the size of the pixel data

    std::size_t rowBytes() const {
        return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bitCount) + 31) / 32 * 4;
    }
    std::size_t masksInHeader() const {
        if (headerSize >= 56) return std::min<std::size_t>(masks.size(), 4);
        if (headerSize >= 52) return std::min<std::size_t>(masks.size(), 3);
        return 0;
    }
    std::size_t paletteEntrySize() const { return headerSize == 12 ? 3 : 4; }
    std::size_t pixelOffset() const {
        return fileHeaderSize + headerSize + 4 * (masks.size() - masksInHeader()) +
               paletteEntrySize() * palette.size() + gapBeforePixels;
    }

    std::vector<std::uint8_t> packedPixels() const {
        if (!pixelData.empty()) return pixelData;
        const std::size_t stride = rowBytes();
        std::vector<std::uint8_t> out(stride * static_cast<std::size_t>(height));
        for (int row = 0; row < height; ++row) {
            const int fileRow = topDown ? row : height - 1 - row;
            std::uint8_t* dst = out.data() + static_cast<std::size_t>(fileRow) * stride;
            for (int x = 0; x < width; ++x) {
                const std::size_t i = static_cast<std::size_t>(row) * width + x;
                const std::uint32_t v = i < pixels.size() ? pixels[i] : 0;
                switch (bitCount) {
                    case 1:
                    case 2:
                    case 4:
                    case 8: {
                        const int bit = x * bitCount;
                        const int shift = 8 - bitCount - bit % 8;
                        const auto mask = static_cast<std::uint32_t>((1 << bitCount) - 1);
                        dst[bit / 8] =
                            static_cast<std::uint8_t>(dst[bit / 8] | ((v & mask) << shift));
                        break;
                    }
                    case 16:
                        put(dst + 2 * x, v, 2);
                        break;
                    case 24:
                        put(dst + 3 * x, v, 3);
                        break;
                    default:
                        if (bitCount % 8 == 0)
                            put(dst + bitCount / 8 * x, v, static_cast<std::size_t>(bitCount / 8));
                        break;
                }
            }
        }
        return out;
    }

    std::vector<std::byte> bytes() const {
        const std::vector<std::uint8_t> data = packedPixels();
        const std::size_t offset = pixelOffset();
        std::vector<std::uint8_t> out(offset + data.size());
        std::uint8_t* p = out.data();
        p[0] = 'B';
        p[1] = 'M';
        put(p + 2, fileSizeField.value_or(static_cast<std::uint32_t>(out.size())), 4);
        put(p + 10, pixelOffsetField.value_or(static_cast<std::uint32_t>(offset)), 4);

        std::uint8_t* h = p + fileHeaderSize;
        put(h, headerSize, 4);
        if (headerSize == 12) {
            put(h + 4, static_cast<std::uint32_t>(width), 2);
            put(h + 6, static_cast<std::uint32_t>(height), 2);
            put(h + 8, planes, 2);
            put(h + 10, static_cast<std::uint32_t>(bitCount), 2);
        } else {
            auto field = [&](std::size_t at, std::uint32_t value, std::size_t size) {
                if (at + size <= headerSize) put(h + at, value, size);
            };
            field(4, static_cast<std::uint32_t>(width), 4);
            field(8, static_cast<std::uint32_t>(topDown ? -height : height), 4);
            field(12, planes, 2);
            field(14, static_cast<std::uint32_t>(bitCount), 2);
            field(16, compression, 4);
            field(20, imageSizeField.value_or(static_cast<std::uint32_t>(data.size())), 4);
            field(24, 2835, 4);  // 72 dots per inch
            field(28, 2835, 4);
            field(32, colorsUsed.value_or(static_cast<std::uint32_t>(palette.size())), 4);
            for (std::size_t i = 0; i < masksInHeader(); ++i)
                field(40 + 4 * i, masks[i], 4);
            field(56, 0x73524742, 4);  // the colour space of 108-byte headers and later: sRGB
        }

        std::uint8_t* q = h + headerSize;
        for (std::size_t i = masksInHeader(); i < masks.size(); ++i, q += 4)
            put(q, masks[i], 4);
        for (std::uint32_t entry : palette) {
            put(q, entry, paletteEntrySize());  // blue, green, red (, unused 0)
            q += paletteEntrySize();
        }
        std::copy(data.begin(), data.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));

        std::vector<std::byte> file(out.size());
        std::transform(out.begin(), out.end(), file.begin(),
                       [](std::uint8_t b) { return std::byte{b}; });
        return file;
    }

    static void put(std::uint8_t* at, std::uint32_t value, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i)
            at[i] = i < 4 ? static_cast<std::uint8_t>(value >> (8 * i)) : std::uint8_t{0};
    }
};

// A 24-bit file holding 0xAARRGGBB pixels (alpha dropped), top row first.
inline BmpFile rgb24(int width, int height, std::span<const std::uint32_t> argb) {
    BmpFile f;
    f.width = width;
    f.height = height;
    f.pixels.assign(argb.begin(), argb.end());
    for (auto& v : f.pixels)
        v &= 0xFFFFFF;
    return f;
}

// A 32-bit file with a 124-byte header and 8-8-8-8 bit fields, so that the pixels keep
// their alpha: 0xAARRGGBB, top row first.
inline BmpFile argb32(int width, int height, std::span<const std::uint32_t> argb) {
    BmpFile f;
    f.width = width;
    f.height = height;
    f.bitCount = 32;
    f.headerSize = 124;
    f.compression = bitFieldsCoding;
    f.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    f.pixels.assign(argb.begin(), argb.end());
    return f;
}

inline std::vector<std::byte> truncated(std::vector<std::byte> file, std::size_t size) {
    file.resize(std::min(size, file.size()));
    return file;
}

// Writes the bytes to a file; true when all were written.
inline bool writeFile(const std::string& path, std::span<const std::byte> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace test_bmp
