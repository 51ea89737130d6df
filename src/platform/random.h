// The random source's parts that tests and the headless twin reach: the generator's
// seeding and the mapping of its 64-bit words onto [0, 1).
#pragma once

#include <cstdint>

namespace platform::random {

// Restarts the one generator from this seed; the same seed gives the same numbers.
void seed(std::uint64_t value);

// The top 53 bits of the word as a double in [0, 1): exact, so the all-ones word gives
// 1 - 2^-53 and never rounds up to 1.
constexpr double unitInterval(std::uint64_t word) {
    return static_cast<double>(word >> 11) * 0x1.0p-53;
}

}  // namespace platform::random
