// Makes the Windows icon from the player's balloon as the picture painter paints it: the
// balloon with its basket hung below, on a transparent square, at the sizes Windows shows
// an application at.  The key colour is transparency, and each icon pixel is the average
// of the picture's pixels under it, its alpha the share of them that are painted.
//
//     make_icon <balloon.bmp> <basket.bmp> <icon.ico>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "race_pictures.h"
#include "scene_geometry.h"

namespace {

constexpr std::uint32_t keyRgb = 0xFF00FF;

struct Art {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;  // 0xRRGGBB, top row first
};

std::uint32_t field(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | b[at + std::size_t(i)];
    return v;
}

// The painter's files: 24 bits per pixel, rows bottom-up, each padded to 4 bytes.
bool readBmp(const char* path, Art& p) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), {}};
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || field(b, 28, 2) != 24) return false;
    const std::size_t offset = field(b, 10, 4);
    p.width = int(field(b, 18, 4));
    p.height = int(field(b, 22, 4));
    const std::size_t stride = (std::size_t(p.width) * 3 + 3) / 4 * 4;
    if (p.width <= 0 || p.height <= 0 || offset + stride * std::size_t(p.height) > b.size())
        return false;
    p.rgb.resize(std::size_t(p.width) * std::size_t(p.height));
    for (int y = 0; y < p.height; ++y) {
        const std::size_t row = offset + stride * std::size_t(p.height - 1 - y);
        for (int x = 0; x < p.width; ++x)
            p.rgb[std::size_t(y * p.width + x)] = field(b, row + 3 * std::size_t(x), 3);
    }
    return true;
}

// The balloon with its basket under it, as the race hangs it, centred on a square.
Art compose(const Art& balloon, const Art& basket) {
    const int height = basketTop + basket.height;
    Art square{height, height, std::vector<std::uint32_t>(std::size_t(height) * height, keyRgb)};
    auto put = [&](const Art& p, int left, int top) {
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (const std::uint32_t c = p.rgb[std::size_t(y * p.width + x)]; c != keyRgb)
                    square.rgb[std::size_t((top + y) * height + left + x)] = c;
    };
    const int balloonLeft = (height - balloon.width) / 2;
    put(balloon, balloonLeft, 0);
    put(basket, balloonLeft + basketColumn, basketTop);
    return square;
}

// One icon image: a 32-bit bitmap, bottom-up, of twice its height as icons count it (the
// colour rows, then the mask rows), the mask marking the fully transparent pixels.
std::vector<unsigned char> iconImage(const Art& art, int size) {
    std::vector<unsigned char> out;
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    put(40, 4), put(std::uint32_t(size), 4), put(std::uint32_t(2 * size), 4), put(1, 2);
    put(32, 2), put(0, 4), put(0, 4), put(0, 4), put(0, 4), put(0, 4), put(0, 4);
    constexpr int samples = 8;  // per icon pixel and axis
    std::vector<bool> clear(std::size_t(size) * size);
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            std::array<std::uint32_t, 3> sum{};
            std::uint32_t painted = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const int ax = (x * samples + sx) * art.width / (size * samples);
                    const int ay = (y * samples + sy) * art.height / (size * samples);
                    const std::uint32_t c = art.rgb[std::size_t(ay * art.width + ax)];
                    if (c == keyRgb) continue;
                    ++painted;
                    for (int i = 0; i < 3; ++i)
                        sum[std::size_t(i)] += (c >> (8 * i)) & 0xFF;  // blue, green, red
                }
            }
            const std::uint32_t alpha = painted * 255 / (samples * samples);
            for (int i = 0; i < 3; ++i)
                out.push_back(
                    static_cast<unsigned char>(painted ? sum[std::size_t(i)] / painted : 0));
            out.push_back(static_cast<unsigned char>(alpha));
            clear[std::size_t(y * size + x)] = painted == 0;
        }
    }
    const int maskStride = (size + 31) / 32 * 4;
    for (int y = size - 1; y >= 0; --y) {
        std::vector<unsigned char> row(static_cast<std::size_t>(maskStride));
        for (int x = 0; x < size; ++x)
            if (clear[std::size_t(y * size + x)]) row[std::size_t(x / 8)] |= 0x80 >> (x % 8);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_icon <balloon.bmp> <basket.bmp> <icon.ico>\n");
        return 2;
    }
    Art balloon, basket;
    if (!readBmp(argv[1], balloon) || !readBmp(argv[2], basket)) {
        std::fprintf(stderr, "make_icon: cannot read %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    const Art art = compose(balloon, basket);
    constexpr std::array sizes = {16, 24, 32, 48, 64};
    std::vector<std::vector<unsigned char>> images;
    for (int size : sizes)
        images.push_back(iconImage(art, size));

    std::vector<unsigned char> file;
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    put(0, 2), put(1, 2), put(std::uint32_t(sizes.size()), 2);  // an icon file, its count
    std::uint32_t offset = std::uint32_t(6 + 16 * sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        put(std::uint32_t(sizes[i]), 1), put(std::uint32_t(sizes[i]), 1), put(0, 1), put(0, 1);
        put(1, 2), put(32, 2), put(std::uint32_t(images[i].size()), 4), put(offset, 4);
        offset += std::uint32_t(images[i].size());
    }
    for (const auto& image : images)
        file.insert(file.end(), image.begin(), image.end());
    std::ofstream out(argv[3], std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    return out ? 0 : 1;
}
