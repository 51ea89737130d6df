// Decodes a BMP file held in memory into an existing picture.
//
// The decoder trusts nothing in the file: every size and offset is checked against the
// bytes that are really there before it is used, nothing is allocated, and the work is
// bounded by the file's length and the picture's size, never by the numbers the file
// claims.  Only the overlap of the file's image and the picture, counted from the top-left
// corner of both, is written; rows written before a failure stay written.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "picture_store.h"

namespace platform {

// Why a file was refused; tests compare against these.
namespace bmp_reason {
inline constexpr std::string_view kNotBmp = "not a BMP file";
inline constexpr std::string_view kHeaderCutShort = "file ends inside the headers";
inline constexpr std::string_view kHeaderSize = "unknown header size";
inline constexpr std::string_view kImageSize = "width or height out of range";
inline constexpr std::string_view kBitCount = "unsupported bit count";
inline constexpr std::string_view kCompression = "unsupported compression";
inline constexpr std::string_view kMasks = "unusable bit-field masks";
inline constexpr std::string_view kColourTable = "colour table beyond the file";
inline constexpr std::string_view kPixelOffset = "pixel offset outside the file";
inline constexpr std::string_view kCutShort = "file ends before the last row";
inline constexpr std::string_view kRunsBreakOff = "run-length data ends early";
inline constexpr std::string_view kRunsOutside = "run-length data runs outside the image";
inline constexpr std::string_view kRunsTopDown = "run-length image stored top-down";
}  // namespace bmp_reason

struct BmpResult {
    int code = 0;             // 0 decoded, 3 refused or cut short
    std::string_view reason;  // one of bmp_reason, empty when decoded
};

BmpResult decodeBmp(std::span<const std::byte> file, const PictureView& picture);

}  // namespace platform
