/*
 * Checks how one pixel is blended into another, first as a rule on single values and then in each
 * blend kernel the machine offers. The scalar rule is pinned by worked figures and by repeated
 * blending, and after that it serves as the reference for the kernels. Every kernel has two row
 * functions: run, which must skip key pixels, and runKeyless, which is given only rows without
 * them. Both blend in place, so the tests hand them a copy of the screen row and work out the
 * expected pixels from the untouched one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "drawing/pixel_kernels.h"
#include "pixel_rules.h"
#include "platform.h"
#include "screen_fixture.h"

namespace pixels_test {
namespace {

using platform::pixels::blendPicturePixel;

// The product repeats the byte in red, green and blue, so v must not exceed 255. 0xC8 becomes
// 0xFFC8C8C8.
std::uint32_t grey(std::uint32_t v) {
    return 0xFF000000u | v * 0x010101u;
}

// The rule on single channels, from the game's own figures.
TEST(BlendRule, ChannelFiguresOfTheGame) {
    // Here s is the byte being drawn and d the byte on the screen.
    struct Case {
        const char* what;
        std::uint32_t s, d;
        int weight;
        std::uint32_t expected;
    };
    // The results follow d + floor((s - d) * weight / 256). The floor goes down for negative
    // differences too: for 0 over 200 at 61, -47.7 becomes -48 and leaves 152, not 153.
    const Case cases[] = {
        {"first frame, byte 255 over black", 255, 0, 61, 60},
        {"first frame, byte 200 over black", 200, 0, 61, 47},
        {"screen 200 under background 0", 0, 200, 61, 152},
        {"gauge over black", 255, 0, 85, 84},
        {"gauge over 100", 255, 100, 85, 151},
        {"gauge over 255", 255, 255, 85, 255},
        {"full weight copies", 17, 230, 256, 17},
        {"weight 1 still pulls down", 0, 200, 1, 199},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::pixels::blendChannels(grey(c.s), grey(c.d), c.weight), grey(c.expected))
            << c.what;
    }
}

// The floor makes the approach from below stop short; from above it arrives.
TEST(BlendRule, RepeatedBlendStopsFourShortFromBelowAndArrivesFromAbove) {
    std::uint32_t fromBelow = grey(0);
    std::uint32_t fromAbove = grey(255);
    for (int frame = 0; frame < 200; ++frame) {
        fromBelow = blendPicturePixel(grey(200), fromBelow, 61);
        fromAbove = blendPicturePixel(grey(200), fromAbove, 61);
    }
    // At 196 the step is 4 * 61 / 256, which floors to 0, so the value stays there. From above,
    // 201 still moves, because -61 / 256 floors to -1.
    EXPECT_EQ(fromBelow, grey(196));
    EXPECT_EQ(fromAbove, grey(200));
}

class BlendKernels : public ::testing::TestWithParam<platform::pixels::BlendKernel> {};

// The generator is passed by reference, so successive calls continue one sequence instead of
// repeating the same pixels.
std::vector<std::uint32_t> randomPixels(std::size_t n, std::mt19937& random) {
    std::vector<std::uint32_t> pixels(n);
    for (auto& p : pixels)
        p = static_cast<std::uint32_t>(random());
    return pixels;
}

// Every (s, d) byte pair, in each of the three colour channels at once, at the weights
// where the kernels change their method and at both ends.
TEST_P(BlendKernels, MatchTheRuleOnEveryBytePair) {
    std::vector<std::uint32_t> src(65536);
    std::vector<std::uint32_t> dst(65536);
    for (std::uint32_t i = 0; i < 65536; ++i) {
        const std::uint32_t s = i >> 8;
        const std::uint32_t d = i & 0xFF;
        // Red and blue blend s over d while green blends d over s, so a mix-up of channels shows.
        // For i = 0x1234 the colours are 0x123412 and 0x341234. The products only vary the alpha
        // bytes.
        src[i] = (i * 0x9E3779B9u & 0xFF000000u) | s << 16 | d << 8 | s;
        dst[i] = (i * 0x85EBCA6Bu & 0xFF000000u) | d << 16 | s << 8 | d;
        // Only s = 255 with d = 0 forms the key colour. Its green becomes 1, which keeps the row
        // valid for runKeyless as well.
        if (platform::pixels::isKey(src[i])) src[i] ^= 0x00000100u;  // keys have their own test
    }
    for (const int weight : {1, 2, 61, 126, 127, 128, 129, 200, 255, 256}) {
        for (const auto run : {GetParam().run, GetParam().runKeyless}) {
            std::vector<std::uint32_t> out = dst;
            run(src, out, weight, {});
            for (std::size_t i = 0; i < out.size(); ++i) {
                ASSERT_EQ(out[i], blendPicturePixel(src[i], dst[i], weight))
                    << (run == GetParam().run ? "" : "keyless ") << "weight " << weight << " pixel "
                    << i;
            }
        }
    }
}

// Random pictures and screens at every opacity, sprinkled with key pixels of several
// alpha values and with the colours next to the key, over every tail length.
TEST_P(BlendKernels, MatchTheRuleOnRandomRowsAtEveryOpacity) {
    std::mt19937 random(12345);
    // The first four are keys with different alpha bytes. The other four miss the key by one step
    // in a single colour channel and must be blended.
    const std::uint32_t trickyPixels[] = {0x00FF00FFu, 0xFFFF00FFu, 0x80FF00FFu, 0x01FF00FFu,
                                          0xFFFF00FEu, 0xFFFE00FFu, 0xFFFF01FFu, 0x00FF01FFu};
    constexpr std::size_t rowLength = 67;
    for (int opacity = 0; opacity <= 255; ++opacity) {
        std::vector<std::uint32_t> src = randomPixels(rowLength, random);
        const std::vector<std::uint32_t> dst = randomPixels(rowLength, random);
        for (auto& p : src) {
            if (random() % 3 == 0) p = trickyPixels[random() % std::size(trickyPixels)];
        }
        std::vector<std::uint32_t> keyless = src;
        for (auto& p : keyless) {
            // Red drops from 0xFF to 0xFE, so the former keys become near misses instead of
            // leaving the row.
            if (platform::pixels::isKey(p)) p ^= 0x00010000u;
        }
        const struct {
            platform::pixels::BlendRow run;
            const std::vector<std::uint32_t>& src;
        } variants[] = {{GetParam().run, src}, {GetParam().runKeyless, keyless}};
        for (const auto& variant : variants) {
            for (std::size_t length = 0; length <= rowLength; ++length) {
                // The start moves among the first three pixels, so the kernels also meet spans
                // that begin off the row's start. The length is then cut to fit: opacity 0 and
                // length 67 give offset 1 and 66 pixels.
                const std::size_t offset = (length + static_cast<std::size_t>(opacity)) % 3;
                const std::size_t n = std::min(length, rowLength - offset);
                const auto& in = variant.src;
                std::vector<std::uint32_t> out = dst;
                // Asking for the lines of a next row changes nothing drawn.
                const platform::pixels::NextRow next{in.data(), dst.data()};
                // The weight is opacity + 1, which maps 0 to 255 onto 1 to 256. Full opacity is
                // therefore an exact copy.
                variant.run(std::span(in).subspan(offset, n), std::span(out).subspan(offset, n),
                            opacity + 1, length % 2 == 0 ? next : platform::pixels::NextRow{});
                // The whole row is compared, not just the span, so a kernel that writes before or
                // after its span fails.
                for (std::size_t i = 0; i < rowLength; ++i) {
                    const bool inside = i >= offset && i < offset + n;
                    ASSERT_EQ(out[i],
                              inside ? blendPicturePixel(in[i], dst[i], opacity + 1) : dst[i])
                        << "opacity " << opacity << " length " << n << " pixel " << i
                        << (&in == &keyless ? " keyless" : "");
                }
            }
        }
    }
}

TEST_P(BlendKernels, LeaveKeyPixelsOutWhateverTheirAlpha) {
    std::vector<std::uint32_t> src;
    for (std::uint32_t alpha = 0; alpha < 256; ++alpha)
        src.push_back(alpha << 24 | keyColour);
    // At weight 256 any pixel not left out would replace the screen completely, so an unchanged
    // row shows that each of the 256 alpha values was skipped.
    const std::vector<std::uint32_t> dst(src.size(), 0x12345678u);
    for (const int weight : {1, 61, 256}) {
        std::vector<std::uint32_t> out = dst;
        GetParam().run(src, out, weight, {});
        EXPECT_EQ(out, dst) << "weight " << weight;
    }
}

// The two calls supply the begin and the end of one range, so both must refer to the same
// sequence. Kernel names become part of the test names and must therefore be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(, BlendKernels,
                         ::testing::ValuesIn(platform::pixels::availableBlendKernels().begin(),
                                             platform::pixels::availableBlendKernels().end()),
                         [](const auto& kernel) { return std::string(kernel.param.name); });

}  // namespace
}  // namespace pixels_test
