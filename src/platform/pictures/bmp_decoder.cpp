#include "pictures/bmp_decoder.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "os/processor_features.h"
#include "pixel_rules.h"

namespace platform {
namespace {

constexpr std::uint32_t opaqueAlpha = 0xFF000000;

// The file header, and the offsets of the fields read from it.
constexpr std::size_t fileHeaderSize = 14;
constexpr std::size_t pixelOffsetField = 10;

// The information header that follows it: its size, the sizes with a meaning of their
// own, and the offsets of its fields from its start.
constexpr std::size_t infoSizeField = 0;
constexpr std::size_t coreHeaderSize = 12;  // 16-bit sizes and 3-byte colour entries
constexpr std::size_t shortestInfoSize = 16;
constexpr std::size_t masksInHeaderSize = 52;  // from here on the masks are in the header
constexpr std::size_t alphaMaskSize = 108;     // from here on 32-bit pixels may bring alpha
namespace coreField {
constexpr std::size_t width = 4;
constexpr std::size_t height = 6;
constexpr std::size_t bitCount = 10;
}  // namespace coreField
namespace infoField {
constexpr std::size_t width = 4;
constexpr std::size_t height = 8;
constexpr std::size_t bitCount = 14;
constexpr std::size_t compression = 16;
constexpr std::size_t coloursUsed = 32;
constexpr std::size_t masks = 40;  // red, green, blue, alpha
}  // namespace infoField

// The values of the compression field that load.
namespace compressionCode {
constexpr std::uint32_t none = 0;
constexpr std::uint32_t runs8 = 1;
constexpr std::uint32_t runs4 = 2;
constexpr std::uint32_t bitFields = 3;       // red, green and blue masks
constexpr std::uint32_t alphaBitFields = 6;  // and an alpha mask
}  // namespace compressionCode

std::uint32_t u8(std::span<const std::byte> b, std::size_t at) {
    return std::to_integer<std::uint32_t>(b[at]);
}
std::uint32_t u16(std::span<const std::byte> b, std::size_t at) {
    return u8(b, at) | u8(b, at + 1) << 8;
}
std::uint32_t u32(std::span<const std::byte> b, std::size_t at) {
    return u16(b, at) | u16(b, at + 2) << 16;
}

enum class Coding { plain, rle8, rle4, bitFields, unsupported };

// A bit-field channel: where it sits in the pixel and how its value becomes 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;   // of the lowest bit
    int excess = 0;  // bits beyond 8, dropped from the bottom
    std::array<std::uint8_t, 256> widened{};

    explicit Channel(std::uint32_t m = 0) : mask(m) {
        if (m == 0) return;  // a missing channel reads 0
        shift = std::countr_zero(m);
        const int bits = std::popcount(m);
        excess = bits > 8 ? bits - 8 : 0;
        const int kept = bits - excess;
        // Narrow channels repeat their top bits downwards, so that full scale stays 255.
        for (std::uint32_t v = 0; v < (1u << kept); ++v) {
            std::uint32_t out = 0;
            for (int at = 8 - kept; at > -kept; at -= kept)
                out |= at >= 0 ? v << at : v >> -at;
            widened[v] = static_cast<std::uint8_t>(out);
        }
    }
    std::uint32_t operator()(std::uint32_t pixel) const {
        return widened[((pixel & mask) >> shift) >> excess];
    }
};

bool contiguous(std::uint32_t m) {
    if (m == 0) return true;
    const std::uint32_t low = m >> std::countr_zero(m);
    return (low & (low + 1)) == 0;
}

// The headers' fields, each read once from where its header keeps it.  Fields beyond the
// end of a shorter information header read 0.
struct Headers {
    std::size_t pixelOffset = 0;
    std::size_t infoSize = 0;
    bool core = false;
    // The kinds between 16 and 64 bytes other than 40, 52 and 56, in which compression 3 and
    // 4 mean fax coding and 24-bit runs.
    bool twoDimensional = false;
    std::int64_t width = 0;
    std::int64_t height = 0;  // negative for rows stored top-down
    int bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha

    // Where what follows the headers starts: masks, the colour table or the pixels.
    std::size_t end() const { return fileHeaderSize + infoSize; }
};

// The image as the decoder reads it, checked against the file.
struct Layout {
    std::int64_t width = 0;
    std::int64_t rows = 0;
    bool topDown = false;
    int bitCount = 0;
    Coding coding = Coding::plain;
    std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha (alpha 0: opaque)
    std::size_t tableStart = 0;            // after the headers and any masks that follow them
    std::size_t pixelOffset = 0;

    bool runs() const { return coding == Coding::rle8 || coding == Coding::rle4; }
};

using Palette = std::array<std::uint32_t, 256>;

// Where the decoded pixels go: the picture's rows, of which only the overlap is written.
struct Target {
    std::uint32_t* pixels = nullptr;
    std::int64_t width = 0;
    std::int64_t height = 0;

    explicit Target(const PictureView& p) {
        if (p.width <= 0 || p.height <= 0 ||
            p.pixels.size() <
                static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height))
            return;
        pixels = p.pixels.data();
        width = p.width;
        height = p.height;
    }
    std::uint32_t* row(std::int64_t y) const { return pixels + y * width; }
};

void decodeIndexedRow(const std::byte* src, std::uint32_t* dst, std::int64_t n, int bitCount,
                      const Palette& palette) {
    if (bitCount == 8) {
        for (std::int64_t x = 0; x < n; ++x)
            dst[x] = palette[std::to_integer<std::uint8_t>(src[x])];
        return;
    }
    const int perByte = 8 / bitCount;
    const auto mask = static_cast<std::uint32_t>((1 << bitCount) - 1);
    for (std::int64_t x = 0; x < n; ++x) {
        const std::uint32_t byte = std::to_integer<std::uint32_t>(src[x / perByte]);
        const auto shift = static_cast<std::uint32_t>(8 - bitCount * (1 + x % perByte));
        dst[x] = palette[(byte >> shift) & mask];
    }
}

bool rgb24RowPortable(std::span<const std::byte> src, std::span<std::uint32_t> dst) {
    const std::size_t n = dst.size();
    const std::byte* in = src.data();
    std::uint32_t* out = dst.data();
    std::uint32_t keys = 0;
    std::size_t x = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Four pixels from three little-endian words: B G R B | G R B G | R B G R.
        for (; x + 4 <= n; x += 4, in += 12) {
            std::uint32_t w[3];
            std::memcpy(w, in, sizeof w);
            out[x] = opaqueAlpha | (w[0] & 0xFFFFFF);
            out[x + 1] = opaqueAlpha | w[0] >> 24 | (w[1] & 0xFFFF) << 8;
            out[x + 2] = opaqueAlpha | w[1] >> 16 | (w[2] & 0xFF) << 16;
            out[x + 3] = opaqueAlpha | w[2] >> 8;
            keys |= (out[x] == opaqueKeyColour) | (out[x + 1] == opaqueKeyColour) |
                    (out[x + 2] == opaqueKeyColour) | (out[x + 3] == opaqueKeyColour);
        }
    }
    for (; x < n; ++x, in += 3) {
        out[x] = opaqueAlpha | std::to_integer<std::uint32_t>(in[2]) << 16 |
                 std::to_integer<std::uint32_t>(in[1]) << 8 | std::to_integer<std::uint32_t>(in[0]);
        keys |= out[x] == opaqueKeyColour;
    }
    return keys != 0;
}

#if defined(__x86_64__)
// Each 16-byte load holds four whole pixels and a third of the next; the shuffle spreads
// the four into 32-bit lanes.  A load reaches into the sixth pixel from where it starts,
// so the loop leaves the last pixels of a row, fewer than 18, to the portable form.
constexpr std::size_t loadReach = 6;

constexpr std::size_t cacheLine = 64;

// Pixels before the first one at the start of a cache line.
std::size_t pixelsBeforeLineStart(std::span<std::uint32_t> dst) {
    const std::size_t past = reinterpret_cast<std::uintptr_t>(dst.data()) % cacheLine;
    return std::min(dst.size(), past == 0 ? 0 : (cacheLine - past) / sizeof(std::uint32_t));
}

// The stores bypass the cache: a loaded picture is not read again soon, and the background
// is larger than the cache, so fetching each line before overwriting it would only double
// the traffic.  Each turn of the loop streams one whole cache line; the pixels before the
// first line start and after the last whole line go the portable way, since a line written
// partly by streamed and partly by ordinary stores is fetched and flushed over again.
__attribute__((target("ssse3"))) bool rgb24RowSsse3(std::span<const std::byte> src,
                                                    std::span<std::uint32_t> dst) {
    const std::size_t n = dst.size();
    const std::size_t head = pixelsBeforeLineStart(dst);
    bool anyKey = rgb24RowPortable(src.first(3 * head), dst.first(head));
    const std::byte* in = src.data() + 3 * head;
    std::uint32_t* out = dst.data();
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(opaqueAlpha));
    const __m128i key = _mm_set1_epi32(static_cast<int>(opaqueKeyColour));
    __m128i keys = _mm_setzero_si128();
    std::size_t x = head;
    for (; x + 12 + loadReach <= n; x += 16, in += 48) {
        for (std::size_t part = 0; part < 4; ++part) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 12 * part));
            const __m128i pixels = _mm_or_si128(_mm_shuffle_epi8(bytes, spread), alpha);
            keys = _mm_or_si128(keys, _mm_cmpeq_epi32(pixels, key));
            _mm_stream_si128(reinterpret_cast<__m128i*>(out + x + 4 * part), pixels);
        }
    }
    anyKey = anyKey || _mm_movemask_epi8(keys) != 0;
    return rgb24RowPortable(src.subspan(3 * x), dst.subspan(x)) || anyKey;
}
#endif

// Streamed stores are ordered only among themselves; the fence puts them before every
// later store, once per picture rather than once per row.
void orderStreamedStores() {
#if defined(__x86_64__)
    _mm_sfence();
#endif
}

constexpr Rgb24Kernel rgb24Kernels[] = {
    {"portable", rgb24RowPortable},
#if defined(__x86_64__)
    {"ssse3", rgb24RowSsse3},
#endif
};

std::size_t rgb24KernelCount() {
#if defined(__x86_64__)
    if (processorFeatures().ssse3) return 2;
#endif
    return 1;
}

const Rgb24Row fastestRgb24Row = rgb24Kernels[rgb24KernelCount() - 1].run;

// Whether a decoded row holds a key pixel; the row is still in the cache.
bool holdsKey(const std::uint32_t* row, std::int64_t n) {
    std::uint32_t keys = 0;
    for (std::int64_t x = 0; x < n; ++x)
        keys |= pixels::isKey(row[x]) ? 1u : 0u;
    return keys != 0;
}

struct BitFieldPixels {
    Channel red, green, blue, alpha;
    bool ownAlpha = false;
    bool plain32 = false;  // 8-8-8 in the low three bytes, alpha ignored

    explicit BitFieldPixels(const Layout& l)
        : red(l.masks[0]), green(l.masks[1]), blue(l.masks[2]), alpha(l.masks[3]) {
        ownAlpha = l.masks[3] != 0;
        plain32 = l.bitCount == 32 && !ownAlpha && l.masks[0] == 0xFF0000 && l.masks[1] == 0xFF00 &&
                  l.masks[2] == 0xFF;
    }

    void decodeRow(const std::byte* src, std::uint32_t* dst, std::int64_t n, int bitCount) const {
        if (plain32) {
            for (std::int64_t x = 0; x < n; ++x, src += 4) {
                dst[x] = opaqueAlpha | std::to_integer<std::uint32_t>(src[2]) << 16 |
                         std::to_integer<std::uint32_t>(src[1]) << 8 |
                         std::to_integer<std::uint32_t>(src[0]);
            }
            return;
        }
        const int step = bitCount / 8;
        for (std::int64_t x = 0; x < n; ++x, src += step) {
            std::uint32_t p = std::to_integer<std::uint32_t>(src[0]) |
                              std::to_integer<std::uint32_t>(src[1]) << 8;
            if (step == 4)
                p |= std::to_integer<std::uint32_t>(src[2]) << 16 |
                     std::to_integer<std::uint32_t>(src[3]) << 24;
            const std::uint32_t a = ownAlpha ? alpha(p) : 0xFF;
            dst[x] = a << 24 | red(p) << 16 | green(p) << 8 | blue(p);
        }
    }
};

BmpResult refuse(std::string_view reason) {
    return {3, reason, {}};
}

// Rows of the picture written so far, counted as one band: rows are written in file order,
// upwards or downwards, so the written ones always lie together.
class WrittenRows {
  public:
    explicit WrittenRows(bool wholeWidth) : keyFree_(wholeWidth) {}
    void add(std::int64_t y, bool holdsKey) {
        if (begin_ == end_) begin_ = end_ = y;
        begin_ = std::min(begin_, y);
        end_ = std::max(end_, y + 1);
        keyFree_ = keyFree_ && !holdsKey;
    }
    bool keyFree() const { return keyFree_; }
    BmpResult finish(BmpResult result) const {
        if (keyFree_) result.keyFreeRows = {static_cast<int>(begin_), static_cast<int>(end_)};
        return result;
    }

  private:
    std::int64_t begin_ = 0;
    std::int64_t end_ = 0;
    bool keyFree_;
};

BmpResult decodeRows(std::span<const std::byte> file, const Layout& l, const Palette& palette,
                     const Target& target) {
    const std::uint64_t bits =
        static_cast<std::uint64_t>(l.width) * static_cast<std::uint64_t>(l.bitCount);
    const std::uint64_t stride = (bits + 31) / 32 * 4;
    const std::uint64_t rowPixelBytes = (bits + 7) / 8;  // the last row may lack its padding
    const std::int64_t copyWidth = std::min(l.width, target.width);
    const auto copyCount = static_cast<std::size_t>(copyWidth);

    const BitFieldPixels fields(l);
    const std::span<const std::byte> data = file.subspan(l.pixelOffset);
    // Columns right of a narrower file keep what the picture held, which may be the key.
    WrittenRows written(copyWidth == target.width);
    std::uint64_t offset = 0;
    for (std::int64_t r = 0; r < l.rows; ++r, offset += stride) {
        if (offset > data.size() || rowPixelBytes > data.size() - offset)
            return written.finish(refuse(bmp_reason::cutShort));
        const std::int64_t y = l.topDown ? r : l.rows - 1 - r;
        if (y >= target.height) continue;
        const std::byte* src = data.data() + offset;
        std::uint32_t* dst = target.row(y);
        bool holdsKeyPixel = false;
        switch (l.bitCount) {
            case 24:
                holdsKeyPixel =
                    fastestRgb24Row(std::span(src, 3 * copyCount), std::span(dst, copyCount));
                break;
            case 16:
            case 32:
                fields.decodeRow(src, dst, copyWidth, l.bitCount);
                holdsKeyPixel = written.keyFree() && holdsKey(dst, copyWidth);
                break;
            default:
                decodeIndexedRow(src, dst, copyWidth, l.bitCount, palette);
                holdsKeyPixel = written.keyFree() && holdsKey(dst, copyWidth);
                break;
        }
        written.add(y, holdsKeyPixel);
    }
    return written.finish({});
}

// Run-length data: runs and literal stretches of colour indices, with escapes for the
// end of a row, the end of the image and a jump ahead.  Rows count from the bottom.
// Pixels the stream jumps over keep the picture's value.
BmpResult decodeRuns(std::span<const std::byte> file, const Layout& l, const Palette& palette,
                     const Target& target) {
    const bool four = l.coding == Coding::rle4;
    const std::span<const std::byte> data = file.subspan(l.pixelOffset);
    std::size_t pos = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;
    auto put = [&](std::uint32_t index) {
        const std::int64_t py = l.rows - 1 - y;
        if (x < target.width && py < target.height) target.row(py)[x] = palette[index];
        ++x;
    };
    auto nibbleOrByte = [&](std::uint32_t byte, std::int64_t i) {
        return four ? (i % 2 == 0 ? byte >> 4 : byte & 0xF) : byte;
    };

    for (;;) {
        // A stream may stop without its end mark once every row is done.
        if (data.size() - pos < 2)
            return y >= l.rows ? BmpResult{} : refuse(bmp_reason::runsBreakOff);
        const std::uint32_t count = u8(data, pos);
        const std::uint32_t value = u8(data, pos + 1);
        pos += 2;
        if (count > 0) {
            for (std::int64_t i = 0; i < count; ++i) {
                if (x >= l.width || y >= l.rows) return refuse(bmp_reason::runsOutside);
                put(nibbleOrByte(value, i));
            }
            continue;
        }
        switch (value) {
            case 0:  // end of row
                x = 0;
                if (++y > l.rows) return refuse(bmp_reason::runsOutside);
                break;
            case 1:  // end of image
                return {};
            case 2: {  // jump right and up
                if (data.size() - pos < 2) return refuse(bmp_reason::runsBreakOff);
                x += u8(data, pos);
                y += u8(data, pos + 1);
                pos += 2;
                if (x > l.width || y > l.rows || (y == l.rows && x > 0))
                    return refuse(bmp_reason::runsOutside);
                break;
            }
            default: {  // a literal stretch of `value` pixels, padded to a 16-bit boundary
                const std::size_t bytes = four ? (value + 1) / 2 : value;
                for (std::int64_t i = 0; i < value; ++i) {
                    const std::size_t at = pos + static_cast<std::size_t>(four ? i / 2 : i);
                    if (at >= data.size()) return refuse(bmp_reason::runsBreakOff);
                    if (x >= l.width || y >= l.rows) return refuse(bmp_reason::runsOutside);
                    put(nibbleOrByte(u8(data, at), i));
                }
                pos += bytes + bytes % 2;
                if (pos > data.size()) pos = data.size();
                break;
            }
        }
    }
}

// Why a file is refused, one of bmp_reason; empty while nothing is wrong.
using Refusal = std::string_view;

Refusal readHeaders(std::span<const std::byte> file, Headers& h) {
    if (file.size() < 2 || file[0] != std::byte{'B'} || file[1] != std::byte{'M'})
        return bmp_reason::notBmp;
    if (file.size() < fileHeaderSize + 4) return bmp_reason::headerCutShort;
    const std::size_t infoSize = u32(file, fileHeaderSize + infoSizeField);
    if (infoSize < coreHeaderSize || (infoSize > coreHeaderSize && infoSize < shortestInfoSize))
        return bmp_reason::headerSize;
    if (infoSize > file.size() - fileHeaderSize) return bmp_reason::headerCutShort;
    const std::span<const std::byte> info = file.subspan(fileHeaderSize, infoSize);
    auto field32 = [&](std::size_t at) { return at + 4 <= info.size() ? u32(info, at) : 0; };

    h.pixelOffset = u32(file, pixelOffsetField);
    h.infoSize = infoSize;
    h.core = infoSize == coreHeaderSize;
    h.twoDimensional = infoSize > coreHeaderSize && infoSize <= 64 && infoSize != 40 &&
                       infoSize != 52 && infoSize != 56;
    if (h.core) {
        h.width = u16(info, coreField::width);
        h.height = u16(info, coreField::height);
        h.bitCount = static_cast<int>(u16(info, coreField::bitCount));
        return {};
    }
    h.width = static_cast<std::int32_t>(u32(info, infoField::width));
    h.height = static_cast<std::int32_t>(u32(info, infoField::height));
    h.bitCount = static_cast<int>(u16(info, infoField::bitCount));
    h.compression = field32(infoField::compression);
    h.coloursUsed = field32(infoField::coloursUsed);
    for (std::size_t i = 0; i < h.masks.size(); ++i)
        h.masks[i] = field32(infoField::masks + 4 * i);
    return {};
}

Coding codingOf(const Headers& h) {
    switch (h.compression) {
        case compressionCode::none:
            return Coding::plain;
        case compressionCode::runs8:
            return h.bitCount == 8 ? Coding::rle8 : Coding::unsupported;
        case compressionCode::runs4:
            return h.bitCount == 4 ? Coding::rle4 : Coding::unsupported;
        case compressionCode::bitFields:
        case compressionCode::alphaBitFields:
            return !h.twoDimensional && (h.bitCount == 16 || h.bitCount == 32)
                       ? Coding::bitFields
                       : Coding::unsupported;
        default:
            return Coding::unsupported;
    }
}

// The image's size, the order of its rows, the size of its pixels and their coding.
Refusal validate(const Headers& h, Layout& l) {
    // A height of -2^31 has no positive counterpart among the header's values.
    if (h.height == std::numeric_limits<std::int32_t>::min()) return bmp_reason::imageSize;
    l.width = h.width;
    l.topDown = h.height < 0;
    l.rows = l.topDown ? -h.height : h.height;
    if (l.width <= 0 || l.rows <= 0) return bmp_reason::imageSize;
    l.bitCount = h.bitCount;
    switch (l.bitCount) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            return bmp_reason::bitCount;
    }
    l.coding = codingOf(h);
    if (l.coding == Coding::unsupported) return bmp_reason::compression;
    if (l.runs() && l.topDown) return bmp_reason::runsTopDown;
    return {};
}

// The channels' masks: those of bit-field files from the header or from the words that
// follow a header too short to hold them, the fixed ones for other 16- and 32-bit pixels.
// Each channel is read from its own mask, so masks may overlap; each must be one run of
// bits inside the pixel.
Refusal readMasks(std::span<const std::byte> file, const Headers& h, Layout& l) {
    l.tableStart = h.end();
    if (l.coding != Coding::bitFields) {
        if (l.bitCount == 16) l.masks = {0x7C00, 0x03E0, 0x001F, 0};
        if (l.bitCount == 32) l.masks = {0xFF0000, 0xFF00, 0xFF, 0};
        return {};
    }
    if (h.infoSize < masksInHeaderSize) {
        const std::size_t following = h.compression == compressionCode::bitFields ? 3 : 4;
        if (file.size() - l.tableStart < 4 * following) return bmp_reason::headerCutShort;
        for (std::size_t i = 0; i < following; ++i)
            l.masks[i] = u32(file, l.tableStart + 4 * i);
        l.tableStart += 4 * following;
    } else {
        l.masks = h.masks;
    }
    if (l.bitCount != 32 || h.infoSize < alphaMaskSize) l.masks[3] = 0;
    const std::uint64_t pixelBits = (std::uint64_t{1} << l.bitCount) - 1;
    for (std::uint32_t m : l.masks) {
        if (m > pixelBits || !contiguous(m)) return bmp_reason::masks;
    }
    if ((l.masks[0] | l.masks[1] | l.masks[2]) == 0) return bmp_reason::masks;
    return {};
}

Refusal locatePixels(std::span<const std::byte> file, const Headers& h, Layout& l) {
    l.pixelOffset = h.pixelOffset;
    if (l.pixelOffset < l.tableStart || l.pixelOffset > file.size()) return bmp_reason::pixelOffset;
    return {};
}

// The colour table of 1- to 8-bit pixels, between the headers and the pixels.  Indices
// beyond it read black.
Refusal readColourTable(std::span<const std::byte> file, const Headers& h, const Layout& l,
                        Palette& palette) {
    palette.fill(opaqueAlpha);
    if (l.bitCount > 8) return {};
    const std::size_t entrySize = h.core ? 3 : 4;
    const std::size_t entries = std::size_t{1} << l.bitCount;
    if (h.coloursUsed != 0 && h.coloursUsed > (file.size() - l.tableStart) / entrySize)
        return bmp_reason::colourTable;
    // A count of 0 means the full table, as far as the pixels leave room for it.
    std::size_t count =
        h.coloursUsed == 0 ? entries : std::min<std::size_t>(h.coloursUsed, entries);
    count = std::min(count, (l.pixelOffset - l.tableStart) / entrySize);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = l.tableStart + i * entrySize;
        palette[i] = opaqueAlpha | u8(file, at + 2) << 16 | u8(file, at + 1) << 8 | u8(file, at);
    }
    return {};
}

}  // namespace

std::span<const Rgb24Kernel> availableRgb24Kernels() {
    static const std::size_t count = rgb24KernelCount();
    return std::span(rgb24Kernels, count);
}

BmpResult decodeBmp(std::span<const std::byte> file, const PictureView& picture) {
    Headers headers;
    Layout layout;
    Palette palette;
    Refusal why = readHeaders(file, headers);
    if (why.empty()) why = validate(headers, layout);
    if (why.empty()) why = readMasks(file, headers, layout);
    if (why.empty()) why = locatePixels(file, headers, layout);
    if (why.empty()) why = readColourTable(file, headers, layout, palette);
    if (!why.empty()) return refuse(why);

    const Target target(picture);
    if (layout.runs()) return decodeRuns(file, layout, palette, target);
    const BmpResult result = decodeRows(file, layout, palette, target);
    orderStreamedStores();
    return result;
}

}  // namespace platform
