// The portable blend, the one on 16-byte vectors that every x86-64 processor has, and the
// list of kernels a build can run.
//
// The 16-byte kernel uses the form s * w + d * (256 - w) in unsigned 16-bit lanes: at most
// 255 * 256, so it never overflows, and shifting it right by 8 is exactly
// d + floor((s - d) * w / 256) for every weight 0..256.
#include "drawing/pixel_kernels.h"

#include <array>
#include <cstddef>

#include "pixel_rules.h"
#include "os/processor_features.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#define BALLOONS_X86_64 1
#endif

namespace platform::pixels {

#if BALLOONS_X86_64
void blendRowAvx2(std::span<const std::uint32_t> src, std::span<std::uint32_t> dst, int weight,
                  NextRow next);
void blendKeylessRowAvx2(std::span<const std::uint32_t> src, std::span<std::uint32_t> dst,
                         int weight, NextRow next);
#endif
#if defined(__wasm_simd128__)
void blendRowSimd128(std::span<const std::uint32_t> src, std::span<std::uint32_t> dst, int weight,
                     NextRow next);
void blendKeylessRowSimd128(std::span<const std::uint32_t> src, std::span<std::uint32_t> dst,
                            int weight, NextRow next);
#endif

// The plain rule, leaving the next row to the processor.
void blendRowPortable(std::span<const std::uint32_t> src, std::span<std::uint32_t> dst, int weight,
                      NextRow) {
    for (std::size_t i = 0; i < dst.size(); ++i)
        dst[i] = blendPicturePixel(src[i], dst[i], weight);
}

#if BALLOONS_X86_64
namespace {

void blendRowSse2(std::span<const std::uint32_t> src, std::span<std::uint32_t> dst, int weight,
                  NextRow next) {
    const auto w = static_cast<short>(weight);
    const auto rest = static_cast<short>(256 - weight);
    // Lanes in memory order B, G, R, A per pixel; the alpha lane keeps the screen's byte.
    const __m128i sourceWeight = _mm_setr_epi16(w, w, w, 0, w, w, w, 0);
    const __m128i screenWeight = _mm_setr_epi16(rest, rest, rest, 256, rest, rest, rest, 256);
    const __m128i rgb = _mm_set1_epi32(static_cast<int>(rgbMask));
    const __m128i key = _mm_set1_epi32(static_cast<int>(keyColour));
    const __m128i zero = _mm_setzero_si128();

    const std::size_t n = dst.size();
    const std::uint32_t* s = src.data();
    std::uint32_t* d = dst.data();
    const auto blendFour = [&](std::size_t i) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i isKey = _mm_cmpeq_epi32(_mm_and_si128(sv, rgb), key);
        const __m128i lo =
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(sv, zero), sourceWeight),
                          _mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), screenWeight));
        const __m128i hi =
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(sv, zero), sourceWeight),
                          _mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), screenWeight));
        const __m128i blended = _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
        const __m128i result =
            _mm_or_si128(_mm_and_si128(isKey, dv), _mm_andnot_si128(isKey, blended));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), result);
    };
    std::size_t i = 0;
    // A cache line a turn: sixteen pixels.
    for (; i + 16 <= n; i += 16) {
        fetchAhead(next, i);
        for (std::size_t k = i; k < i + 16; k += 4)
            blendFour(k);
    }
    if (i < n) fetchAhead(next, i);
    for (; i + 4 <= n; i += 4)
        blendFour(i);
    for (; i < n; ++i)
        d[i] = blendPicturePixel(s[i], d[i], weight);
}

}  // namespace
#endif

std::span<const BlendKernel> availableBlendKernels() {
#if BALLOONS_X86_64
    static const std::array<BlendKernel, 3> all{{
        {"portable", blendRowPortable, blendRowPortable},
        {"sse2", blendRowSse2, blendRowSse2},
        {"avx2", blendRowAvx2, blendKeylessRowAvx2},
    }};
    static const std::size_t count = processorFeatures().avx2 ? 3 : 2;
    return std::span(all).first(count);
#elif defined(__wasm_simd128__)
    static const std::array<BlendKernel, 2> all{{
        {"portable", blendRowPortable, blendRowPortable},
        {"simd128", blendRowSimd128, blendKeylessRowSimd128},
    }};
    return all;
#else
    static const std::array<BlendKernel, 1> all{{{"portable", blendRowPortable, blendRowPortable}}};
    return all;
#endif
}

const BlendKernel& fastestBlendKernel() {
    return availableBlendKernels().back();
}

}  // namespace platform::pixels
