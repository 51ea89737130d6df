// The pictures that the build paints, read back with the game's own loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "pictures/picture_store.h"
#include "platform.h"

namespace {

constexpr std::uint32_t keyColour = 0xFF00FF;

struct PictureFile {
    const char* name;
    int width;
    int height;
};

constexpr std::array<PictureFile, 9> pictureFiles{{
    {"background.bmp", 1600, 600},
    {"b0.bmp", 160, 171},
    {"b1.bmp", 160, 171},
    {"b2.bmp", 160, 171},
    {"b3.bmp", 160, 171},
    {"b4.bmp", 160, 171},
    {"b5.bmp", 160, 171},
    {"basket.bmp", 32, 25},
    {"trophy.bmp", 246, 306},
}};

std::string pathOf(const char* name) {
    return std::string(BALLOONS_PICTURE_DIR) + "/" + name;
}

// The width and height that the file itself gives, whatever size it is loaded into.
std::array<std::int32_t, 2> sizeInHeader(const char* name) {
    std::ifstream file(pathOf(name), std::ios::binary);
    std::array<unsigned char, 26> header{};
    file.read(reinterpret_cast<char*>(header.data()), header.size());
    auto int32At = [&](std::size_t at) {
        return static_cast<std::int32_t>(
            std::uint32_t{header[at]} | std::uint32_t{header[at + 1]} << 8 |
            std::uint32_t{header[at + 2]} << 16 | std::uint32_t{header[at + 3]} << 24);
    };
    const std::int32_t height = int32At(22);
    return {int32At(18), height < 0 ? -height : height};
}

// A picture of the file's stated size, loaded as the game loads it.
class Loaded {
  public:
    explicit Loaded(const PictureFile& file)
        : picture_(createPicture(file.width, file.height)),
          code_(loadPicture(pathOf(file.name), picture_)) {}
    ~Loaded() { destroyPicture(picture_); }
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;

    int code() const { return code_; }
    std::uint32_t rgb(int x, int y) const {
        const platform::PictureView view = platform::pictureView(picture_);
        return view.pixels[static_cast<std::size_t>(y * view.width + x)] & 0xFFFFFF;
    }

  private:
    Picture picture_;
    int code_;
};

const PictureFile& fileNamed(std::string_view name) {
    for (const PictureFile& file : pictureFiles) {
        if (file.name == name) return file;
    }
    std::abort();
}

TEST(Pictures, EveryFileLoadsAtTheSizeTheGameDrawsItWith) {
    for (const PictureFile& file : pictureFiles) {
        SCOPED_TRACE(file.name);
        const auto [width, height] = sizeInHeader(file.name);
        EXPECT_EQ(width, file.width);
        EXPECT_EQ(height, file.height);
        EXPECT_EQ(Loaded(file).code(), 0);
    }
}

TEST(Pictures, SpritesAreTransparentAtTheirCornersAndOnlyThere) {
    for (const PictureFile& file : pictureFiles) {
        if (file.name == std::string_view("background.bmp")) continue;
        SCOPED_TRACE(file.name);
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
    for (const char* name : {"b0.bmp", "b1.bmp", "b2.bmp", "b3.bmp", "b4.bmp", "b5.bmp"}) {
        SCOPED_TRACE(name);
        const Loaded balloon(fileNamed(name));
        // A key-coloured pixel inside the envelope would let the landscape show through.
        for (int y = 0; y < 171; ++y) {
            int runs = 0;
            for (int x = 0; x < 160; ++x) {
                const bool painted = balloon.rgb(x, y) != keyColour;
                if (painted && (x == 0 || balloon.rgb(x - 1, y) == keyColour)) ++runs;
            }
            EXPECT_LE(runs, 1) << "row " << y;
        }
        EXPECT_NE(balloon.rgb(80, 170), keyColour);
        EXPECT_EQ(balloon.rgb(60, 170), keyColour);
        EXPECT_EQ(balloon.rgb(100, 170), keyColour);
    }
}

TEST(Pictures, VictoryTextLiesOnAPlainLightPlaque) {
    const Loaded trophy(fileNamed("trophy.bmp"));
    const std::uint32_t plaque = trophy.rgb(67, 93);
    EXPECT_GE(plaque >> 16 & 0xFF, 0xC0u);
    EXPECT_GE(plaque >> 8 & 0xFF, 0xC0u);
    EXPECT_GE(plaque & 0xFF, 0xC0u);
    for (int y = 93; y <= 100; ++y) {
        for (int x = 67; x <= 178; ++x)
            ASSERT_EQ(trophy.rgb(x, y), plaque) << x << "," << y;
    }
}

TEST(Pictures, BackgroundRightEdgeJoinsItsLeftEdge) {
    const Loaded background(fileNamed("background.bmp"));
    auto columnStep = [&](int from, int to) {
        long sum = 0;
        for (int y = 0; y < 600; ++y) {
            const std::uint32_t a = background.rgb(from, y), b = background.rgb(to, y);
            for (int shift : {0, 8, 16}) {
                sum += std::labs(long(a >> shift & 0xFF) - long(b >> shift & 0xFF));
            }
        }
        return sum;
    };
    long largestInside = 0;
    for (int x = 0; x + 1 < 1600; ++x)
        largestInside = std::max(largestInside, columnStep(x, x + 1));
    EXPECT_LE(columnStep(1599, 0), largestInside);
    // Nor may the join be one of the few sharp steps: it must be no rougher than twice the
    // average step.
    long total = 0;
    for (int x = 0; x + 1 < 1600; ++x)
        total += columnStep(x, x + 1);
    EXPECT_LE(columnStep(1599, 0), 2 * total / 1599);
}

}  // namespace
