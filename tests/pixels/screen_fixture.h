// A freshly opened screen for each test, and a few ways to look at it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "pictures/picture_store.h"
#include "platform.h"
#include "drawing/screen.h"

namespace pixels_test {

using platform::screenHeight;
using platform::screenWidth;

inline std::uint32_t& at(int x, int y) {
    return platform::screenPixels()[static_cast<std::size_t>(y) * screenWidth +
                                    static_cast<std::size_t>(x)];
}

inline void fillScreen(std::uint32_t colour) {
    for (std::uint32_t& p : platform::screenPixels())
        p = colour;
}

inline std::vector<std::uint32_t> screenCopy() {
    const std::span<std::uint32_t> s = platform::screenPixels();
    return {s.begin(), s.end()};
}

// A picture owned by the test, destroyed with it.
class TestPicture {
  public:
    TestPicture(int width, int height) : picture_(createPicture(width, height)) {}
    ~TestPicture() { destroyPicture(picture_); }
    TestPicture(const TestPicture&) = delete;
    TestPicture& operator=(const TestPicture&) = delete;

    Picture handle() const { return picture_; }
    platform::PictureView view() const { return platform::pictureView(picture_); }
    // Writes the pixels the way the loader does, and tells the store.
    template <class PixelAt>
    void fill(PixelAt pixelAt) {
        const platform::PictureView v = view();
        for (int y = 0; y < v.height; ++y) {
            for (int x = 0; x < v.width; ++x) {
                v.pixels[static_cast<std::size_t>(y * v.width + x)] = pixelAt(x, y);
            }
        }
        platform::pictureChanged(picture_);
    }

  private:
    Picture picture_;
};

class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override { platform::openScreen(); }
    void TearDown() override { platform::closeScreen(); }
};

}  // namespace pixels_test
