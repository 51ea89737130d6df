// Feeds the four drawing operations arbitrary pictures, positions (NaN, infinities and
// huge values included), opacities, colours and texts.  The sanitizers catch any write
// outside the screen or the picture; the checks below catch results that break the rules.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "pictures/picture_store.h"
#include "platform.h"
#include "drawing/screen.h"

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
        if (kind < 192) return static_cast<float>(static_cast<std::int16_t>(word() & 0xFFFF)) / 16;
        float f = 0;
        const std::uint32_t bits = word();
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    platform::openScreen();
    const int width = in.byte() % 48 + 1;
    const int height = in.byte() % 48 + 1;
    const Picture picture = createPicture(width, height);
    const platform::PictureView view = platform::pictureView(picture);
    const std::uint32_t palette[4] = {0xFFFF00FFu, 0x00FF00FFu, in.word(), in.word()};
    for (std::uint32_t& p : view.pixels)
        p = palette[in.byte() % 4];
    platform::pictureChanged(picture);

    while (!in.empty()) {
        switch (in.byte() % 5) {
            case 0:
                if (drawPicture(picture, in.position(), in.position()) != 0) __builtin_trap();
                break;
            case 1: {
                const float x = in.position();
                const float y = in.position();
                if (blendPicture(picture, x, y, in.byte()) != 0) __builtin_trap();
                break;
            }
            case 2: {
                const float x1 = in.position(), y1 = in.position();
                const float x2 = in.position(), y2 = in.position();
                drawLine(x1, y1, x2, y2, in.word());
                break;
            }
            case 3: {
                const float x = in.position();
                const float y = in.position();
                if (drawText(x, y, in.text(), in.word()) != 0) __builtin_trap();
                break;
            }
            case 4:
                lockScreen();
                break;
        }
    }
    while (platform::screenIsLocked())
        unlockScreen();
    const platform::RowRange rows = platform::takeChangedRows();
    if (rows.begin < 0 || rows.end > platform::screenHeight) __builtin_trap();
    destroyPicture(picture);
    platform::closeScreen();
    return 0;
}
