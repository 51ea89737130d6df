// Feeds the four drawing operations arbitrary pictures, positions (NaN, infinities and
// huge values included), opacities, colours and texts, and after every call compares the
// whole screen with the plain reference of the operations' rules.  The sanitizers catch
// any write outside the screen or the picture.  The input is read strictly in order, one
// value per statement, so that a crash replays.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "drawing/screen.h"
#include "pictures/picture_store.h"
#include "platform.h"
#include "support/drawing_reference.h"

namespace {

class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return size_ == 0; }
    std::uint8_t byte() { return size_ ? (--size_, *data_++) : 0; }
    std::uint32_t word() {
        std::uint32_t w = 0;
        for (int i = 0; i < 4; ++i)
            w = w << 8 | byte();
        return w;
    }
    float position() {
        // Mostly ordinary positions around the screen, sometimes any bit pattern at all.
        const std::uint8_t kind = byte();
        const std::uint32_t bits = word();
        if (kind < 192) return static_cast<float>(static_cast<std::int16_t>(bits & 0xFFFF)) / 16;
        float f = 0;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    std::string_view text() {
        const std::size_t n = byte() % 32;
        const std::size_t take = n < size_ ? n : size_;
        const std::string_view s(reinterpret_cast<const char*>(data_), take);
        data_ += take;
        size_ -= take;
        return s;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// The screen as the reference rules have drawn it, next to the platform's.
class ReferenceScreen {
  public:
    ReferenceScreen() : pixels_(platform::screenPixels().begin(), platform::screenPixels().end()) {}
    reference::Screen screen() { return pixels_; }
    // After a call the reference could not follow, it starts again from the platform's.
    void takePlatformScreen() {
        std::copy(platform::screenPixels().begin(), platform::screenPixels().end(),
                  pixels_.begin());
    }
    void expectSameAsPlatform() const {
        if (!std::equal(pixels_.begin(), pixels_.end(), platform::screenPixels().begin()))
            __builtin_trap();
    }

  private:
    std::vector<std::uint32_t> pixels_;
};

void expectSuccess(int result) {
    if (result != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    platform::openScreen();
    static ReferenceScreen expected;
    expected.takePlatformScreen();

    const int width = in.byte() % 48 + 1;
    const int height = in.byte() % 48 + 1;
    const std::uint32_t colour1 = in.word();
    const std::uint32_t colour2 = in.word();
    const std::uint32_t palette[4] = {opaqueKeyColour, keyColour, colour1, colour2};
    const Picture picture = createPicture(width, height);
    const platform::PictureView view = platform::pictureView(picture);
    for (std::uint32_t& p : view.pixels)
        p = palette[in.byte() % 4];
    platform::pictureChanged(picture);
    const reference::Picture plain{width, height, view.pixels};

    while (!in.empty()) {
        const std::uint8_t operation = in.byte() % 5;
        if (operation == 4) {
            lockScreen();
            continue;
        }
        const float x = in.position();
        const float y = in.position();
        switch (operation) {
            case 0:
                expectSuccess(drawPicture(picture, x, y));
                reference::drawPicture(expected.screen(), plain, x, y);
                break;
            case 1: {
                const int opacity = in.byte();
                expectSuccess(blendPicture(picture, x, y, opacity));
                reference::blendPicture(expected.screen(), plain, x, y, opacity);
                break;
            }
            case 2: {
                const float x2 = in.position();
                const float y2 = in.position();
                const std::uint32_t colour = in.word();
                drawLine(x, y, x2, y2, colour);
                if (!reference::drawLine(expected.screen(), x, y, x2, y2, colour))
                    expected.takePlatformScreen();
                break;
            }
            case 3: {
                const std::string_view text = in.text();
                const std::uint32_t colour = in.word();
                expectSuccess(drawText(x, y, text, colour));
                reference::drawText(expected.screen(), x, y, text, colour);
                break;
            }
        }
        expected.expectSameAsPlatform();
    }
    while (platform::screenIsLocked())
        unlockScreen();
    const platform::RowRange rows = platform::takeChangedRows();
    if (rows.begin < 0 || rows.end > platform::screenHeight) __builtin_trap();
    destroyPicture(picture);
    platform::closeScreen();
    return 0;
}
