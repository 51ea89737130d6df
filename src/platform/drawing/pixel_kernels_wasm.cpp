// The blend on WebAssembly's 16-byte vectors, for builds with -msimd128.
//
// For weights up to 128 the step floor((s - d) * w / 256) is worked out in signed 16-bit
// lanes: |s - d| * w stays below 2^15, an arithmetic shift by 8 is the floor of the rule,
// the step (-128..127) narrows into a signed byte without loss, and a wrapping byte add to
// d is exact because the true result lies in 0..255.  Larger weights use the form
// s * w + d * (256 - w) in unsigned 16-bit lanes, which never overflows.  The alpha lane
// has no weight in either form, so the screen's alpha byte is kept.
//
// Measured under node, these beat the x86 kernel compiled through Emscripten's SSE2
// headers on rows without key pixels, and match it on rows with them.
#if defined(__wasm_simd128__)

#include <wasm_simd128.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "drawing/pixel_kernels.h"
#include "pixel_rules.h"

namespace platform::pixels {

namespace {

constexpr int largestStepWeight = 128;

v128_t keyLanes(v128_t sv) {
    const v128_t rgb = wasm_i32x4_splat(static_cast<std::int32_t>(rgbMask));
    const v128_t key = wasm_i32x4_splat(static_cast<std::int32_t>(keyColour));
    return wasm_i32x4_eq(wasm_v128_and(sv, rgb), key);
}

struct SmallWeight {
    v128_t weights;
    explicit SmallWeight(int weight) {
        const auto w = static_cast<std::int16_t>(weight);
        weights = wasm_i16x8_make(w, w, w, 0, w, w, w, 0);
    }
    template <bool keyAware>
    v128_t blend(v128_t sv, v128_t dv) const {
        const auto halfStep = [&](v128_t s, v128_t d) {
            return wasm_i16x8_shr(wasm_i16x8_mul(wasm_i16x8_sub(s, d), weights), 8);
        };
        const v128_t lo =
            halfStep(wasm_u16x8_extend_low_u8x16(sv), wasm_u16x8_extend_low_u8x16(dv));
        const v128_t hi =
            halfStep(wasm_u16x8_extend_high_u8x16(sv), wasm_u16x8_extend_high_u8x16(dv));
        v128_t step = wasm_i8x16_narrow_i16x8(lo, hi);
        if constexpr (keyAware) step = wasm_v128_andnot(step, keyLanes(sv));
        return wasm_i8x16_add(dv, step);
    }
};

struct LargeWeight {
    v128_t sourceWeight, screenWeight;
    explicit LargeWeight(int weight) {
        const auto w = static_cast<std::int16_t>(weight);
        const auto rest = static_cast<std::int16_t>(256 - weight);
        sourceWeight = wasm_i16x8_make(w, w, w, 0, w, w, w, 0);
        screenWeight = wasm_i16x8_make(rest, rest, rest, 256, rest, rest, rest, 256);
    }
    template <bool keyAware>
    v128_t blend(v128_t sv, v128_t dv) const {
        const auto half = [&](v128_t s, v128_t d) {
            return wasm_u16x8_shr(
                wasm_i16x8_add(wasm_i16x8_mul(s, sourceWeight), wasm_i16x8_mul(d, screenWeight)),
                8);
        };
        const v128_t lo = half(wasm_u16x8_extend_low_u8x16(sv), wasm_u16x8_extend_low_u8x16(dv));
        const v128_t hi = half(wasm_u16x8_extend_high_u8x16(sv), wasm_u16x8_extend_high_u8x16(dv));
        const v128_t blended = wasm_u8x16_narrow_i16x8(lo, hi);
        return keyAware ? wasm_v128_bitselect(dv, blended, keyLanes(sv)) : blended;
    }
};

// Four pixels a turn; the last few of a row go one at a time.  There is nothing to fetch
// ahead: WebAssembly has no prefetch.
template <bool keyAware, class Method>
void blendRow(const std::uint32_t* s, std::uint32_t* d, std::size_t n, int weight) {
    const Method method(weight);
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4)
        wasm_v128_store(
            d + i, method.template blend<keyAware>(wasm_v128_load(s + i), wasm_v128_load(d + i)));
    for (; i < n; ++i)
        d[i] = keyAware ? blendPicturePixel(s[i], d[i], weight) : blendChannels(s[i], d[i], weight);
}

template <bool keyAware>
void blendAtWeight(std::span<const std::uint32_t> src, std::span<std::uint32_t> dst, int weight) {
    if (weight <= largestStepWeight) {
        blendRow<keyAware, SmallWeight>(src.data(), dst.data(), dst.size(), weight);
    } else {
        blendRow<keyAware, LargeWeight>(src.data(), dst.data(), dst.size(), weight);
    }
}

}  // namespace

void blendRowSimd128(std::span<const std::uint32_t> src, std::span<std::uint32_t> dst, int weight,
                     NextRow) {
    blendAtWeight<true>(src, dst, weight);
}

void blendKeylessRowSimd128(std::span<const std::uint32_t> src, std::span<std::uint32_t> dst,
                            int weight, NextRow) {
    blendAtWeight<false>(src, dst, weight);
}

}  // namespace platform::pixels

#endif
