// The pictures that the build paints, read back with the game's own loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "pictures/picture_store.h"
#include "platform.h"
#include "race_pictures.h"
#include "scene_geometry.h"

namespace {

std::string pathOf(std::string_view name) {
    return std::string(BALLOONS_PICTURE_DIR) + "/" + std::string(name);
}

// The width and height that the file itself gives, whatever size it is loaded into.
std::array<std::int32_t, 2> sizeInHeader(std::string_view name) {
    std::ifstream file(pathOf(name), std::ios::binary);
    // The 26 bytes end with the height field at 22 to 25; whatever cannot be read stays zero, so a
    // missing file gives 0 by 0.
    std::array<unsigned char, 26> header{};
    file.read(reinterpret_cast<char*>(header.data()), header.size());
    // Puts four bytes together with the lowest first, so the result does not hang on the machine's
    // byte order: 2C 01 00 00 gives 300.
    auto int32At = [&](std::size_t at) {
        return static_cast<std::int32_t>(
            std::uint32_t{header[at]} | std::uint32_t{header[at + 1]} << 8 |
            std::uint32_t{header[at + 2]} << 16 | std::uint32_t{header[at + 3]} << 24);
    };
    // A negative height marks rows stored from the top down; the size is its absolute value.
    const std::int32_t height = int32At(22);
    return {int32At(18), height < 0 ? -height : height};
}

// A picture of the file's stated size, loaded as the game loads it.
class Loaded {
  public:
    // picture_ is declared before code_, so the picture exists by the time loadPicture() fills it;
    // swapping the two members would load into an unset handle.
    explicit Loaded(const PictureFile& file)
        : picture_(createPicture(file.width, file.height)),
          code_(loadPicture(pathOf(file.fileName), picture_)) {}
    ~Loaded() { destroyPicture(picture_); }
    // A copy would hold the same handle and destroy the picture a second time.
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;

    int code() const { return code_; }
    std::uint32_t rgb(int x, int y) const {
        const platform::PictureView view = platform::pictureView(picture_);
        // Pixels lie row after row; the mask drops the top byte so that the rest compares directly
        // with keyColour.
        return view.pixels[static_cast<std::size_t>(y * view.width + x)] & 0xFFFFFF;
    }

  private:
    Picture picture_;
    int code_;
};

TEST(Pictures, EveryFileLoadsAtTheSizeTheGameDrawsItWith) {
    for (const PictureFile& file : pictureFiles) {
        SCOPED_TRACE(file.fileName);
        const auto [width, height] = sizeInHeader(file.fileName);
        EXPECT_EQ(width, file.width);
        EXPECT_EQ(height, file.height);
        EXPECT_EQ(Loaded(file).code(), 0);
    }
}

TEST(Pictures, SpritesAreTransparentAtTheirCornersAndOnlyThere) {
    for (const PictureFile& file : pictureFiles) {
        if (file.fileName == backgroundFile.fileName) continue;
        SCOPED_TRACE(file.fileName);
        const Loaded picture(file);
        const int right = file.width - 1, bottom = file.height - 1;
        EXPECT_EQ(picture.rgb(0, 0), keyColour);
        EXPECT_EQ(picture.rgb(right, 0), keyColour);
        EXPECT_EQ(picture.rgb(0, bottom), keyColour);
        EXPECT_EQ(picture.rgb(right, bottom), keyColour);
        // The middle of every sprite is painted, so it is no empty frame of key colour.
        EXPECT_NE(picture.rgb(file.width / 2, file.height / 2), keyColour);
    }
}

TEST(Pictures, BalloonsAreSolidAndCloseAtTheThroatWhereTheRopeHangs) {
    for (const PictureFile& file : balloonFiles) {
        SCOPED_TRACE(file.fileName);
        const Loaded balloon(file);
        // A key-coloured pixel inside the envelope would let the landscape show through.
        for (int y = 0; y < balloonHeight; ++y) {
            int runs = 0;
            for (int x = 0; x < balloonWidth; ++x) {
                const bool painted = balloon.rgb(x, y) != keyColour;
                // Counts a run where a painted pixel follows a key-coloured one or opens the row:
                // key, paint, key, paint gives 2. The x == 0 test must come first, as it keeps x -
                // 1 inside the picture.
                if (painted && (x == 0 || balloon.rgb(x - 1, y) == keyColour)) ++runs;
            }
            EXPECT_LE(runs, 1) << "row " << y;
        }
        const int bottom = balloonHeight - 1;
        // In the lowest row the rope's column is painted while 20 pixels to either side are not,
        // so the throat is under 40 pixels wide.
        EXPECT_NE(balloon.rgb(ropeColumn, bottom), keyColour);
        EXPECT_EQ(balloon.rgb(ropeColumn - 20, bottom), keyColour);
        EXPECT_EQ(balloon.rgb(ropeColumn + 20, bottom), keyColour);
    }
}

TEST(Pictures, VictoryTextLiesOnAPlainLightPlaque) {
    const Loaded trophy(trophyFile);
    const PixelBox text = victoryTextOnTrophy;
    // The box's first pixel sets the colour that all others must equal, and right and bottom
    // belong to the box.
    const std::uint32_t plaque = trophy.rgb(text.left, text.top);
    EXPECT_GE(plaque >> 16 & 0xFF, 0xC0u);
    EXPECT_GE(plaque >> 8 & 0xFF, 0xC0u);
    EXPECT_GE(plaque & 0xFF, 0xC0u);
    for (int y = text.top; y <= text.bottom; ++y) {
        for (int x = text.left; x <= text.right; ++x)
            ASSERT_EQ(trophy.rgb(x, y), plaque) << x << "," << y;
    }
}

TEST(Pictures, BackgroundRightEdgeJoinsItsLeftEdge) {
    const Loaded background(backgroundFile);
    // Adds up the absolute differences of the three channels over the whole height; a pixel pair
    // 0x102030 and 0x112233 adds 1 + 2 + 3 = 6.
    auto columnStep = [&](int from, int to) {
        long sum = 0;
        for (int y = 0; y < backgroundHeight; ++y) {
            const std::uint32_t a = background.rgb(from, y), b = background.rgb(to, y);
            for (int shift : {0, 8, 16}) {
                sum += std::labs(long(a >> shift & 0xFF) - long(b >> shift & 0xFF));
            }
        }
        return sum;
    };
    const int last = backgroundWidth - 1;
    long largestInside = 0;
    for (int x = 0; x + 1 < backgroundWidth; ++x)
        largestInside = std::max(largestInside, columnStep(x, x + 1));
    EXPECT_LE(columnStep(last, 0), largestInside);
    // Nor may the join be one of the few sharp steps: it must be no rougher than twice the
    // average step.
    long total = 0;
    for (int x = 0; x + 1 < backgroundWidth; ++x)
        total += columnStep(x, x + 1);
    // There are last neighbouring pairs inside the picture, so total / last is their average;
    // multiplying by 2 first loses less to the integer division.
    EXPECT_LE(columnStep(last, 0), 2 * total / last);
}

}  // namespace
