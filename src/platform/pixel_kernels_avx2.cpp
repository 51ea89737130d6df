// The blend on 32-byte vectors, compiled for processors with AVX2 and only called on them.
//
// For weights up to 127 the step w * (s - d) comes from one multiply-add of the byte pairs
// (s, d) with the signed byte weights (w, -w): each product fits, and so does their sum.
// An arithmetic shift by 8 is the floor of the rule, the step (-127..126) packs into a
// signed byte without loss, and a wrapping byte add to d is exact because the true result
// lies in 0..255.  Larger weights use the form of the 16-byte kernel.
#if defined(__x86_64__) || defined(_M_X64)

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "pixel_rules.h"

namespace platform::pixels {

namespace {

constexpr int largestByteWeight = 127;

__attribute__((target("avx2"))) inline __m256i keyLanes(__m256i sv) {
    const __m256i rgb = _mm256_set1_epi32(static_cast<int>(rgbMask));
    const __m256i key = _mm256_set1_epi32(static_cast<int>(keyColour));
    return _mm256_cmpeq_epi32(_mm256_and_si256(sv, rgb), key);
}

// Blends 8 pixels at i; keyAware leaves the key pixels' screen as it is.
template <bool keyAware>
__attribute__((target("avx2"))) inline void blendEightSmallWeight(const std::uint32_t* s,
                                                                  std::uint32_t* d, std::size_t i,
                                                                  __m256i weights) {
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    const __m256i lo =
        _mm256_srai_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(sv, dv), weights), 8);
    const __m256i hi =
        _mm256_srai_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(sv, dv), weights), 8);
    __m256i step = _mm256_packs_epi16(lo, hi);
    if constexpr (keyAware) step = _mm256_andnot_si256(keyLanes(sv), step);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_add_epi8(dv, step));
}

// Two groups of 8 per turn give the processor two independent chains to overlap.
template <bool keyAware>
__attribute__((target("avx2"))) void blendSmallWeight(const std::uint32_t* s, std::uint32_t* d,
                                                      std::size_t n, int weight) {
    // Each 16-bit lane holds the byte pair (w, -w); the alpha lane has no weight.
    const auto pair = static_cast<short>((weight & 0xFF) | ((-weight & 0xFF) << 8));
    const __m256i weights = _mm256_setr_epi16(pair, pair, pair, 0, pair, pair, pair, 0, pair, pair,
                                              pair, 0, pair, pair, pair, 0);
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        blendEightSmallWeight<keyAware>(s, d, i, weights);
        blendEightSmallWeight<keyAware>(s, d, i + 8, weights);
    }
    if (i + 8 <= n) {
        blendEightSmallWeight<keyAware>(s, d, i, weights);
        i += 8;
    }
    for (; i < n; ++i)
        d[i] = blendPicturePixel(s[i], d[i], weight);
}

__attribute__((target("avx2"))) void blendLargeWeight(const std::uint32_t* s, std::uint32_t* d,
                                                      std::size_t n, int weight) {
    const auto w = static_cast<short>(weight);
    const auto rest = static_cast<short>(256 - weight);
    const __m256i sourceWeight = _mm256_setr_epi16(w, w, w, 0, w, w, w, 0, w, w, w, 0, w, w, w, 0);
    const __m256i screenWeight = _mm256_setr_epi16(rest, rest, rest, 256, rest, rest, rest, 256,
                                                   rest, rest, rest, 256, rest, rest, rest, 256);
    const __m256i zero = _mm256_setzero_si256();
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        const __m256i lo =
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(sv, zero), sourceWeight),
                             _mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, zero), screenWeight));
        const __m256i hi =
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(sv, zero), sourceWeight),
                             _mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, zero), screenWeight));
        const __m256i blended =
            _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                            _mm256_blendv_epi8(blended, dv, keyLanes(sv)));
    }
    for (; i < n; ++i)
        d[i] = blendPicturePixel(s[i], d[i], weight);
}

}  // namespace

void blendRowAvx2(std::span<const std::uint32_t> src, std::span<std::uint32_t> dst, int weight) {
    if (weight <= largestByteWeight) {
        blendSmallWeight<true>(src.data(), dst.data(), dst.size(), weight);
    } else {
        blendLargeWeight(src.data(), dst.data(), dst.size(), weight);
    }
}

void blendKeylessRowAvx2(std::span<const std::uint32_t> src, std::span<std::uint32_t> dst,
                         int weight) {
    if (weight <= largestByteWeight) {
        blendSmallWeight<false>(src.data(), dst.data(), dst.size(), weight);
    } else {
        blendLargeWeight(src.data(), dst.data(), dst.size(), weight);
    }
}

}  // namespace platform::pixels

#endif
