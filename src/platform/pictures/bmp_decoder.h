// Decodes a BMP file held in memory into an existing picture.
//
// The decoder trusts nothing in the file: every size and offset is checked against the
// bytes that are really there before it is used, nothing is allocated, and the work is
// bounded by the file's length and the picture's size, never by the numbers the file
// claims.  Only the overlap of the file's image and the picture, counted from the top-left
// corner of both, is written; rows written before a failure stay written.
//
// What loads: the 12-byte core header and every information header of 16 bytes or more;
// 1, 2, 4, 8, 16, 24 and 32 bits per pixel; run-length data of 8 and 4 bits (pixels the
// stream jumps over keep the picture's value); bit fields at 16 and 32 bits, each channel
// read from its own mask (masks may overlap), narrow channels widened by repeating their
// top bits and wide ones cut to their top 8.  Pixels are opaque unless a 32-bit file with
// a header of 108 bytes or more gives an alpha mask.
// A colour index beyond the table reads black; a table longer than the indices can reach
// is used as far as they reach.  Between 16 and 64 bytes (other than 40, 52 and 56) the
// header is the two-dimensional kind, whose compression codes 3 and 4 mean fax coding and
// 24-bit runs: both are refused, as are embedded JPEG and PNG streams and 64-bit pixels.
// The file-size, image-size, planes and resolution fields are not trusted and not used.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "pictures/picture_store.h"

namespace platform {

// Why a file was refused; tests compare against these.
namespace bmp_reason {
inline constexpr std::string_view notBmp = "not a BMP file";
inline constexpr std::string_view headerCutShort = "file ends inside the headers";
inline constexpr std::string_view headerSize = "unknown header size";
inline constexpr std::string_view imageSize = "width or height out of range";
inline constexpr std::string_view bitCount = "unsupported bit count";
inline constexpr std::string_view compression = "unsupported compression";
inline constexpr std::string_view masks = "unusable bit-field masks";
inline constexpr std::string_view colourTable = "colour table beyond the file";
inline constexpr std::string_view pixelOffset = "pixel offset outside the file";
inline constexpr std::string_view cutShort = "file ends before the last row";
inline constexpr std::string_view runsBreakOff = "run-length data ends early";
inline constexpr std::string_view runsOutside = "run-length data runs outside the image";
inline constexpr std::string_view runsTopDown = "run-length image stored top-down";
}  // namespace bmp_reason

struct BmpResult {
    int code = 0;             // 0 decoded, 3 refused or cut short
    std::string_view reason;  // one of bmp_reason, empty when decoded
    // Rows written across the picture's whole width without a key pixel, also when the
    // file is cut short; for the store, which then need not look at them again.
    KeyFreeRows keyFreeRows;
};

BmpResult decodeBmp(std::span<const std::byte> file, const PictureView& picture);

// One row of 24-bit pixels (3 * dst.size() bytes of src) as opaque 0xAARRGGBB; true when
// the row holds a key pixel.
using Rgb24Row = bool (*)(std::span<const std::byte> src, std::span<std::uint32_t> dst);
struct Rgb24Kernel {
    std::string_view name;
    Rgb24Row run = nullptr;
};
// Every form of it this processor can run, the portable one first and the fastest last,
// which is the one the decoder uses.  All give the same pixels; the vector forms stream
// their stores past the cache, and decodeBmp orders them before it returns.
std::span<const Rgb24Kernel> availableRgb24Kernels();

}  // namespace platform
