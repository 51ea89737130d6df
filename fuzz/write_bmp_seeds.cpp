// Writes the BMP decoder's fuzzer a starting corpus with the tests' own BMP builder: one
// small file for each header size, bit count and coding the decoder reads, so that the
// fuzzer starts inside every branch instead of from nothing.
//
//   write_bmp_seeds <folder>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "support/bmp_builder.h"

namespace {

using test_bmp::BmpFile;

const std::vector<std::uint32_t> fourColours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

BmpFile paletted(int bitCount, std::uint32_t headerSize) {
    BmpFile f;
    f.width = 5;
    f.height = 3;
    f.bitCount = bitCount;
    f.headerSize = headerSize;
    f.palette = fourColours;
    f.pixels = {0, 1, 2, 3, 0, 1, 1, 1, 1, 1, 3, 2, 1, 0, 3};
    if (bitCount == 1)
        for (auto& index : f.pixels)
            index &= 1;
    return f;
}

BmpFile runLength(std::uint32_t compression, std::vector<std::uint8_t> runs) {
    BmpFile f = paletted(compression == test_bmp::rle8Coding ? 8 : 4, 40);
    f.compression = compression;
    f.pixelData = std::move(runs);
    return f;
}

BmpFile bitFields(int bitCount, std::uint32_t headerSize, std::vector<std::uint32_t> masks,
                  std::uint32_t pixel) {
    BmpFile f;
    f.width = 4;
    f.height = 4;
    f.bitCount = bitCount;
    f.headerSize = headerSize;
    f.compression = test_bmp::bitFieldsCoding;
    f.masks = std::move(masks);
    f.pixels.assign(16, pixel);
    return f;
}

std::vector<std::pair<std::string, std::vector<std::byte>>> seeds() {
    const std::vector<std::uint32_t> colours = {0xFF0000, 0x00FF00, 0x0000FF,
                                                0xFF00FF, 0xFFFFFF, 0x123456};
    BmpFile topDown = test_bmp::rgb24(3, 2, colours);
    topDown.topDown = true;
    // A run, an absolute run, a jump along the row, and the end of the picture.
    const std::vector<std::uint8_t> rle8 = {5, 1, 0, 0, 2, 2, 0, 3, 1, 2, 3,
                                            0, 0, 0, 0, 2, 2, 0, 3, 3, 0, 1};
    // A run of alternating pixels, then an absolute run; the last row is left unwritten.
    const std::vector<std::uint8_t> rle4 = {5, 0x12, 0, 0, 0, 5, 0x12, 0x30, 0x10, 0, 0, 1};
    return {
        {"rgb24.bmp", test_bmp::rgb24(3, 2, colours).bytes()},
        {"rgb24-top-down.bmp", topDown.bytes()},
        {"rgb24-cut-short.bmp", test_bmp::truncated(test_bmp::rgb24(3, 2, colours).bytes(), 60)},
        {"argb32.bmp", test_bmp::argb32(3, 2, colours).bytes()},
        {"pal1-core.bmp", paletted(1, 12).bytes()},
        {"pal2.bmp", paletted(2, 40).bytes()},
        {"pal4-os2.bmp", paletted(4, 16).bytes()},
        {"pal8.bmp", paletted(8, 40).bytes()},
        {"pal8-v5.bmp", paletted(8, 124).bytes()},
        {"rle8.bmp", runLength(test_bmp::rle8Coding, rle8).bytes()},
        {"rle4.bmp", runLength(test_bmp::rle4Coding, rle4).bytes()},
        {"rgb16-565.bmp", bitFields(16, 40, {0xF800, 0x07E0, 0x001F}, 0x1234).bytes()},
        {"rgb16-overlapping.bmp", bitFields(16, 40, {0xFFFF, 0xFF00, 0x00FF}, 0x5A5A).bytes()},
        {"argb32-v3.bmp",
         bitFields(32, 56, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, 0x80402010).bytes()},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    for (const auto& [name, bytes] : seeds()) {
        const std::string path = std::string(argv[1]) + "/seed-" + name;
        if (!test_bmp::writeFile(path, bytes)) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
            return 1;
        }
    }
    return 0;
}
