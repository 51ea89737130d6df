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

#include "drawing/pixel_kernels.h"
#include "pixel_rules.h"

namespace platform::pixels {

namespace {

constexpr int largestByteWeight = 127;

__attribute__((target("avx2"))) inline __m256i loadEight(const std::uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) inline void storeEight(std::uint32_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

__attribute__((target("avx2"))) inline __m256i keyLanes(__m256i sv) {
    const __m256i rgb = _mm256_set1_epi32(static_cast<int>(rgbMask));
    const __m256i key = _mm256_set1_epi32(static_cast<int>(keyColour));
    return _mm256_cmpeq_epi32(_mm256_and_si256(sv, rgb), key);
}

// Eight pixels of screen dv blended with eight of picture sv; keyAware leaves the key
// pixels' screen as it is.
template <bool keyAware>
__attribute__((target("avx2"))) inline __m256i blendedEightSmallWeight(__m256i sv, __m256i dv,
                                                                       __m256i weights) {
    const __m256i lo =
        _mm256_srai_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(sv, dv), weights), 8);
    const __m256i hi =
        _mm256_srai_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(sv, dv), weights), 8);
    __m256i step = _mm256_packs_epi16(lo, hi);
    if constexpr (keyAware) step = _mm256_andnot_si256(keyLanes(sv), step);
    return _mm256_add_epi8(dv, step);
}

struct SmallWeight {
    __m256i weights;
    __attribute__((target("avx2"))) explicit SmallWeight(int weight) {
        // Each 16-bit lane holds the byte pair (w, -w); the alpha lane has no weight.
        const auto pair = static_cast<short>((weight & 0xFF) | ((-weight & 0xFF) << 8));
        weights = _mm256_setr_epi16(pair, pair, pair, 0, pair, pair, pair, 0, pair, pair, pair, 0,
                                    pair, pair, pair, 0);
    }
    template <bool keyAware>
    __attribute__((target("avx2"))) __m256i blend(__m256i sv, __m256i dv) const {
        return blendedEightSmallWeight<keyAware>(sv, dv, weights);
    }
};

struct LargeWeight {
    __m256i sourceWeight, screenWeight;
    __attribute__((target("avx2"))) explicit LargeWeight(int weight) {
        const auto w = static_cast<short>(weight);
        const auto rest = static_cast<short>(256 - weight);
        sourceWeight = _mm256_setr_epi16(w, w, w, 0, w, w, w, 0, w, w, w, 0, w, w, w, 0);
        screenWeight = _mm256_setr_epi16(rest, rest, rest, 256, rest, rest, rest, 256, rest, rest,
                                         rest, 256, rest, rest, rest, 256);
    }
    template <bool keyAware>
    __attribute__((target("avx2"))) __m256i blend(__m256i sv, __m256i dv) const {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i lo =
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(sv, zero), sourceWeight),
                             _mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, zero), screenWeight));
        const __m256i hi =
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(sv, zero), sourceWeight),
                             _mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, zero), screenWeight));
        const __m256i blended =
            _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8));
        return keyAware ? _mm256_blendv_epi8(blended, dv, keyLanes(sv)) : blended;
    }
};

// A row that is not a whole number of eights ends with an eight that overlaps the one
// before it.  That last eight is blended from the screen as it was before the row began,
// so the pixels in the overlap are written twice with the same value, and no pixel is left
// to a loop of one at a time.  Two eights per turn give the processor two independent
// chains to overlap.
template <bool keyAware, class Method>
__attribute__((target("avx2"))) void blendRow(const std::uint32_t* s, std::uint32_t* d,
                                              std::size_t n, int weight, NextRow next) {
    if (n < 8) {
        for (std::size_t i = 0; i < n; ++i)
            d[i] = keyAware ? blendPicturePixel(s[i], d[i], weight)
                            : blendChannels(s[i], d[i], weight);
        return;
    }
    const Method method(weight);
    const std::size_t lastEight = n - 8;
    const bool ragged = n % 8 != 0;
    const __m256i last =
        ragged ? method.template blend<keyAware>(loadEight(s + lastEight), loadEight(d + lastEight))
               : __m256i{};
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {  // sixteen pixels: a cache line a turn
        fetchAhead(next, i);
        const __m256i first = method.template blend<keyAware>(loadEight(s + i), loadEight(d + i));
        const __m256i second =
            method.template blend<keyAware>(loadEight(s + i + 8), loadEight(d + i + 8));
        storeEight(d + i, first);
        storeEight(d + i + 8, second);
    }
    if (i < n) fetchAhead(next, i);
    if (i + 8 <= n) {
        storeEight(d + i, method.template blend<keyAware>(loadEight(s + i), loadEight(d + i)));
        i += 8;
    }
    if (ragged) storeEight(d + lastEight, last);
}

template <bool keyAware>
void blendAtWeight(std::span<const std::uint32_t> src, std::span<std::uint32_t> dst, int weight,
                   NextRow next) {
    if (weight <= largestByteWeight) {
        blendRow<keyAware, SmallWeight>(src.data(), dst.data(), dst.size(), weight, next);
    } else {
        blendRow<keyAware, LargeWeight>(src.data(), dst.data(), dst.size(), weight, next);
    }
}

}  // namespace

void blendRowAvx2(std::span<const std::uint32_t> src, std::span<std::uint32_t> dst, int weight,
                  NextRow next) {
    blendAtWeight<true>(src, dst, weight, next);
}

void blendKeylessRowAvx2(std::span<const std::uint32_t> src, std::span<std::uint32_t> dst,
                         int weight, NextRow next) {
    blendAtWeight<false>(src, dst, weight, next);
}

}  // namespace platform::pixels

#endif
