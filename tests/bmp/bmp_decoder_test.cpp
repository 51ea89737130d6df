// The decoder over files built in memory: every layout it accepts, the files it refuses,
// files cut short, run-length data, and how the image and the picture overlap.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "pictures/bmp_decoder.h"
#include "support/allocation_count.h"
#include "support/bmp_builder.h"

namespace {

using platform::BmpResult;
using test_bmp::BmpFile;
namespace reason = platform::bmp_reason;

constexpr std::uint32_t K = opaqueKeyColour;  // a new picture's pixels

struct Decoded {
    BmpResult result;
    std::vector<std::uint32_t> pixels;
};

// Decodes into a picture filled with K, so that a pixel the decoder never wrote shows up as K in
// the comparison. The buffer is made before the first count is taken; only what decodeBmp() itself
// allocates can make the two counts differ.
Decoded decode(const std::vector<std::byte>& file, int width, int height) {
    Decoded d{{}, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), K)};
    const std::int64_t before = support::allocationCount();
    d.result = platform::decodeBmp(file, platform::PictureView{width, height, d.pixels});
    EXPECT_EQ(support::allocationCount(), before) << "decoding allocated";
    return d;
}

// Pixels are given top row first, whatever order the file stores them in; their values are raw
// pixel words, such as 0x7C00 for 16 bits. The refusal cases leave the list empty.
BmpFile image(int width, int height, int bitCount, std::vector<std::uint32_t> pixels) {
    BmpFile f;
    f.width = width;
    f.height = height;
    f.bitCount = bitCount;
    f.pixels = std::move(pixels);
    return f;
}

// The image is 3 x 2 to match the layout cases' default picture; a caller that wants another size
// sets width and height afterwards, before bytes() is called.
BmpFile indexed(int bitCount, std::vector<std::uint32_t> palette,
                std::vector<std::uint32_t> pixels) {
    BmpFile f = image(3, 2, bitCount, std::move(pixels));
    f.palette = std::move(palette);
    return f;
}

// This and the next two helpers take the file by value and hand it back, so they nest around one
// another and leave a shared base file as it was.
BmpFile withHeader(BmpFile f, std::uint32_t headerSize) {
    f.headerSize = headerSize;
    return f;
}
BmpFile topDown(BmpFile f) {
    f.topDown = true;
    return f;
}
// Masks come in the order red, green, blue and, where a case has one, alpha.
BmpFile bitFields(BmpFile f, std::vector<std::uint32_t> masks,
                  std::uint32_t compression = test_bmp::bitFieldsCoding) {
    f.compression = compression;
    f.masks = std::move(masks);
    return f;
}

// ---- Layouts that load --------------------------------------------------------------

struct LayoutCase {
    // GoogleTest finds this friend through the argument's type and prints the case by name when it
    // fails, instead of dumping the object's bytes.
    friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
    std::string name;
    BmpFile file;
    std::vector<std::uint32_t> expected;  // top row first
    int width = 3;
    int height = 2;
};

// Eight distinct colours, so that a wrong index shows. 0x123456 and 0xABCDEF also differ in every
// channel: with red and blue swapped the first would read 0x563412.
const std::vector<std::uint32_t> colourTable = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF,
                                                0x123456, 0xFFFFFF, 0x808080, 0xABCDEF};

// Expected pixels carry alpha in the top byte. It is FF wherever alpha plays no part; only 32-bit
// pixels with an alpha mask under a 108 or 124 byte header keep their own. The same kind of mask
// after 40 bytes, in 56 bytes or for 16-bit pixels leaves FF.
std::vector<LayoutCase> layoutCases() {
    // Narrow channels widen over the full range 0 to 255. In the 565 case blue 0x0010 is 16 of 31
    // and becomes 0x84; in the 231 case green 0x02 is 1 of 7 and becomes 0x24, and red 0x10 is 1
    // of 3 and becomes 0x55. Channels wider than eight bits drop the low ones: ten-bit 0x200 gives
    // 0x80, and 3 gives 0.
    return {
        {"OneBitIndicesAreNotBlackAndWhite",
         indexed(1, {0xFFFFFF, 0x102030}, {1, 0, 1, 0, 0, 1}),
         {0xFF102030, 0xFFFFFFFF, 0xFF102030, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF102030}},
        {"TwoBit",
         indexed(2, colourTable, {3, 2, 1, 0, 1, 2}),
         {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF000000, 0xFFFF0000, 0xFF00FF00}},
        {"FourBit",
         indexed(4, colourTable, {7, 4, 5, 6, 0, 1}),
         {0xFFABCDEF, 0xFF123456, 0xFFFFFFFF, 0xFF808080, 0xFF000000, 0xFFFF0000}},
        {"EightBit",
         indexed(8, colourTable, {7, 4, 5, 6, 0, 1}),
         {0xFFABCDEF, 0xFF123456, 0xFFFFFFFF, 0xFF808080, 0xFF000000, 0xFFFF0000}},
        {"EightBitTopDown",
         topDown(indexed(8, colourTable, {7, 4, 5, 6, 0, 1})),
         {0xFFABCDEF, 0xFF123456, 0xFFFFFFFF, 0xFF808080, 0xFF000000, 0xFFFF0000}},
        {"CoreHeaderThreeByteEntries",
         withHeader(indexed(8, colourTable, {7, 4, 5, 6, 0, 1}), 12),
         {0xFFABCDEF, 0xFF123456, 0xFFFFFFFF, 0xFF808080, 0xFF000000, 0xFFFF0000}},
        {"IndexBeyondTableIsBlack",
         indexed(8, {0xFFFFFF}, {0, 1, 200, 0, 0, 0}),
         {0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
        {"SixteenBitDefaultIs555WithTopBitIgnored",
         image(3, 2, 16, {0x7FFF, 0x7C00, 0x0001, 0x8000, 0x03E0, 0x0421}),
         {0xFFFFFFFF, 0xFFFF0000, 0xFF000008, 0xFF000000, 0xFF00FF00, 0xFF080808}},
        {"SixteenBit565WidensFiveAndSixBits",
         bitFields(image(3, 2, 16, {0xFFFF, 0x07E0, 0x0020, 0x0800, 0x8000, 0x0010}),
                   {0xF800, 0x07E0, 0x001F}),
         {0xFFFFFFFF, 0xFF00FF00, 0xFF000400, 0xFF080000, 0xFF840000, 0xFF000084}},
        {"SixteenBit4444WidensFourBits",
         bitFields(image(3, 2, 16, {0x0F00, 0x0050, 0x000A, 0x0FFF, 0, 0x0111}),
                   {0x0F00, 0x00F0, 0x000F}),
         {0xFFFF0000, 0xFF005500, 0xFF0000AA, 0xFFFFFFFF, 0xFF000000, 0xFF111111}},
        {"SixteenBit231WidensOneBit",
         bitFields(image(3, 2, 16, {0x01, 0x30, 0x02, 0x10, 0x3F, 0}), {0x30, 0x0E, 0x01}),
         {0xFF0000FF, 0xFFFF0000, 0xFF002400, 0xFF550000, 0xFFFFFFFF, 0xFF000000}},
        {"TwentyFourBit",
         image(3, 2, 24, {0x010203, 0xFFFFFF, 0, 0x80FF00, 0x00FF80, 0xFEDCBA}),
         {0xFF010203, 0xFFFFFFFF, 0xFF000000, 0xFF80FF00, 0xFF00FF80, 0xFFFEDCBA}},
        {"ThirtyTwoBitUnusedByteIsNotAlpha",
         image(3, 2, 32, {0x00010203, 0x7FFFFFFF, 0xFF000000, 0x12345678, 0, 0x01000000}),
         {0xFF010203, 0xFFFFFFFF, 0xFF000000, 0xFF345678, 0xFF000000, 0xFF000000}},
        {"ThirtyTwoBitMasksInAnyOrder",
         bitFields(image(3, 2, 32, {0xFF000000, 0x00000FF0, 0x00FF0000, 0x12345678, 0, 0xFFFFFFFF}),
                   {0xFF000000, 0x00000FF0, 0x00FF0000}),
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF126734, 0xFF000000, 0xFFFFFFFF}},
        {"TenBitChannelsKeepTheirTopEightBits",
         bitFields(image(3, 2, 32, {0x3FF00000, 0x20000000, 0x0007FC00, 0x000001FF, 0x3FFFFFFF, 3}),
                   {0x3FF00000, 0x000FFC00, 0x000003FF}),
         {0xFFFF0000, 0xFF800000, 0xFF007F00, 0xFF00007F, 0xFFFFFFFF, 0xFF000000}},
        {"AlphaMaskUnder108ByteHeader",
         withHeader(
             bitFields(
                 image(3, 2, 32, {0x80FF0000, 0x00000000, 0xFF0000FF, 0x01020304, 0, 0x7F00FF00}),
                 {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}),
             108),
         {0x80FF0000, 0x00000000, 0xFF0000FF, 0x01020304, 0x00000000, 0x7F00FF00}},
        {"AlphaMaskUnder124ByteHeaderWidensTwoBits",
         withHeader(
             bitFields(image(3, 2, 32, {0x3FF00000, 0x40000000, 0x80000000, 0xC0000000, 0, 0}),
                       {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}),
             124),
         {0x00FF0000, 0x55000000, 0xAA000000, 0xFF000000, 0x00000000, 0x00000000}},
        {"AlphaMaskIgnoredAfter40ByteHeader",
         bitFields(image(3, 2, 32, {0x00FF0000, 0x12000000, 0, 0, 0, 0}),
                   {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
                   test_bmp::alphaBitFieldsCoding),
         {0xFFFF0000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}},
        {"AlphaMaskIgnoredIn56ByteHeader",
         withHeader(bitFields(image(3, 2, 32, {0x00FF0000, 0x12000000, 0, 0, 0, 0}),
                              {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}),
                    56),
         {0xFFFF0000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}},
        {"AlphaMaskIgnoredFor16BitPixels",
         withHeader(bitFields(image(3, 2, 16, {0x0F00, 0x1000, 0, 0, 0, 0}),
                              {0x0F00, 0x00F0, 0x000F, 0xF000}),
                    124),
         {0xFFFF0000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}},
        {"MasksInA52ByteHeader",
         withHeader(bitFields(image(3, 2, 32, {0xFF000000, 0x0000FF00, 0x000000FF, 0, 0, 0}),
                              {0xFF000000, 0x0000FF00, 0x000000FF}),
                    52),
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000, 0xFF000000, 0xFF000000}},
        {"ZeroMaskChannelReadsZero",
         bitFields(image(3, 2, 16, {0xFFFF, 0xFF00, 0x00FF, 0, 0, 0}), {0xFF00, 0x00FF, 0}),
         {0xFFFFFF00, 0xFFFF0000, 0xFF00FF00, 0xFF000000, 0xFF000000, 0xFF000000}},
        {"OverlappingMasksEachReadTheirOwnBits",
         bitFields(image(4, 4, 16, std::vector<std::uint32_t>(16, 0x5A5A)),
                   {0xFFFF, 0xFF00, 0x00FF}),
         std::vector<std::uint32_t>(16, 0xFF5A5A5A), 4, 4},
        {"AlphaMaskOverlappingRed",
         withHeader(bitFields(image(3, 2, 32, {0x80FF1234, 0xFFFFFFFF, 0, 0, 0, 0}),
                              {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFFFF0000}),
                    124),
         {0x80FF1234, 0xFFFFFFFF, 0x00000000, 0x00000000, 0x00000000, 0x00000000}},
    };
}

class Layouts : public testing::TestWithParam<LayoutCase> {};

TEST_P(Layouts, LoadTheExpectedPixels) {
    const auto& c = GetParam();
    const Decoded d = decode(c.file.bytes(), c.width, c.height);
    EXPECT_EQ(d.result.code, 0) << d.result.reason;
    EXPECT_EQ(d.pixels, c.expected);
}

// The case's name becomes part of the test's name, so it must be unique in the suite and hold only
// letters, digits and underscores. The same goes for the two other suites below.
INSTANTIATE_TEST_SUITE_P(Bmp, Layouts, testing::ValuesIn(layoutCases()),
                         [](const auto& tp) { return tp.param.name; });

// Every header size gives the same image; the sizes between 16 and 64 bytes carry only
// as many fields as they have room for.
TEST(BmpHeaders, EverySizeGivesTheSamePixels) {
    for (std::uint32_t size : {12u, 16u, 20u, 24u, 36u, 40u, 52u, 56u, 64u, 108u, 124u, 200u}) {
        // Four bits need a colour table and 24 bits have none, so pixels are tried both after a
        // table and straight after the header.
        for (int bitCount : {4, 24}) {
            SCOPED_TRACE("header " + std::to_string(size) + ", " + std::to_string(bitCount) +
                         " bits");
            // Both forms describe one picture: index 7 is 0xABCDEF, 4 is 0x123456, 5 white, 6
            // grey, 0 black and 1 red, so one list of expected pixels serves both.
            BmpFile f =
                bitCount == 4
                    ? indexed(4, colourTable, {7, 4, 5, 6, 0, 1})
                    : image(3, 2, 24, {0xABCDEF, 0x123456, 0xFFFFFF, 0x808080, 0, 0xFF0000});
            f.headerSize = size;
            const Decoded d = decode(f.bytes(), 3, 2);
            EXPECT_EQ(d.result.code, 0) << d.result.reason;
            EXPECT_EQ(d.pixels, (std::vector<std::uint32_t>{0xFFABCDEF, 0xFF123456, 0xFFFFFFFF,
                                                            0xFF808080, 0xFF000000, 0xFFFF0000}));
        }
    }
}

// The colour table is only as long as the pixel offset leaves room for, and a count larger
// than the indices can reach uses the entries they can.
TEST(BmpColourTable, CountZeroMeansTheTableUpToThePixels) {
    // Index 3 points just past the three stored entries and reads as black, rather than as the
    // pixel bytes that follow the table.
    BmpFile f = withHeader(indexed(8, {0x111111, 0x222222, 0x333333}, {0, 1, 2, 3, 0, 0}), 12);
    const Decoded d = decode(f.bytes(), 3, 2);  // no count field: the three entries stored
    EXPECT_EQ(d.result.code, 0);
    EXPECT_EQ(d.pixels, (std::vector<std::uint32_t>{0xFF111111, 0xFF222222, 0xFF333333, 0xFF000000,
                                                    0xFF111111, 0xFF111111}));

    BmpFile big = indexed(1, {0x111111, 0x222222, 0x333333}, {0, 1, 0, 1, 1, 1});
    // One-bit indices reach entries 0 and 1 only; a count of 3 is accepted, not refused as
    // reason::colourTable.
    big.colorsUsed = 3;
    EXPECT_EQ(decode(big.bytes(), 3, 2).result.code, 0);
}

// ---- Files that are refused ---------------------------------------------------------

struct BadCase {
    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
    std::string name;
    std::vector<std::byte> file;
    // A view that owns nothing, so it must refer to text that outlives the case.
    std::string_view reason;
};

// Applies the change to the description before the bytes are made, so the file is built with the
// new value. f is a copy, and the base file stays good for the next case.
template <class Change>
std::vector<std::byte> changed(BmpFile f, Change change) {
    change(f);
    return f.bytes();
}

std::vector<std::byte> text(std::string_view s) {
    std::vector<std::byte> out;
    for (char c : s)
        out.push_back(static_cast<std::byte>(c));
    return out;
}

// Overwrites four bytes of a finished file, lowest byte first, and leaves the rest laid out for
// the old value: at 14 lies the header size, at 18 the width and at 22 the height. The position at
// + 3 must lie within the file.
std::vector<std::byte> patched32(std::vector<std::byte> file, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        file[at + i] = static_cast<std::byte>(v >> (8 * i));
    return file;
}

std::vector<BadCase> badCases() {
    const BmpFile rgb = image(3, 2, 24, {});
    const BmpFile pal = indexed(8, colourTable, {});
    const BmpFile b16 = bitFields(image(3, 2, 16, {}), {0xF800, 0x07E0, 0x001F});
    // Neighbouring values tell the reasons apart. Height 0x80000000 has no positive counterpart in
    // 32 bits and is a bad image size, whereas 0x80000001 is a top-down image of 2147483647 rows
    // that the file merely fails to hold. A huge header size counts as a header cut short, while
    // 13 is a size that is not accepted at all. For the masks, 14 + 40 + 6 = 60 ends the file
    // inside the second of three, which takes bytes 58 to 61.
    return {
        {"Empty", {}, reason::notBmp},
        {"Text", text("just some text, named .bmp\n"), reason::notBmp},
        {"OnlyTheFileHeader", test_bmp::truncated(rgb.bytes(), 14), reason::headerCutShort},
        {"CutInsideTheInfoHeader", test_bmp::truncated(rgb.bytes(), 30), reason::headerCutShort},
        {"CutInsideTheMasks", test_bmp::truncated(b16.bytes(), 14 + 40 + 6),
         reason::headerCutShort},
        {"HeaderSize13", changed(rgb, [](BmpFile& f) { f.headerSize = 13; }), reason::headerSize},
        {"HeaderSize0", patched32(rgb.bytes(), 14, 0), reason::headerSize},
        {"HeaderSizeHuge", patched32(rgb.bytes(), 14, 0xFFFFFFF0), reason::headerCutShort},
        {"WidthZero", patched32(rgb.bytes(), 18, 0), reason::imageSize},
        {"WidthNegative", patched32(rgb.bytes(), 18, static_cast<std::uint32_t>(-3)),
         reason::imageSize},
        {"HeightZero", patched32(rgb.bytes(), 22, 0), reason::imageSize},
        {"HeightMinimum", patched32(rgb.bytes(), 22, 0x80000000), reason::imageSize},
        {"CoreWidthZero", changed(withHeader(rgb, 12), [](BmpFile& f) { f.width = 0; }),
         reason::imageSize},
        {"BitCount3", changed(rgb, [](BmpFile& f) { f.bitCount = 3; }), reason::bitCount},
        {"BitCount64", changed(rgb, [](BmpFile& f) { f.bitCount = 64; }), reason::bitCount},
        {"BitCount0", changed(rgb, [](BmpFile& f) { f.bitCount = 0; }), reason::bitCount},
        {"Jpeg", changed(rgb, [](BmpFile& f) { f.compression = test_bmp::jpegCoding; }),
         reason::compression},
        {"Png", changed(rgb, [](BmpFile& f) { f.compression = test_bmp::pngCoding; }),
         reason::compression},
        {"UnknownCompression", changed(rgb, [](BmpFile& f) { f.compression = 7; }),
         reason::compression},
        {"BitFieldsOn24Bits", bitFields(rgb, {0xFF0000, 0xFF00, 0xFF}).bytes(),
         reason::compression},
        {"Rle8On24Bits", changed(rgb, [](BmpFile& f) { f.compression = test_bmp::rle8Coding; }),
         reason::compression},
        {"HuffmanIn64ByteHeader",
         changed(indexed(1, {0, 0xFFFFFF}, {}),
                 [](BmpFile& f) {
                     // Under a 64-byte header the number 3 means Huffman coding and not bit
                     // fields, so the meaning of a compression number depends on the header size.
                     f.headerSize = 64;
                     f.compression = 3;
                 }),
         reason::compression},
        {"RunLength24In64ByteHeader",
         changed(rgb,
                 [](BmpFile& f) {
                     f.headerSize = 64;
                     f.compression = 4;
                 }),
         reason::compression},
        {"MaskNotContiguous", bitFields(image(3, 2, 16, {}), {0xF800, 0x07E0, 0x0015}).bytes(),
         reason::masks},
        {"MaskWiderThanThePixel", bitFields(image(3, 2, 16, {}), {0xF8000, 0x07E0, 0x1F}).bytes(),
         reason::masks},
        {"MasksAllZero", bitFields(image(3, 2, 32, {}), {0, 0, 0}).bytes(), reason::masks},
        {"AlphaMaskInTwoPieces",
         withHeader(bitFields(image(3, 2, 32, {}), {0xFF0000, 0xFF00, 0xFF, 0xFF000080}), 124)
             .bytes(),
         reason::masks},
        {"ColourCountBeyondTheFile", changed(pal, [](BmpFile& f) { f.colorsUsed = 305402420; }),
         reason::colourTable},
        {"ColourCountAllOnes", changed(pal, [](BmpFile& f) { f.colorsUsed = 0xFFFFFFFF; }),
         reason::colourTable},
        {"PixelOffsetBeyondTheEnd",
         changed(rgb, [](BmpFile& f) { f.pixelOffsetField = 0xFFFFFFFF; }), reason::pixelOffset},
        {"PixelOffsetInsideTheHeaders", changed(rgb, [](BmpFile& f) { f.pixelOffsetField = 20; }),
         reason::pixelOffset},
        {"PixelOffsetInsideTheMasks",
         changed(b16, [](BmpFile& f) { f.pixelOffsetField = 14 + 40 + 4; }), reason::pixelOffset},
        {"WidestWidth", patched32(rgb.bytes(), 18, 0x7FFFFFFF), reason::cutShort},
        {"TallestHeight", patched32(rgb.bytes(), 22, 0x7FFFFFFF), reason::cutShort},
        {"TallestTopDown", patched32(rgb.bytes(), 22, 0x80000001), reason::cutShort},
        {"RunLengthTopDown",
         changed(pal,
                 [](BmpFile& f) {
                     f.compression = test_bmp::rle8Coding;
                     f.topDown = true;
                     // These two bytes are a complete end-of-image mark, so the data gives no
                     // other ground for refusal than the row order.
                     f.pixelData = {0, 1};
                 }),
         reason::runsTopDown},
    };
}

class BadFiles : public testing::TestWithParam<BadCase> {};

TEST_P(BadFiles, AreRefusedForTheirReason) {
    const auto& c = GetParam();
    const Decoded d = decode(c.file, 3, 2);
    EXPECT_EQ(d.result.code, 3);
    EXPECT_EQ(d.result.reason, c.reason);
}

INSTANTIATE_TEST_SUITE_P(Bmp, BadFiles, testing::ValuesIn(badCases()),
                         [](const auto& tp) { return tp.param.name; });

// A file-size field that lies, reserved fields, planes and resolution play no part.
TEST(BmpHeaders, FieldsThatLieAreIgnored) {
    BmpFile f = image(3, 2, 24, {1, 2, 3, 4, 5, 6});
    // Both size fields claim far more bytes than the file has; the pixel range must come from
    // width, height and the actual length.
    f.fileSizeField = 0x7FFFFFFF;
    f.imageSizeField = 0xFFFFFFFF;
    f.planes = 30000;
    const Decoded d = decode(f.bytes(), 3, 2);
    EXPECT_EQ(d.result.code, 0) << d.result.reason;
    EXPECT_EQ(d.pixels[5], 0xFF000006u);
}

// ---- Files cut short ----------------------------------------------------------------

// A 2 x 4 24-bit file, cut at several points; rows are 8 bytes (6 of pixels, 2 padding).
TEST(BmpCutShort, KeepsTheRowsReadBeforeTheEnd) {
    // Each value names its row and column counted from 1, so 0x41 is the first pixel of the fourth
    // row.
    const std::vector<std::uint32_t> px = {0x11, 0x12, 0x21, 0x22, 0x31, 0x32, 0x41, 0x42};
    struct Cut {
        bool topDown;
        std::size_t pixelBytes;
        std::vector<std::uint32_t> expected;
    };
    const std::uint32_t o = 0xFF000000;
    // A row counts as soon as its 6 pixel bytes are there. Bottom-up, 8 + 6 bytes give the two
    // lowest rows and 29 = 3 x 8 + 5 gives three, with the fourth one byte short. Top-down, 20 = 2
    // x 8 + 4 gives the two upper rows. A partial row writes nothing, not even its complete first
    // pixel.
    const std::vector<Cut> cuts = {
        {false, 0, {K, K, K, K, K, K, K, K}},
        {false, 5, {K, K, K, K, K, K, K, K}},
        {false, 8, {K, K, K, K, K, K, o | 0x41, o | 0x42}},
        {false, 8 + 6, {K, K, K, K, o | 0x31, o | 0x32, o | 0x41, o | 0x42}},  // padding missing
        {false, 29, {K, K, o | 0x21, o | 0x22, o | 0x31, o | 0x32, o | 0x41, o | 0x42}},
        {true, 20, {o | 0x11, o | 0x12, o | 0x21, o | 0x22, K, K, K, K}},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(std::to_string(c.pixelBytes) + (c.topDown ? " top-down" : " bottom-up"));
        BmpFile f = image(2, 4, 24, px);
        f.topDown = c.topDown;
        const Decoded d =
            decode(test_bmp::truncated(f.bytes(), f.pixelOffset() + c.pixelBytes), 2, 4);
        EXPECT_EQ(d.result.code, 3);
        EXPECT_EQ(d.result.reason, reason::cutShort);
        EXPECT_EQ(d.pixels, c.expected);
    }
    // Without the last row's padding the file is complete.
    BmpFile f = image(2, 4, 24, px);
    EXPECT_EQ(decode(test_bmp::truncated(f.bytes(), f.pixelOffset() + 30), 2, 4).result.code, 0);
}

// ---- Run-length data ----------------------------------------------------------------

struct RunCase {
    friend void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }
    std::string name;
    int bitCount;
    // Pairs of bytes: a count and what to repeat, or 0 and then 0 for end of row, 1 for end of
    // image, 2 for a delta with its right and up steps, or 3 and more for that many literal pixels
    // padded to an even number of bytes.
    std::vector<std::uint8_t> data;
    int code;
    std::vector<std::uint32_t> expected;  // 4 x 3, top row first
};

// In the first case 4, 1 fills the bottom row red; 0, 0 ends it; 0, 3, 2, 3, 2, 0 writes green,
// blue, green and a padding byte; 1, 3 adds a blue; after the next row end 2, 3 starts the top row
// with two blues, and 0, 1 stops with the rest still K. In the delta case the step 2, 1 leads from
// column 1 of the bottom row to column 3 of the row above.
std::vector<RunCase> runCases() {
    // Where the code is 3, the pixels before the fault stay written: five literals in a row of 4
    // keep the first four. A missing end mark is forgiven only once every row has been ended:
    // three full rows with their row ends give 0, while 1, 1 alone gives 3.
    const std::uint32_t a = 0xFF000000, r = 0xFFFF0000, g = 0xFF00FF00, b = 0xFF0000FF;
    // Colour indices: 0 black, 1 red, 2 green, 3 blue.  Rows count from the bottom.
    return {
        {"Rle8RunsAndLiterals",
         8,
         {4, 1, 0, 0, 0, 3, 2, 3, 2, 0, 1, 3, 0, 0, 2, 3, 0, 1},
         0,
         {b, b, K, K, g, b, g, b, r, r, r, r}},
        {"Rle8DeltaSkipsPixels",
         8,
         {1, 1, 0, 2, 2, 1, 1, 2, 0, 0, 2, 3, 0, 1},
         0,
         {b, b, K, K, K, K, K, g, r, K, K, K}},
        {"Rle8EndOfImageLeavesTheRest", 8, {2, 2, 0, 1}, 0, {K, K, K, K, K, K, K, K, g, g, K, K}},
        {"Rle8EndsAfterTheLastRowWithoutMark",
         8,
         {4, 1, 0, 0, 4, 2, 0, 0, 4, 3, 0, 0},
         0,
         {b, b, b, b, g, g, g, g, r, r, r, r}},
        {"Rle4AlternatesNibbles",
         4,
         {4, 0x12, 0, 0, 0, 3, 0x32, 0x10, 0, 0, 3, 0x30, 0, 1},
         0,
         {b, a, b, K, b, g, r, K, r, g, r, g}},
        {"Rle8RunPastTheRowEnd", 8, {3, 1, 2, 2, 0, 1}, 3, {K, K, K, K, K, K, K, K, r, r, r, g}},
        {"Rle8LiteralPastTheRowEnd",
         8,
         {0, 5, 1, 2, 3, 1, 2, 0},
         3,
         {K, K, K, K, K, K, K, K, r, g, b, r}},
        {"Rle8RowsPastTheTop",
         8,
         {0, 0, 0, 0, 0, 0, 1, 1},
         3,
         {K, K, K, K, K, K, K, K, K, K, K, K}},
        {"Rle8DeltaPastTheRowEnd", 8, {1, 1, 0, 2, 4, 0}, 3, {K, K, K, K, K, K, K, K, r, K, K, K}},
        {"Rle8DeltaPastTheTop",
         8,
         {1, 1, 0, 2, 0, 3, 1, 1},
         3,
         {K, K, K, K, K, K, K, K, r, K, K, K}},
        {"Rle8BreaksOffInARun", 8, {2, 3, 0, 0, 2}, 3, {K, K, K, K, K, K, K, K, b, b, K, K}},
        {"Rle8BreaksOffInALiteral", 8, {0, 4, 1, 2}, 3, {K, K, K, K, K, K, K, K, r, g, K, K}},
        {"Rle8BreaksOffInADelta", 8, {1, 1, 0, 2, 1}, 3, {K, K, K, K, K, K, K, K, r, K, K, K}},
        {"Rle8BreaksOffWithoutEndMark", 8, {1, 1}, 3, {K, K, K, K, K, K, K, K, r, K, K, K}},
        {"Rle4BreaksOffInALiteral", 4, {0, 4, 0x12}, 3, {K, K, K, K, K, K, K, K, r, g, K, K}},
        {"Rle4RunPastTheRowEnd", 4, {5, 0x12, 0, 1}, 3, {K, K, K, K, K, K, K, K, r, g, r, g}},
    };
}

class Runs : public testing::TestWithParam<RunCase> {};

TEST_P(Runs, DecodeAndKeepWhatTheyWrote) {
    const auto& c = GetParam();
    BmpFile f = indexed(c.bitCount, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}, {});
    // indexed() made the image 3 x 2; the run data counts on rows of 4 pixels.
    f.width = 4;
    f.height = 3;
    // The coding has to match the pixel depth: four-bit runs hold two alternating indices in a
    // byte, so 4, 0x12 gives 1, 2, 1, 2.
    f.compression = c.bitCount == 8 ? test_bmp::rle8Coding : test_bmp::rle4Coding;
    f.pixelData = c.data;
    const Decoded d = decode(f.bytes(), 4, 3);
    EXPECT_EQ(d.result.code, c.code) << d.result.reason;
    EXPECT_EQ(d.pixels, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Bmp, Runs, testing::ValuesIn(runCases()),
                         [](const auto& tp) { return tp.param.name; });

// ---- Overlap of image and picture ---------------------------------------------------

TEST(BmpOverlap, SmallerImageLeavesTheRestAndLargerIsCutAtRightAndBottom) {
    // A 3 x 3 image, pixel value 0xYX (row Y, column X, from the top).
    BmpFile f = image(3, 3, 24, {0x00, 0x01, 0x02, 0x10, 0x11, 0x12, 0x20, 0x21, 0x22});
    const std::uint32_t o = 0xFF000000;
    // The rows kept must be the top ones in either storage order. Bottom-up, the 2 x 2 picture has
    // to pass over the first stored row; top-down, it drops the last.
    for (bool down : {false, true}) {
        SCOPED_TRACE(down ? "top-down" : "bottom-up");
        f.topDown = down;
        const Decoded small = decode(f.bytes(), 4, 4);
        EXPECT_EQ(small.result.code, 0);
        // The fourth column and the fourth row of the picture are never written and stay K.
        EXPECT_EQ(small.pixels, (std::vector<std::uint32_t>{o, o | 0x01, o | 0x02, K, o | 0x10,
                                                            o | 0x11, o | 0x12, K, o | 0x20,
                                                            o | 0x21, o | 0x22, K, K, K, K, K}));
        const Decoded large = decode(f.bytes(), 2, 2);
        EXPECT_EQ(large.result.code, 0);
        EXPECT_EQ(large.pixels, (std::vector<std::uint32_t>{o, o | 0x01, o | 0x10, o | 0x11}));
    }
    // Run-length images overlap the same way.
    BmpFile runs = indexed(8, {0x000000, 0xFF0000, 0x00FF00}, {});
    runs.width = 3;
    runs.height = 3;
    runs.compression = test_bmp::rle8Coding;
    // Rows from the bottom: red, green, red, each a run of 3. The 2 x 2 picture takes the top two,
    // and the third pixel of each run falls off at the right without being an error, unlike a run
    // past the image's own width.
    runs.pixelData = {3, 1, 0, 0, 3, 2, 0, 0, 3, 1, 0, 1};
    const Decoded cut = decode(runs.bytes(), 2, 2);
    EXPECT_EQ(cut.result.code, 0);
    EXPECT_EQ(cut.pixels,
              (std::vector<std::uint32_t>{0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00}));
}

// ---- Rows known to hold no key pixel ---------------------------------------------------

// The store draws a row it is told is key-free as one opaque run, so a key pixel missed
// here would be drawn.
TEST(BmpKeyFreeRows, AreTheRowsWrittenWholeWithoutAKeyPixel) {
    const std::uint32_t key = keyColour;
    auto plain = [](int width, int height) {
        return std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), 0x123456);
    };
    // The index at counts from the top left pixel, row after row: 7 in a picture 3 wide is row 2,
    // column 1.
    auto withKeyAt = [&](int width, int height, std::size_t at, std::uint32_t value) {
        std::vector<std::uint32_t> px = plain(width, height);
        px[at] = value;
        return px;
    };
    BmpFile cut = image(3, 4, 24, plain(3, 4));
    struct Case {
        std::string name;
        std::vector<std::byte> file;
        int pictureWidth, pictureHeight;
        // The rows from begin up to but not including end; 0, 0 says that none are known.
        int begin, end;
    };
    // A key pixel in row 2 of four gives the empty range, though the other rows hold none: the
    // range may leave out a key-free row, but may not take in one with a key pixel. Unwritten
    // pixels count too, as they still hold the key: a 2-wide image in a 3-wide picture yields
    // nothing. Cut after 2 x 12 bytes, the bottom-up file has filled rows 2 and 3 only, hence 2 to
    // 4.
    const std::vector<Case> cases = {
        {"24-bit, key-free", image(3, 4, 24, plain(3, 4)).bytes(), 3, 4, 0, 4},
        {"24-bit, taller than the picture", image(3, 6, 24, plain(3, 6)).bytes(), 3, 4, 0, 4},
        {"24-bit, wider than the picture", image(5, 4, 24, plain(5, 4)).bytes(), 3, 4, 0, 4},
        {"24-bit, a key pixel", image(3, 4, 24, withKeyAt(3, 4, 7, key)).bytes(), 3, 4, 0, 0},
        {"24-bit, narrower: the rest keeps the key", image(2, 4, 24, plain(2, 4)).bytes(), 3, 4, 0,
         0},
        {"24-bit, cut short after two rows",
         test_bmp::truncated(cut.bytes(), cut.pixelOffset() + 2 * 12), 3, 4, 2, 4},
        {"8-bit, a key entry used", indexed(8, {0x123456, key}, {0, 0, 0, 1, 0, 0}).bytes(), 3, 2,
         0, 0},
        {"8-bit, a key entry unused", indexed(8, {0x123456, key}, {0, 0, 0, 0, 0, 0}).bytes(), 3, 2,
         0, 2},
        {"32-bit, a key pixel of any alpha",
         test_bmp::argb32(2, 2, withKeyAt(2, 2, 3, keyColour)).bytes(), 2, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = decode(c.file, c.pictureWidth, c.pictureHeight);
        EXPECT_EQ(d.result.keyFreeRows.begin, c.begin);
        EXPECT_EQ(d.result.keyFreeRows.end, c.end);
    }
}

// ---- The forms of the 24-bit row ------------------------------------------------------

// The vector forms work in whole cache lines, so the widths around a line and every place
// of the row in a line are tried, with a key pixel in every place.  The source holds
// exactly the row's bytes, so a read past them is caught under the address sanitizer.
TEST(BmpRgb24Kernels, GiveThePortablePixelsAndFindEveryKeyPixel) {
    const auto kernels = platform::availableRgb24Kernels();
    // The first form is the yardstick for the others, so the test stops if the portable one is not
    // in front.
    ASSERT_EQ(kernels.front().name, "portable");
    std::uint32_t seed = 12345;
    auto nextByte = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // Takes the top byte, since the low bits of such a generator repeat after short periods.
        return static_cast<std::byte>(seed >> 24);
    };
    std::vector<std::uint32_t> expected(64 + 16);
    // The widest row is 64 pixels and the largest shift 15, so at most 79 of these 80 are used.
    std::vector<std::uint32_t> got(64 + 16);
    for (std::size_t width : {0, 1, 5, 7, 8, 15, 16, 17, 18, 19, 23, 24, 33, 34, 35, 47, 64}) {
        for (std::size_t keyAt = 0; keyAt <= width; ++keyAt) {  // keyAt == width: none
            std::vector<std::byte> src(3 * width);
            for (std::byte& b : src)
                b = nextByte();
            if (keyAt < width) {
                src[3 * keyAt] = std::byte{0xFF};
                src[3 * keyAt + 1] = std::byte{0x00};
                src[3 * keyAt + 2] = std::byte{0xFF};
            }
            const bool wantKey = kernels.front().run(src, std::span(expected).first(width));
            // Also shows that the generated bytes did not happen to form a key pixel elsewhere,
            // which would spoil the cases without one.
            ASSERT_EQ(wantKey, keyAt < width);
            // Skips the portable form; where it is the only one, nothing is left to compare.
            for (const auto& kernel : kernels.subspan(1)) {
                // Sixteen pixels of four bytes make a 64-byte line, so the shifts put the row's
                // start at every pixel place in it.
                for (std::size_t shift = 0; shift < 16; ++shift) {
                    SCOPED_TRACE(std::string(kernel.name) + " width " + std::to_string(width) +
                                 " key at " + std::to_string(keyAt) + " shift " +
                                 std::to_string(shift));
                    const auto dst = std::span(got).subspan(shift, width);
                    EXPECT_EQ(kernel.run(src, dst), wantKey);
                    EXPECT_TRUE(std::equal(dst.begin(), dst.end(), expected.begin()));
                }
            }
        }
    }
}

}  // namespace
