// Feeds arbitrary bytes to the BMP decoder, into a picture larger than most inputs' images
// and into one smaller, so that both the writing of the overlap and the skipping of the
// rest are exercised.  Any fault is a finding; so is a result that breaks the contract.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "pictures/bmp_decoder.h"

namespace {

template <int W, int H>
void decodeInto(std::span<const std::byte> file) {
    static std::array<std::uint32_t, W * H> pixels;
    pixels.fill(opaqueKeyColour);
    const platform::BmpResult r = platform::decodeBmp(file, platform::PictureView{W, H, pixels});
    if (r.code != 0 && r.code != 3) std::abort();
    if ((r.code == 0) != r.reason.empty()) std::abort();
    // Rows the store will take as key-free without looking must be so.
    const auto [begin, end] = r.keyFreeRows;
    if (begin < end && (begin < 0 || end > H)) std::abort();
    for (int y = begin; y < end; ++y)
        for (int x = 0; x < W; ++x)
            if ((pixels[static_cast<std::size_t>(y * W + x)] & 0xFFFFFF) == keyColour) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::byte> file(reinterpret_cast<const std::byte*>(data), size);
    decodeInto<160, 171>(file);
    decodeInto<5, 3>(file);
    return 0;
}
